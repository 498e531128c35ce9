// GLSL ES 3.00 programs of the GLES 3 backend and their uniform locations.
// Relies on a current GLES 3.0 (or WebGL2) context.
#pragma once

#include <string>

#include <GLES3/gl3.h>

namespace Quillmoor::gl {

// Attribute slots shared by every mesh program.
enum Attrib : GLuint {
  kPosition = 0,
  kNormal = 1,
  kColor = 2,
  kUv = 3,
  kRow0 = 4,  // instance world matrix, three rows
  kRow1 = 5,
  kRow2 = 6,
  kTint = 7,
};

// A program issued to the driver whose outcome has not been asked for yet.
struct Pending {
  GLuint program = 0, vertex = 0, fragment = 0;
};

struct MeshProgram {
  Pending pending;
  bool checked = false;
  GLuint id = 0;  // 0 until checked, and after a failed check
  GLint viewProj = -1, color = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1;
  GLint gloss = -1, specular = -1, rim = -1, fogColor = -1, fogRange = -1;
};

struct BackgroundProgram {
  Pending pending;
  bool checked = false;
  GLuint id = 0;
  GLint top = -1, bottom = -1, viewportY = -1;
};

struct UiProgram {
  Pending pending;
  bool checked = false;
  GLuint id = 0;
  GLint screen = -1, texture = -1, alphaTexture = -1;
};

struct Programs {
  MeshProgram lit, unlit, particle;
  BackgroundProgram background;
  UiProgram ui;
};

// Hands every program to the driver to compile and link, without waiting for it.
void StartPrograms(Programs& out);
// Checks every started program and reads its uniforms. On failure returns false with the
// driver's log in `error`, and no program is left.
bool FinishPrograms(Programs& out, std::string& error);
// Checks one started program the first time it is needed (a failure is logged once): true when
// it can draw.
bool Ready(MeshProgram& program);
bool Ready(BackgroundProgram& program);
bool Ready(UiProgram& program);
// Checks the first program not checked yet, as Ready would at its first use: false when none was left.
bool CheckNextProgram(Programs& p);
int UncheckedPrograms(const Programs& p);
void DeletePrograms(Programs& p);

}  // namespace Quillmoor::gl
