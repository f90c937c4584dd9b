#pragma once
// A linked shader program; compile and link errors are logged with the shader's name.
#include <string>
#include <string_view>

#include "render/gl.h"

namespace engine {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false (logged) on failure, leaving the program empty.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    bool IsValid() const { return _program != 0; }
    void Use() const { glUseProgram(_program); }
    /// Location of a uniform; -1 when the program has none of that name (setting it is
    /// then a no-op, as GL defines).
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
    GLuint Id() const { return _program; }

  private:
    GLuint _program = 0;
};

}  // namespace engine
