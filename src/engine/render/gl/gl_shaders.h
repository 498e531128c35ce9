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

struct MeshProgram {
  GLuint id = 0;
  GLint viewProj = -1, color = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1;
  GLint gloss = -1, specular = -1, rim = -1, fogColor = -1, fogRange = -1;
};

struct BackgroundProgram {
  GLuint id = 0;
  GLint top = -1, bottom = -1, viewportY = -1;
};

struct UiProgram {
  GLuint id = 0;
  GLint screen = -1, texture = -1, alphaTexture = -1;
};

struct Programs {
  MeshProgram lit, unlit, particle;
  BackgroundProgram background;
  UiProgram ui;
};

// Compiles and links everything. On failure returns false with the driver's log in `error`.
bool BuildPrograms(Programs& out, std::string& error);
void DeletePrograms(Programs& p);

}  // namespace Quillmoor::gl
