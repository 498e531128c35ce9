// Shader sources. Lighting is per pixel (cheap next to geometry under a software
// rasteriser): a directional light with a soft wrap, sky/ground ambient, Blinn-Phong
// highlight and a faint rim so edges read against the background.
#include "engine/render/gl/gl_shaders.h"

#include <cstdio>

namespace Quillmoor::gl {
namespace {

// Holds the GLSL sources and takes each program through two stages: StartPrograms issues all the
// compiles and links, and the outcomes are collected later. Collection goes either through
// FinishPrograms, which checks the whole set and deletes it on a failure, or through Ready and
// CheckNextProgram, which check one program at a time. Both routes set `checked` and call Finish,
// which turns a Pending into a program id and uniform locations. The GL context must be current
// throughout.
constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 i_row0;
layout(location = 5) in vec4 i_row1;
layout(location = 6) in vec4 i_row2;
layout(location = 7) in vec4 i_tint;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
out vec2 v_uv;
void main() {
  vec4 p = vec4(a_position, 1.0);
  vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
  // Normals through the cofactor matrix: right under non-uniform scale, no inverse needed.
  vec3 a = vec3(i_row0.x, i_row1.x, i_row2.x);
  vec3 b = vec3(i_row0.y, i_row1.y, i_row2.y);
  vec3 c = vec3(i_row0.z, i_row1.z, i_row2.z);
  v_normal = cross(b, c) * a_normal.x + cross(c, a) * a_normal.y + cross(a, b) * a_normal.z;
  v_world = world;
  v_color = a_color * i_tint;
  v_uv = a_uv;
  gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// The diffuse wrap reaches zero at ndl of about -0.18, so light carries a little past the edge of
// the lit side. Ambient runs from half strength for normals facing down to full for those facing
// up. u_lightDir is used as given, so it must have unit length. Fog from 10 to 30 units means
// u_fogRange = (10, 0.05): at distance 15 the linear value is 0.25, which the smooth curve lowers
// to about 0.16.
constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_lightDir;   // towards the light
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform float u_gloss;
uniform float u_specular;
uniform float u_rim;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;  // start, 1 / (end - start); zero scale: no fog
out vec4 fragColor;
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(u_cameraPos - v_world);
  float ndl = dot(n, u_lightDir);
  float diffuse = max(ndl * 0.85 + 0.15, 0.0);
  vec3 ambient = u_ambient * (0.75 + 0.25 * n.y);
  vec3 albedo = u_color.rgb * v_color.rgb;
  vec3 h = normalize(u_lightDir + v);
  float highlight = pow(max(dot(n, h), 0.0), mix(6.0, 120.0, u_gloss)) * u_specular;
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * u_rim;
  vec3 color = albedo * (ambient + u_lightColor * diffuse) + u_lightColor * highlight + vec3(rim);
  float fog = clamp((distance(u_cameraPos, v_world) - u_fogRange.x) * u_fogRange.y, 0.0, 1.0);
  color = mix(color, u_fogColor, fog * fog * (3.0 - 2.0 * fog));
  fragColor = vec4(color, u_color.a * v_color.a);
}
)";

constexpr const char* kUnlitFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_color;
out vec4 fragColor;
void main() {
  fragColor = u_color * v_color;
}
)";

// Cuts a round, soft-edged disc out of a quad whose uv spans 0 to 1. d is 0 at the centre, 1 at
// the middle of each side and about 1.41 in the corners. Alpha is full up to 0.55 and half at
// 0.775; from 1.0 outwards the fragment is discarded, so the corners write neither colour nor
// depth.
constexpr const char* kParticleFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_color;
out vec4 fragColor;
void main() {
  float d = length(v_uv * 2.0 - 1.0);
  float a = 1.0 - smoothstep(0.55, 1.0, d);
  if (a <= 0.0) discard;
  vec4 c = u_color * v_color;
  fragColor = vec4(c.rgb, c.a * a);
}
)";

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), so no vertex attributes are
// needed. Depth comes out as 1.0, the far plane.
constexpr const char* kBackgroundVertex = R"(#version 300 es
void main() {
  // One triangle over the whole viewport.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// gl_FragCoord counts from the bottom of the window, hence the subtraction of the viewport's own
// bottom row. With a bottom of 100 and a height of 400, a fragment at y 300 gets t = 0.5. The
// height must not be zero.
constexpr const char* kBackgroundFragment = R"(#version 300 es
precision highp float;
uniform vec4 u_top;
uniform vec4 u_bottom;
uniform vec2 u_viewportY;  // bottom row and height in pixels
out vec4 fragColor;
void main() {
  float t = clamp((gl_FragCoord.y - u_viewportY.x) / u_viewportY.y, 0.0, 1.0);
  fragColor = vec4(mix(u_bottom.rgb, u_top.rgb, t), 1.0);
}
)";

