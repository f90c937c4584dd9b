/*
 * Compiles a vertex and a fragment shader, links them and hands the result to GlProgram, which
 * owns it until it is replaced or destroyed. Build runs Compile for each stage and stops at the
 * first failure, with InfoLog fetching the driver's text for the log. Each failing path first
 * deletes the GL objects made so far.
 */
#include "render/gl_program.h"

#include <vector>

#include "base/log.h"

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating zero and is 0 when there is no log; the one spare byte
    // then still ends the string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(std::string_view name, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error("Renderer: the " +
                   std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of '" +
                   std::string(name) + "' does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (_program) glDeleteProgram(_program);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The linked program no longer needs these; while attached they are only marked for deletion
    // and go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("Renderer: the program '" + std::string(name) +
                   "' does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    // The former program is given up only after a successful link, so a failed rebuild leaves it
    // in use.
    if (_program) glDeleteProgram(_program);
    _program = program;
    return true;
}

}  // namespace engine
