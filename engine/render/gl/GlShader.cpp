#include "engine/render/gl/GlShader.h"

namespace engine {

namespace {

GLuint CompileStage(GLenum stage, const char* source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        if (error != nullptr) {
            *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log.c_str();
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlShader::~GlShader() { Release(); }

void GlShader::Release() {
    if (_program != 0) {
        glDeleteProgram(_program);
        _program = 0;
    }
    _uniforms.clear();
}

bool GlShader::Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string* error) {
    Release();
    _name = name;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) {
        return false;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Fixed attribute slots: every mesh buffer is laid out the same way.
    glBindAttribLocation(program, 0, "aPosition");
    glBindAttribLocation(program, 1, "aNormal");
    glBindAttribLocation(program, 2, "aUV");
    glBindAttribLocation(program, 3, "aColor");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        if (error != nullptr) {
            *error = std::string("link: ") + log.c_str();
        }
        glDeleteProgram(program);
        return false;
    }
    _program = program;

    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buffer[256];
        GLsizei length = 0;
        GlUniform uniform;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(buffer), &length, &uniform.size, &uniform.type, buffer);
        std::string uniformName(buffer, static_cast<std::size_t>(length));
        uniform.location = glGetUniformLocation(program, uniformName.c_str());
        if (const auto bracket = uniformName.find('['); bracket != std::string::npos) {
            uniformName.resize(bracket);
        }
        uniform.name = std::move(uniformName);
        _uniforms.push_back(std::move(uniform));
    }
    return true;
}

GLint GlShader::Location(const std::string& uniformName) const {
    for (const GlUniform& uniform : _uniforms) {
        if (uniform.name == uniformName) {
            return uniform.location;
        }
    }
    return -1;
}

} // namespace engine