// Positions are in u_screen units with y pointing down. On an 800 by 600 screen, (0,0) maps to
// (-1,1) at the top left and (200,150) to (-0.5,0.5).
constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// With u_alphaTexture set, the red channel serves as coverage and the colour comes from the
// vertices alone.
constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_alphaTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(u_texture, v_uv);
  if (u_alphaTexture != 0) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * v_color;
}
)";

// Issues the compile and link without asking how they went: asking waits for the driver (in a
// browser, for its GPU process), so the answers are collected later, all at once or at first use.
Pending Issue(const char* vs, const char* fs) {
  Pending p;
  p.vertex = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(p.vertex, 1, &vs, nullptr);
  glCompileShader(p.vertex);
  p.fragment = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(p.fragment, 1, &fs, nullptr);
  glCompileShader(p.fragment);
  p.program = glCreateProgram();
  glAttachShader(p.program, p.vertex);
  glAttachShader(p.program, p.fragment);
  glLinkProgram(p.program);
  return p;
}

// An empty result means the shader compiled, which lets Collect move on to the next possible
// culprit.
std::string ShaderLog(GLuint shader, const char* kind) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  return std::string(kind) + " shader: " + log;
}

// The program's id once linked; 0 with the driver's log in `error` otherwise. The shaders go
// either way.
GLuint Collect(Pending& p, std::string& error) {
  if (!p.program) return 0;
  GLint ok = 0;
  // A shader that failed to compile also fails the link, so this one query covers all three
  // objects.
  glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = ShaderLog(p.vertex, "vertex");
    if (error.empty()) error = ShaderLog(p.fragment, "fragment");
    if (error.empty()) {
      char log[1024] = {};
      glGetProgramInfoLog(p.program, sizeof log, nullptr, log);
      error = std::string("program link: ") + log;
    }
    glDeleteProgram(p.program);
  }
  // Kept until now because the logs above are read from them. Shaders still attached to a linked
  // program are only marked here and go when the program does.
  glDeleteShader(p.vertex);
  glDeleteShader(p.fragment);
  const GLuint id = ok ? p.program : 0;
  // Clearing the names keeps DeletePrograms from deleting the same objects a second time.
  p = Pending{};
  return id;
}

bool Finish(MeshProgram& out, std::string& error) {
  out.id = Collect(out.pending, error);
  if (!out.id) return false;
  // The unlit and particle programs lack the lighting and fog uniforms, so those locations come
  // back as -1, which glUniform calls ignore.
  out.viewProj = glGetUniformLocation(out.id, "u_viewProj");
  out.color = glGetUniformLocation(out.id, "u_color");
  out.lightDir = glGetUniformLocation(out.id, "u_lightDir");
  out.lightColor = glGetUniformLocation(out.id, "u_lightColor");
  out.ambient = glGetUniformLocation(out.id, "u_ambient");
  out.cameraPos = glGetUniformLocation(out.id, "u_cameraPos");
  out.gloss = glGetUniformLocation(out.id, "u_gloss");
  out.specular = glGetUniformLocation(out.id, "u_specular");
  out.rim = glGetUniformLocation(out.id, "u_rim");
  out.fogColor = glGetUniformLocation(out.id, "u_fogColor");
  out.fogRange = glGetUniformLocation(out.id, "u_fogRange");
  return true;
}

bool Finish(BackgroundProgram& out, std::string& error) {
  out.id = Collect(out.pending, error);
  if (!out.id) return false;
  out.top = glGetUniformLocation(out.id, "u_top");
  out.bottom = glGetUniformLocation(out.id, "u_bottom");
  out.viewportY = glGetUniformLocation(out.id, "u_viewportY");
  return true;
}

