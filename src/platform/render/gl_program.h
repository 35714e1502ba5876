#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/render/window.h"

namespace ef {

// A linked shader pair. Sources carry no #version line; it is chosen per API
// so the same text compiles as GLSL 3.30 core and GLSL ES 3.00.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `defines`: lines placed after the #version line of both stages (variants of one source).
    bool build(GlApi api, const char* vertex, const char* fragment, std::string& error, const char* defines = "");
    bool built() const { return program_ != 0; }
    // Builds on the first call only: a program that failed is not compiled again every frame.
    bool ensure(GlApi api, const char* vertex, const char* fragment, std::string& error, const char* defines = "");
    void use() const;
    int location(const char* name);

    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, const glm::vec2& v);
    void set(const char* name, const glm::vec3& v);
    void set(const char* name, const glm::vec4& v);
    void set(const char* name, const glm::mat4& v);

private:
    // Looked up by the caller's text as it is, so a uniform name never builds a temporary string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    unsigned program_ = 0;
    bool failed_ = false;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> locations_;
};

}  // namespace ef
