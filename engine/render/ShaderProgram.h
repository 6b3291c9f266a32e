#pragma once
#include "engine/render/Gl.h"

namespace eng::render {

// Compiles and links a GLSL ES 3.00 program. On failure logs one line with the driver's message
// (naming `label`) and returns 0.
GLuint BuildProgram(const char* label, const char* vertexSource, const char* fragmentSource);

}  // namespace eng::render
