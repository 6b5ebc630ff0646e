#pragma once
// A linked GL program and the uniforms it declares, so values can be matched
// to them by name (material properties first, then global shader values).
#include <string>
#include <vector>

#include "engine/render/gl/GlApi.h"

namespace engine {

struct GlUniform {
    std::string name;  // array uniforms without the "[0]"
    GLenum type = 0;
    GLint size = 1;
    GLint location = -1;
};

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with the compiler's or linker's log in *error.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string* error);
    void Release();

    bool valid() const { return _program != 0; }
    GLuint program() const { return _program; }
    const std::string& name() const { return _name; }
    const std::vector<GlUniform>& uniforms() const { return _uniforms; }
    // -1 when the program has no such uniform (or the compiler dropped it).
    GLint Location(const std::string& uniformName) const;

private:
    std::string _name;
    GLuint _program = 0;
    std::vector<GlUniform> _uniforms;
};

} // namespace engine
