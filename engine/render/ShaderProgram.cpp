/*
 * Builds GL programs in two phases so that the driver can work while the caller does something
 * else. StartProgram issues compile and link calls without querying a status; FinishProgram reads
 * the result, logs a failure and releases the shaders. Between the two, the shader names are kept
 * only by the program they are attached to.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/core/Log.h"

namespace eng::render {
namespace {

GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// A shader's compile error, logged; true when it compiled.
bool CheckShader(const char* label, GLuint shader) {
  GLint ok = 0, type = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  glGetShaderiv(shader, GL_SHADER_TYPE, &type);
  // Zeroed, so the message prints as empty text if the driver writes nothing.
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  Logf(LogLevel::Error, "render: %s %s shader did not compile: %s", label,
       type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
  return false;
}

}  // namespace

GLuint StartProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, vertexSource));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragmentSource));
  glLinkProgram(program);
  return program;
}

// Call once per started program; after a false return its name is deleted and must not be used.
bool FinishProgram(const char* label, GLuint program) {
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  GLuint shaders[2] = {};
  GLsizei count = 0;
  glGetAttachedShaders(program, 2, &count, shaders);
  bool compiled = true;
  for (GLsizei i = 0; i < count; ++i) {
    // Only a failed link needs to know which shader failed; the first message says it.
    if (!linked && compiled) compiled = CheckShader(label, shaders[i]);
    // Detaching lets the delete free the shader at once; a linked program no longer needs it.
    glDetachShader(program, shaders[i]);
    glDeleteShader(shaders[i]);
  }
  if (linked) return true;
  // Still true only when no shader reported an error, so the link itself failed and its log has
  // the reason.
  if (compiled) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Logf(LogLevel::Error, "render: %s program did not link: %s", label, log);
  }
  glDeleteProgram(program);
  return false;
}

GLuint BuildProgram(const char* label, const char* vertexSource, const char* fragmentSource) {
  GLuint program = StartProgram(vertexSource, fragmentSource);
  return FinishProgram(label, program) ? program : 0;
}

}  // namespace eng::render
