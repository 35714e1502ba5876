/*
 * Turns a vertex and a fragment source into one linked GL program and sets its uniforms by name.
 * Both ways of building end in compile, which puts the version header and the defines in front of
 * each body. Uniform locations are cached for the current program, so a successful rebuild empties
 * the cache. The set overloads write to whichever program GL has in use, so use must be called
 * before them.
 */
#include "platform/render/gl_program.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace ef {
namespace {

const char* header(GlApi api) {
    return api == GlApi::Core33
               ? "#version 330 core\n"
               : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                 "precision highp sampler2DShadow;\n";
}

// Returns 0 with the stage and the driver's log in error on failure. The three strings are joined
// with nothing between them, so defines has to end in a newline when it isn't empty.
GLuint compile(GLenum type, GlApi api, const char* defines, const char* body, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[3] = {header(api), defines, body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(GlApi api, const char* vertex, const char* fragment, std::string& error,
                      const char* defines) {
    GLuint vs = compile(GL_VERTEX_SHADER, api, defines, vertex, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, api, defines, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // While attached, a shader is only marked for deletion, so GL keeps both until the program
    // itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    // The old program is given up only here, so a failed rebuild leaves the previous one and its
    // cached locations working.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    locations_.clear();
    return true;
}

bool GlProgram::ensure(GlApi api, const char* vertex, const char* fragment, std::string& error, const char* defines) {
    if (program_ || failed_) {
        if (failed_) error = "shader program failed to build earlier";
        return program_ != 0;
    }
    failed_ = !build(api, vertex, fragment, error, defines);
    return !failed_;
}

void GlProgram::use() const { glUseProgram(program_); }

// A name the linker doesn't know gives -1, which is cached as well; GL ignores a glUniform call on
// location -1.
int GlProgram::location(const char* name) {
    auto it = locations_.find(std::string_view(name));
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name);
    locations_.emplace(name, loc);
    return loc;
}

void GlProgram::set(const char* name, int v) { glUniform1i(location(name), v); }
void GlProgram::set(const char* name, float v) { glUniform1f(location(name), v); }
void GlProgram::set(const char* name, const glm::vec2& v) { glUniform2fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, const glm::vec3& v) { glUniform3fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, const glm::vec4& v) { glUniform4fv(location(name), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* name, const glm::mat4& v) {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace ef
