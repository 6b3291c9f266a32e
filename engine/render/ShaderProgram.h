#pragma once
#include "engine/render/Gl.h"

namespace eng::render {

// Compiles and links a GLSL ES 3.00 program. On failure logs one line with the driver's message
// (naming `label`) and returns 0.
GLuint BuildProgram(const char* label, const char* vertexSource, const char* fragmentSource);

// The same in two steps. StartProgram compiles and links without asking how it went, so a
// driver that does that work in the background (a browser's GPU process) goes on while the
// caller does something else; FinishProgram then asks, and is where any wait is. On failure it
// logs one line as BuildProgram does, deletes the program and returns false.
GLuint StartProgram(const char* vertexSource, const char* fragmentSource);
bool FinishProgram(const char* label, GLuint program);

}  // namespace eng::render