bool Finish(UiProgram& out, std::string& error) {
  out.id = Collect(out.pending, error);
  if (!out.id) return false;
  out.screen = glGetUniformLocation(out.id, "u_screen");
  out.texture = glGetUniformLocation(out.id, "u_texture");
  out.alphaTexture = glGetUniformLocation(out.id, "u_alphaTexture");
  return true;
}

template <typename Program>
bool ReadyOnce(Program& program) {
  if (program.checked) return program.id != 0;
  // Set before the attempt, so a failed program is neither collected nor logged again; later calls
  // just see id 0.
  program.checked = true;
  std::string error;
  if (Finish(program, error)) return true;
  std::fprintf(stderr, "quillmoor: renderer: %s\n", error.c_str());
  return false;
}

}  // namespace

void StartPrograms(Programs& out) {
  // Overwrites the ids without deleting anything in GL, so programs from an earlier start must go
  // through DeletePrograms first.
  out = Programs{};
  // The loading view's two first: the driver works through them in order, and the first frame
  // asks for theirs before any scene needs the mesh programs.
  out.ui.pending = Issue(kUiVertex, kUiFragment);
  out.background.pending = Issue(kBackgroundVertex, kBackgroundFragment);
  out.lit.pending = Issue(kMeshVertex, kLitFragment);
  out.unlit.pending = Issue(kMeshVertex, kUnlitFragment);
  out.particle.pending = Issue(kMeshVertex, kParticleFragment);
}

// Must not follow Ready on the same programs: their Pending is already empty by then, and Finish
// would report failure.
bool FinishPrograms(Programs& out, std::string& error) {
  bool ok = true;
  for (MeshProgram* m : {&out.lit, &out.unlit, &out.particle}) {
    m->checked = true;
    // After the first failure the remaining programs are skipped, so `error` keeps the first
    // message. DeletePrograms then removes the finished ones by id and the skipped ones through
    // their Pending.
    if (ok && !Finish(*m, error)) ok = false;
  }
  out.background.checked = out.ui.checked = true;
  if (ok && !Finish(out.background, error)) ok = false;
  if (ok && !Finish(out.ui, error)) ok = false;
  if (!ok) DeletePrograms(out);
  return ok;
}

bool Ready(MeshProgram& program) { return ReadyOnce(program); }
bool Ready(BackgroundProgram& program) { return ReadyOnce(program); }
bool Ready(UiProgram& program) { return ReadyOnce(program); }

// In the order a scene first needs them.
bool CheckNextProgram(Programs& p) {
  // The comma discards Ready's answer: true means a check was made, even if the program failed.
  // After StartPrograms, five calls return true and the sixth returns false.
  if (!p.ui.checked) return Ready(p.ui), true;
  if (!p.background.checked) return Ready(p.background), true;
  for (MeshProgram* m : {&p.lit, &p.unlit, &p.particle}) {
    if (!m->checked) return Ready(*m), true;
  }
  return false;
}

// Failed programs count as checked, so this falls by one with each CheckNextProgram call that
// returns true.
int UncheckedPrograms(const Programs& p) {
  int n = (p.ui.checked ? 0 : 1) + (p.background.checked ? 0 : 1);
  for (const MeshProgram* m : {&p.lit, &p.unlit, &p.particle}) n += m->checked ? 0 : 1;
  return n;
}

void DeletePrograms(Programs& p) {
  // A live program is held either in its Pending or in its id, since Collect empties the one as it
  // yields the other. The two loops therefore never delete the same program twice.
  for (Pending* pending : {&p.lit.pending, &p.unlit.pending, &p.particle.pending, &p.background.pending, &p.ui.pending}) {
    if (pending->program) {
      glDeleteProgram(pending->program);
      glDeleteShader(pending->vertex);
      glDeleteShader(pending->fragment);
    }
  }
  for (GLuint id : {p.lit.id, p.unlit.id, p.particle.id, p.background.id, p.ui.id})
    if (id) glDeleteProgram(id);
  // Zeroes every name, so a second call finds nothing to delete.
  p = Programs{};
}

}  // namespace Quillmoor::gl
