// GLES 3 backend. Meshes and textures are uploaded on first use (their GpuSlot holds the
// buffers); per frame only the instance buffer and a few uniforms go to the driver.
#include "engine/render/gl/gl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/core/byte_fill.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"

namespace Quillmoor {
namespace {

// Buffers of one mesh. Freed with the mesh while the backend (and its context) lives.
struct GlMesh final : GpuResource {
  // Shares the backend's flag, so a mesh that outlives the backend can still tell whether its GL
  // names mean anything. When the flag is false the deletes are skipped, since the names died with
  // their context.
  std::shared_ptr<bool> contextAlive;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  ~GlMesh() override {
    if (contextAlive && *contextAlive) {
      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(1, &vbo);
      glDeleteBuffers(1, &ibo);
    }
  }
};

// A texture that changes is given to a GL texture no frame in flight draws with: under the
// desktop's software GL, writing rows into one the last frames drew with waits for them to be
// drawn (frames of 110-200 ms). So there a changing texture has two, used in turn, each given the
// rows changed since its own revision. The browser's GL copes with one.
#ifdef __EMSCRIPTEN__
constexpr int kTexturePages = 1;
#else
constexpr int kTexturePages = 2;
#endif

struct GlTexture final : GpuResource {
  // One GL texture and what it holds: a change of rows within the same size is sent as those
  // rows only.
  struct Page {
    GLuint id = 0;
    std::uint64_t revision = 0;
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::Rgba8;
  };
  std::shared_ptr<bool> contextAlive;
  Page pages[kTexturePages];
  int drawn = 0;  // the page frames draw with; GpuResource::revision is its revision
  ~GlTexture() override {
    if (!contextAlive || !*contextAlive) return;
    for (Page& p : pages) glDeleteTextures(1, &p.id);
  }
};

class GlBackend final : public RenderBackend {
 public:
  explicit GlBackend(ShaderChecks checks) : checks_(checks) {}
  ~GlBackend() override;
  bool Init(std::string& error);

  void Draw(const RenderFrame& frame) override;
  bool ReadScreen(ScreenPixels& out) override;
#ifndef __EMSCRIPTEN__  // the browser's page reads its canvas itself, and WebGL maps no buffers
  bool StartScreenRead() override;
  ReadState TakeScreenRead(ScreenPixels& out) override;
#endif
  BackendStats stats() const override { return stats_; }
  void LoseContext() override;
  bool RestoreContext(std::string& error) override;

 private:
  GlMesh& Upload(const Mesh& mesh);
  GLuint TextureId(const Texture* texture);
  void DrawFrame(const RenderFrame& frame);
  void DrawPass(const CameraPass& pass, const LightState& light, const glm::ivec4& rect);
  void DrawBackground(const CameraView& view, const glm::ivec4& rect);
  void DrawBatches(const CameraView& view, const LightState& light, const std::vector<DrawBatch>& batches,
                   bool transparent);
  void DrawUi(const UiDrawList& ui, const glm::ivec4& rect);
  void ApplyMaterialState(const Material& m, bool transparent);

