/*
 * Compiles a vertex and a fragment shader, links them into one GL program and sets its uniforms by
 * name. Build passes both sources through Compile and keeps the program's name only when linking
 * succeeded, so program_ is either 0 or a linked program. The Set overloads go through Location,
 * which remembers the driver's answer until Destroy empties the cache. The glUniform calls write
 * to the program in use, so Use has to come before Set.
 */
#include "platform/render/GlProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/runtime/Log.h"

namespace engine {
namespace {

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log. One zeroed char
    // at least keeps text.data() a valid, empty string then.
    std::vector<char> text(size_t(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    Log::Error("RENDER: shader " + name +
               (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " did not compile: " + text.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() { Destroy(); }

bool GlProgram::Build(const std::string& name, const char* vertexSource,
                      const char* fragmentSource) {
    // Dropping the former program first means a failed build leaves the object invalid instead of
    // still drawing with the old shaders.
    Destroy();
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
    // A shader attached to a program is only marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(size_t(length > 1 ? length : 1));
        glGetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
        Log::Error("RENDER: shader " + name + " did not link: " + text.data());
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

void GlProgram::Destroy() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
    // Locations belong to one linked program; the next one may number its uniforms differently.
    locations_.clear();
}

void GlProgram::Use() const { glUseProgram(program_); }

int GlProgram::Location(std::string_view uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const std::string key(uniform);
    const int loc = glGetUniformLocation(program_, key.c_str());
    // A name the program does not have gives -1, which is cached too; glUniform calls silently
    // ignore that location.
    locations_.emplace(key, loc);
    return loc;
}

void GlProgram::Set(std::string_view u, int v) { glUniform1i(Location(u), v); }
void GlProgram::Set(std::string_view u, float v) { glUniform1f(Location(u), v); }
void GlProgram::Set(std::string_view u, Vec2 v) { glUniform2fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(std::string_view u, Vec3 v) { glUniform3fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(std::string_view u, Vec4 v) { glUniform4fv(Location(u), 1, glm::value_ptr(v)); }
void GlProgram::Set(std::string_view u, const glm::mat3& v) {
    glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::Set(std::string_view u, const Mat4& v) {
    glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace engine
