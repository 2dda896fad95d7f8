#pragma once
#include "Engine/Backend/Gl/GlApi.h"

#include <string>

namespace Engine::Gl {

// A linked shader program; errors name the stage and carry the driver's log.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    // With a fragment stage compiled once for several programs (CompileShader); the caller deletes it.
    bool Build(const char* vertexSource, GLuint fragment, std::string& error);
    GLuint Id() const { return _program; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }

private:
    GLuint _program = 0;
};

// A program the first frame may not need, built when it is first asked for rather than at start (a compile
// costs milliseconds on a software rasteriser). The first Ensure builds it; later calls answer what that
// found, so a program that does not build is reported once, by its name, and never tried again.
class LazyProgram {
public:
    LazyProgram(std::string name, const char* vertexSource, const char* fragmentSource)
        : _name(std::move(name)), _vertex(vertexSource), _fragment(fragmentSource) {}

    bool Ensure();
    bool Tried() const { return _tried; }
    bool Ready() const { return _ok; }
    const std::string& Name() const { return _name; }
    GLuint Id() const { return _ok ? _program.Id() : 0; }
    GLint Uniform(const char* name) const { return _program.Uniform(name); }

private:
    std::string _name;
    const char* _vertex;
    const char* _fragment;
    ShaderProgram _program;
    bool _tried = false, _ok = false;
};

// A compiled stage (0, with the driver's log in `error`, when it does not compile).
GLuint CompileShader(GLenum stage, const char* body, std::string& error);

// Shader sources below are written once, in the subset GLSL 3.30 core and GLSL ES 3.00 share, without a
// version line: this prepends the target's version (and, for ES, default precisions).
std::string VersionedSource(const char* body);

// Lit, flat-coloured meshes: a sun, a hemisphere ambient and distance fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Screen-space quads for the interface, text and sky: position in pixels, uv in the atlas, colour.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
// World-space pictures (sprites, particles) through the camera, with the quad fragment stage.
extern const char* const kSpriteVertex;

} // namespace Engine::Gl
