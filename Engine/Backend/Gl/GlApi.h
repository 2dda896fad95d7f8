#pragma once
// The one place OpenGL is included: desktop OpenGL 3.3 core through libepoxy, WebGL2 (OpenGL ES 3.0)
// in the browser. Everything under Engine/Backend/Gl uses the subset the two share.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