  // Shared with every mesh and texture upload: false once their context is gone, so they are
  // neither deleted nor drawn with again.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  ShaderChecks checks_;
  gl::Programs programs_;
  GLuint instanceBuffer_ = 0;
  GLsizeiptr instanceCapacity_ = 0;
  GLuint emptyVao_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  GLsizeiptr uiVboCapacity_ = 0, uiIboCapacity_ = 0;
  GLuint whiteTexture_ = 0;
  RenderTarget lastTarget_;
  RenderFrame lastFrame_;  // its lists are the caller's, alive until its next frame (StartScreenRead)
  bool drewFrame_ = false;
  bool lastDrewScene_ = false;  // the last frame drew a camera's pass
  BackendStats stats_;
  std::vector<std::uint8_t> readback_;
  // The screen read under way (StartScreenRead): the last frame drawn again into copyFramebuffer_
  // (copyFence_ behind it), then read from there into a pixel buffer (readFence_ behind that).
  // The copy's buffers are kept for the next read while the screen keeps its size.
  void FreeScreenCopy();
  GLuint copyFramebuffer_ = 0, copyColor_ = 0, copyDepth_ = 0;
  glm::ivec2 copySize_{0};
  GLsync copyFence_ = nullptr;
  GLuint readBuffer_ = 0;
  GLsync readFence_ = nullptr;
  glm::ivec2 readSize_{0};
#ifndef __EMSCRIPTEN__
  // The copy read into the pixel buffer, then turned into the picture, a band of rows a frame
  // (each of the two takes 3-11 ms for 2 M pixels under llvmpipe).
  int ReadBand() const;
  ScreenPixels reading_;
  GLsizeiptr readBufferBytes_ = 0;
  int rowsRead_ = 0, rowsTaken_ = 0;
#endif
};

// GL rows run bottom to top; pictures run top to bottom. Alpha is dropped. Picture rows
// [first, end) only; `out` is sized for the whole picture.
void FlipToRgb(const std::uint8_t* rgba, int width, int height, ScreenPixels& out, int first = 0, int end = -1) {
  out.width = width;
  out.height = height;
  ResizeBytes(out.rgb, static_cast<std::size_t>(width) * height * 3);
  for (int y = first; y < (end < 0 ? height : end); ++y) {
    const std::uint8_t* src = rgba + static_cast<std::size_t>(height - 1 - y) * width * 4;
    std::uint8_t* dst = out.rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
}

GlBackend::~GlBackend() {
  FreeScreenCopy();
  if (readFence_) glDeleteSync(readFence_);
  glDeleteBuffers(1, &readBuffer_);
  DeletePrograms(programs_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
  glDeleteTextures(1, &whiteTexture_);
  *alive_ = false;
}

void GlBackend::LoseContext() {
  *alive_ = false;
  alive_ = std::make_shared<bool>(true);
  programs_ = gl::Programs{};
  instanceBuffer_ = emptyVao_ = uiVao_ = uiVbo_ = uiIbo_ = whiteTexture_ = readBuffer_ = 0;
  copyFramebuffer_ = copyColor_ = copyDepth_ = 0;
  copySize_ = {0, 0};
  copyFence_ = readFence_ = nullptr;
#ifndef __EMSCRIPTEN__
  readBufferBytes_ = 0;
  rowsRead_ = rowsTaken_ = 0;
#endif
  instanceCapacity_ = uiVboCapacity_ = uiIboCapacity_ = 0;
  drewFrame_ = false;
}

// Init overwrites the stored names without deleting them, so LoseContext has to come first.
bool GlBackend::RestoreContext(std::string& error) { return Init(error); }

bool GlBackend::Init(std::string& error) {
  while (glGetError() != GL_NO_ERROR) {
  }
  gl::StartPrograms(programs_);
  if (checks_ == ShaderChecks::kAtOnce && !gl::FinishPrograms(programs_, error)) return false;
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Asking for the error waits for the driver, shader compiles included; checked later, it is
  // asked once the first frame is drawn.
  if (checks_ == ShaderChecks::kAtFirstUse) return true;
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up the renderer";
    return false;
  }
  return true;
}

GlMesh& GlBackend::Upload(const Mesh& mesh) {
  // Data made by another backend (an earlier renderer) is not ours to use.
  auto* existing = static_cast<GlMesh*>(mesh.gpu().get());
  // Comparing the flag pointers, not their values, tells this backend's current context from any
  // other. An upload is reused only if the mesh revision matches too.
  if (existing && existing->contextAlive == alive_ && existing->revision == mesh.revision()) return *existing;
  auto data = std::make_unique<GlMesh>();
  GlMesh& m = *data;
  m.contextAlive = alive_;
  m.revision = mesh.revision();
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size_bytes()), mesh.vertices().data(),
               GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this must happen after
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size_bytes()), mesh.indices().data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(gl::kPosition);
  glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(gl::kNormal);
  glVertexAttribPointer(gl::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(gl::kColor);
  glVertexAttribPointer(gl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(gl::kUv);
  glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  // Divisor 1 advances these attributes once per instance instead of once per vertex. Their
  // pointers are left to DrawBatches, because the offset depends on each batch's first instance.
  // The locations from kRow0 to kTint must be consecutive.
  for (GLuint a = gl::kRow0; a <= gl::kTint; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbound so that later index buffer binds cannot change this mesh's vertex array.
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(mesh.indices().size());
  // Ownership moves to the mesh's slot; m still refers to the same heap object, so returning it is
  // valid.
  mesh.gpu().reset(std::move(data));
  return m;
}

GLuint GlBackend::TextureId(const Texture* texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return whiteTexture_;
  auto* existing = static_cast<GlTexture*>(texture->gpu().get());
  if (existing && existing->contextAlive != alive_) existing = nullptr;
  if (existing && existing->revision == texture->revision()) return existing->pages[existing->drawn].id;
  if (!existing) {
    auto data = std::make_unique<GlTexture>();
    data->contextAlive = alive_;
    existing = data.get();
    texture->gpu().reset(std::move(data));
  } else {
    // A texture given once and never changed keeps one page.
    existing->drawn = (existing->drawn + 1) % kTexturePages;
  }
  GlTexture::Page& page = existing->pages[existing->drawn];
  if (!page.id) glGenTextures(1, &page.id);
  const bool rowsOnly =
      page.width == texture->width() && page.height == texture->height() && page.format == texture->format();
  int from = 0, to = 0;
  if (rowsOnly) texture->RowsChangedSince(page.revision, from, to);
  page.revision = existing->revision = texture->revision();
  glBindTexture(GL_TEXTURE_2D, page.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool alpha = texture->format() == TextureFormat::Alpha8;
  if (rowsOnly) {
    // A glyph or an icon more in the UI atlas: its rows, not the megabytes around them.
    if (to > from) {
      const std::size_t rowBytes = static_cast<std::size_t>(texture->width()) * texture->bytesPerPixel();
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, texture->width(), to - from, alpha ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, texture->pixels().data() + rowBytes * static_cast<std::size_t>(from));
    }
    return page.id;
  }
  page.width = texture->width();
  page.height = texture->height();
  page.format = texture->format();
  glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, texture->width(), texture->height(), 0,
               alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
  const GLint filter = texture->smooth() ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return page.id;
}

void GlBackend::Draw(const RenderFrame& frame) {
  stats_ = BackendStats{};
  lastTarget_ = frame.target;
  lastFrame_ = frame;
  DrawFrame(frame);
  if (!drewFrame_ && checks_ == ShaderChecks::kAtFirstUse) {
    // The set-up's own check, left until now (Init).
    if (GLenum e = glGetError(); e != GL_NO_ERROR) std::fprintf(stderr, "quillmoor: renderer: GL error %u while setting up\n", e);
  }
  drewFrame_ = true;
  // A frame without a scene (a loading view) after another asks for one program's result the scene
  // has not used yet: asking waits for the GPU to finish what came before, cheap behind a loading
  // view and tens of milliseconds behind a scene's frame, where a program's first use would ask.
  const bool scene = !frame.cameras.empty();
  if (!scene && !lastDrewScene_ && checks_ == ShaderChecks::kAtFirstUse) gl::CheckNextProgram(programs_);
  lastDrewScene_ = scene;
  stats_.uncheckedPrograms = static_cast<std::uint32_t>(gl::UncheckedPrograms(programs_));
}

void GlBackend::DrawFrame(const RenderFrame& frame) {
  const RenderTarget& t = frame.target;
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  const glm::ivec4 screen = t.screenRect;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearDepthf(1.0f);
  // Letterbox bars are black; when the game fills the framebuffer each camera clears its own
  // part, so the extra full clear is skipped (it costs a pass over every pixel).
  if (screen != glm::ivec4(0, 0, t.framebufferWidth, t.framebufferHeight) || frame.cameras.empty()) {
    glViewport(0, 0, t.framebufferWidth, t.framebufferHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const CameraPass& pass : frame.cameras) {
    const ViewportRect& v = pass.view.viewport;
    const auto px = [](float fraction, int size) { return static_cast<int>(std::lround(fraction * size)); };
    const glm::ivec4 rect(screen.x + px(v.x, screen.z), screen.y + px(v.y, screen.w), px(v.width, screen.z),
                          px(v.height, screen.w));
    DrawPass(pass, frame.light, rect);
  }
  if (frame.ui && !frame.ui->empty()) DrawUi(*frame.ui, screen);
  glBindVertexArray(0);
}

void GlBackend::DrawPass(const CameraPass& pass, const LightState& light, const glm::ivec4& rect) {
  const CameraView& view = pass.view;
  glViewport(rect.x, rect.y, rect.z, rect.w);
  // glViewport does not confine glClear, but the scissor does; without it a camera with a partial
  // viewport would wipe its neighbours.
  glScissor(rect.x, rect.y, rect.z, rect.w);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (view.clearMode == ClearMode::SolidColor) {
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Colour from earlier cameras stays, while fresh depth lets this camera draw on top of it.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (view.clearMode == ClearMode::Background) DrawBackground(view, rect);
  }
  const DrawList& list = pass.list;
  if (!list.instances.empty()) {
    const auto bytes = static_cast<GLsizeiptr>(list.instances.size() * sizeof(InstanceData));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > instanceCapacity_) {
      // Grows to at least double: from 1000 bytes, a need of 1200 allocates 2000 and a need of
      // 5000 allocates 5000. Passing null data gives the buffer new storage, so the driver need
      // not wait for draws still reading the old one.
      instanceCapacity_ = std::max<GLsizeiptr>(bytes, instanceCapacity_ * 2);
      glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    } else {
      glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);  // orphan last frame's data
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.instances.data());
  }
  // Has to follow DrawBackground, which switches the depth test off.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Opaque items go first and write depth, so transparent ones are then hidden behind them
  // correctly.
  DrawBatches(view, light, list.opaque, false);
  DrawBatches(view, light, list.transparent, true);
  // ApplyMaterialState leaves the last material's settings active; these are put back for the next
  // pass and the UI.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

void GlBackend::DrawBackground(const CameraView& view, const glm::ivec4& rect) {
  glm::vec4 top = view.clearColor, bottom = view.clearColor;
  if (view.background) {
    top = view.background->GetColor("_TopColor", view.clearColor);
    bottom = view.background->GetColor("_BottomColor", view.clearColor);
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (!gl::Ready(programs_.background)) return;
  glUseProgram(programs_.background.id);
  glUniform4f(programs_.background.top, top.r, top.g, top.b, top.a);
  glUniform4f(programs_.background.bottom, bottom.r, bottom.g, bottom.b, bottom.a);
  glUniform2f(programs_.background.viewportY, static_cast<float>(rect.y), static_cast<float>(rect.w));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  stats_.triangles += 1;
  glDepthMask(GL_TRUE);
}

// Sets each state in both directions, on or off, so nothing carries over from the material before.
void GlBackend::ApplyMaterialState(const Material& m, bool transparent) {
  if (m.doubleSided()) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
  if (transparent) {
    glEnable(GL_BLEND);
    if (m.additive()) {
      // Adds light to what is there: source 0.8 with alpha 0.5 over 0.4 gives 0.8, where the
      // normal blend below gives 0.6. The factors GL_ZERO and GL_ONE leave the framebuffer's alpha
      // unchanged in both modes.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
    // Transparent surfaces test depth but do not write it, so one cannot hide another that is
    // drawn later.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  if (m.decal()) {
    // Pulls the decal towards the camera so it wins the depth test on its own surface.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -8.0f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
}

void GlBackend::DrawBatches(const CameraView& view, const LightState& light, const std::vector<DrawBatch>& batches,
                            bool transparent) {
  gl::MeshProgram* current = nullptr;
  const Material* lastMaterial = nullptr;
  const glm::vec3 toLight = -glm::normalize(light.direction);
  const glm::vec3 lightColor = light.color * light.intensity;
  for (const DrawBatch& b : batches) {
    if (b.mesh->indices().empty()) continue;
    const Material& mat = *b.material;
    gl::MeshProgram* prog = mat.shader() == ShaderKind::Lit        ? &programs_.lit
                                  : mat.shader() == ShaderKind::Particle ? &programs_.particle
                                                                         : &programs_.unlit;
    if (prog != current) {
      if (!gl::Ready(*prog)) continue;
      current = prog;
      lastMaterial = nullptr;
      glUseProgram(prog->id);
      glUniformMatrix4fv(prog->viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
      if (prog == &programs_.lit) {
        glUniform3fv(prog->lightDir, 1, &toLight[0]);
        glUniform3fv(prog->lightColor, 1, &lightColor[0]);
        glUniform3fv(prog->ambient, 1, &light.ambient[0]);
        glUniform3fv(prog->cameraPos, 1, &view.position[0]);
        glUniform3fv(prog->fogColor, 1, &view.fogColor[0]);
        const float span = view.fogEnd - view.fogStart;
        glUniform2f(prog->fogRange, view.fogStart, span > 0.0f ? 1.0f / span : 0.0f);
      }
    }
    if (&mat != lastMaterial) {
      lastMaterial = &mat;
      ApplyMaterialState(mat, transparent);
      glUniform4fv(prog->color, 1, &mat.color()[0]);
      if (prog == &programs_.lit) {
        glUniform1f(prog->gloss, mat.GetFloat("_Glossiness", 0.35f));
        glUniform1f(prog->specular, mat.GetFloat("_Specular", 0.25f));
        glUniform1f(prog->rim, mat.GetFloat("_Rim", 0.08f));
      }
    }
    GlMesh& gm = Upload(*b.mesh);
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto base = static_cast<std::uintptr_t>(b.firstInstance) * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i) {
      glVertexAttribPointer(gl::kRow0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
    }
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(b.instanceCount));
    ++stats_.drawCalls;
    stats_.instances += b.instanceCount;
    stats_.triangles += static_cast<std::uint64_t>(gm.indexCount / 3) * b.instanceCount;
  }
}

void GlBackend::DrawUi(const UiDrawList& ui, const glm::ivec4& rect) {
  glViewport(rect.x, rect.y, rect.z, rect.w);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  if (!gl::Ready(programs_.ui)) return;
  glUseProgram(programs_.ui.id);
  glUniform2f(programs_.ui.screen, static_cast<float>(rect.z), static_cast<float>(rect.w));
  glUniform1i(programs_.ui.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const auto vbytes = static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex));
  if (vbytes > uiVboCapacity_) uiVboCapacity_ = std::max<GLsizeiptr>(vbytes, uiVboCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, uiVboCapacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, ui.vertices.data());
  const auto ibytes = static_cast<GLsizeiptr>(ui.indices.size() * sizeof(std::uint32_t));
  if (ibytes > uiIboCapacity_) uiIboCapacity_ = std::max<GLsizeiptr>(ibytes, uiIboCapacity_ * 2);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, uiIboCapacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, ui.indices.data());
  for (const UiCommand& c : ui.commands) {
    if (c.indexCount == 0) continue;
    if (c.clip) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rectangles are top-left based; GL scissors bottom-left.
      glScissor(rect.x + c.clipRect.x, rect.y + rect.w - c.clipRect.y - c.clipRect.w, c.clipRect.z, c.clipRect.w);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, TextureId(c.texture));
    glUniform1i(programs_.ui.alphaTexture, c.texture && c.texture->format() == TextureFormat::Alpha8 ? 1 : 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += c.indexCount / 3;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

bool GlBackend::ReadScreen(ScreenPixels& out) {
  if (!drewFrame_) return false;
  const glm::ivec4 r = lastTarget_.screenRect;
  if (r.z <= 0 || r.w <= 0) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, lastTarget_.framebuffer);
  glFinish();
  ResizeBytes(readback_, static_cast<std::size_t>(r.z) * r.w * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(r.x, r.y, r.z, r.w, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  if (glGetError() != GL_NO_ERROR) return false;
  FlipToRgb(readback_.data(), r.z, r.w, out);
  return true;
}

void GlBackend::FreeScreenCopy() {
  if (copyFence_) glDeleteSync(copyFence_);
  copyFence_ = nullptr;
  glDeleteFramebuffers(1, &copyFramebuffer_);
  glDeleteRenderbuffers(1, &copyColor_);
  glDeleteRenderbuffers(1, &copyDepth_);
  copyFramebuffer_ = copyColor_ = copyDepth_ = 0;
  copySize_ = {0, 0};
}

#ifndef __EMSCRIPTEN__
constexpr int kPixelsTakenPerFrame = 256 * 1024;

bool GlBackend::StartScreenRead() {
  if (!drewFrame_ || copyFence_ || readFence_) return false;
  const glm::ivec4 r = lastTarget_.screenRect;
  if (r.z <= 0 || r.w <= 0) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  // Any read or copy of the screen waits for the frame to be drawn under a software rasteriser,
  // a copy on the GPU included. Drawing the frame again into a buffer of our own is queued like
  // the frame; that buffer is read once done.
  if (copySize_ != glm::ivec2(r.z, r.w)) {
    FreeScreenCopy();
    glGenFramebuffers(1, &copyFramebuffer_);
    glGenRenderbuffers(1, &copyColor_);
    glGenRenderbuffers(1, &copyDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, copyColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, r.z, r.w);
    glBindRenderbuffer(GL_RENDERBUFFER, copyDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, r.z, r.w);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, copyColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, copyDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, lastTarget_.framebuffer);
    if (!complete) {
      FreeScreenCopy();
      return false;
    }
    copySize_ = {r.z, r.w};
  }
  RenderFrame copy = lastFrame_;
  copy.target = RenderTarget{r.z, r.w, {0, 0, r.z, r.w}, copyFramebuffer_};
  const BackendStats frameStats = stats_;
  DrawFrame(copy);
  stats_ = frameStats;
  glBindFramebuffer(GL_FRAMEBUFFER, lastTarget_.framebuffer);
  if (glGetError() == GL_NO_ERROR) copyFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!copyFence_) return false;
  glFlush();  // so the fence can signal without a later frame's commands
  readSize_ = {r.z, r.w};
  return true;
}

int GlBackend::ReadBand() const {
  // In four bands at least, a small picture too.
  return std::min((readSize_.y + 3) / 4, std::max(1, kPixelsTakenPerFrame / readSize_.x));
}

RenderBackend::ReadState GlBackend::TakeScreenRead(ScreenPixels& out) {
  const auto rowBytes = static_cast<GLsizeiptr>(readSize_.x) * 4;
  const GLsizeiptr bytes = rowBytes * readSize_.y;
  if (copyFence_) {
    const GLenum wait = glClientWaitSync(copyFence_, 0, 0);
    if (wait == GL_TIMEOUT_EXPIRED) return ReadState::kPending;
    bool queued = false;
    if (wait != GL_WAIT_FAILED) {
      // The copy is drawn, so reading it waits for nothing; into a pixel buffer, so a GPU's
      // transfer does not wait either.
      while (glGetError() != GL_NO_ERROR) {
      }
      if (!readBuffer_) glGenBuffers(1, &readBuffer_);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, copyFramebuffer_);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, readBuffer_);
      if (rowsRead_ == 0 && readBufferBytes_ != bytes) {
        glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
        readBufferBytes_ = bytes;
      }
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      const int end = std::min(readSize_.y, rowsRead_ + ReadBand());
      glReadPixels(0, rowsRead_, readSize_.x, end - rowsRead_, GL_RGBA, GL_UNSIGNED_BYTE,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(rowBytes * rowsRead_)));
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, lastTarget_.framebuffer);
      if (glGetError() != GL_NO_ERROR) {
        readBufferBytes_ = 0;
      } else if ((rowsRead_ = end) < readSize_.y) {
        return ReadState::kPending;
      } else {
        readFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
      }
      queued = readFence_ != nullptr;
      if (queued) glFlush();
      rowsTaken_ = 0;
    }
    glDeleteSync(copyFence_);
    copyFence_ = nullptr;
    rowsRead_ = 0;
    return queued ? ReadState::kPending : ReadState::kFailed;
  }
  if (!readFence_) return ReadState::kNone;
  const GLenum wait = glClientWaitSync(readFence_, 0, 0);
  if (wait == GL_TIMEOUT_EXPIRED) return ReadState::kPending;
  const auto fail = [this] {
    glDeleteSync(readFence_);
    readFence_ = nullptr;
    return ReadState::kFailed;
  };
  if (wait == GL_WAIT_FAILED) return fail();
  // Mapping a buffer the GPU has written costs nothing, so each band maps it again.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, readBuffer_);
  const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
  const int end = std::min(readSize_.y, rowsTaken_ + ReadBand());
  if (mapped) FlipToRgb(static_cast<const std::uint8_t*>(mapped), readSize_.x, readSize_.y, reading_, rowsTaken_, end);
  const bool unmapped = mapped && glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (!unmapped) return fail();
  rowsTaken_ = end;
  if (rowsTaken_ < readSize_.y) return ReadState::kPending;
  glDeleteSync(readFence_);
  readFence_ = nullptr;
  // Whole, it goes out at once: a capture asked for meanwhile may use `out`.
  std::swap(out, reading_);
  return ReadState::kReady;
}
#endif

}  // namespace

GlBackendResult CreateGlBackend(ShaderChecks checks) {
  GlBackendResult r;
  auto b = std::make_unique<GlBackend>(checks);
  if (!b->Init(r.error)) return r;
  r.backend = std::move(b);
  return r;
}

}  // namespace Quillmoor
