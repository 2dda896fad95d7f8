/*
 * Holds the GLSL sources the renderer draws with and turns them into linked programs. A source
 * body gets its version line from VersionedSource, is compiled by CompileShader, and is linked by
 * ShaderProgram::Build. A failure travels back up as a false or zero result with its text in
 * `error`; LazyProgram::Ensure is where that text is logged. Everything except VersionedSource
 * calls OpenGL, so a context must be current.
 */
#include "Engine/Backend/Gl/GlShaders.h"

#include "Engine/Core/Log.h"

#include <vector>

namespace Engine::Gl {

// Normals go through the inverse transpose of the model matrix so they stay perpendicular to
// stretched surfaces: a model scaled by 2 along x halves the normal's x. The result is not unit
// length, so the fragment stage normalises it.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vColor = aColor;
    vNormal = mat3(transpose(inverse(uModel))) * aNormal;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// Per pixel: a warm sun, a hemisphere ambient (cool sky from above, warm bounce from below), a little rim
// so silhouettes read, then distance fog into the sky's horizon colour so the world has no far edge.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uSunDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 toEye = uCameraPosition - vWorld;
    float distance = length(toEye);
    float rim = pow(1.0 - max(dot(n, toEye / max(distance, 0.0001)), 0.0), 3.0) * 0.12;
    vec4 base = uColor * vColor;
    vec3 lit = base.rgb * (ambient + diffuse * uSunColor) + vec3(rim);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    outColor = vec4(mix(lit, uFogColor, fog), base.a);
}
)";

// Pixels map to clip space with y counting up from the bottom: on a screen 800 wide, x 0, 400 and
// 800 become -1, 0 and 1. uAtlasScale has to be positive, or the negative u that marks flat colour
// would lose its sign.
const char* const kQuadVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec2 uAtlasScale;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv * uAtlasScale;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Atlas texels are premultiplied; so is the output (blend with ONE, ONE_MINUS_SRC_ALPHA). A negative u
// marks flat colour, which skips the texture fetch (it matters on a software rasteriser).
const char* const kQuadFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    vec4 texel = vUv.x < 0.0 ? vec4(1.0) : texture(uTexture, vUv);
    outColor = texel * vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

// vUv and vColor must keep the names and types kQuadFragment reads, since the two are linked
// together.
const char* const kSpriteVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec2 uAtlasScale;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv * uAtlasScale;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

std::string VersionedSource(const char* body) {
#ifdef __EMSCRIPTEN__
    // Fragment stages need a default float precision in GLSL ES; high keeps fog and lighting smooth.
    return std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") + body;
#else
    // GLSL wants #version ahead of any other code, so it is prepended. Line numbers in the
    // driver's log therefore run one higher than in the body here, three higher for ES.
    return std::string("#version 330 core\n") + body;
#endif
}

GLuint CompileShader(GLenum stage, const char* body, std::string& error) {
    const std::string text = VersionedSource(body);
    const char* source = text.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The reported length counts the terminator and may be 0; a zero-filled buffer of at least
        // one char keeps log.data() a valid string either way.
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

ShaderProgram::~ShaderProgram() {
    if (_program) glDeleteProgram(_program);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) return false;
    const bool built = Build(vertexSource, fs, error);
    // Runs whether or not the link succeeded; the other Build has already detached the stage, so
    // the program does not need it any more.
    glDeleteShader(fs);
    return built;
}

bool ShaderProgram::Build(const char* vertexSource, GLuint fragment, std::string& error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fragment);
    glLinkProgram(_program);
    // Detaching lets the caller's later glDeleteShader free the fragment stage at once. The vertex
    // stage stays attached, so deleting it only marks it, and it goes with the program.
    glDetachShader(_program, fragment);
    glDeleteShader(vs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    // A failed link still leaves its id in _program for the destructor to delete, so callers must
    // judge by the returned bool, not by Id().
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(_program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    return true;
}

bool LazyProgram::Ensure() {
    if (_tried) return _ok;
    // Set before building, so a failure also counts as the one attempt.
    _tried = true;
    std::string error;
    _ok = _program.Build(_vertex, _fragment, error);
    if (!_ok)
        Log::Error("The {} shader program could not be built ({}); what it draws is left out", _name, error);
    return _ok;
}

} // namespace Engine::Gl
