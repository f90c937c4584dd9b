#pragma once
// OpenGL ES 3.0, the one graphics interface the renderer uses, so that the browser build
// can share it. Only the renderer's .cpp files include this.
#include <GLES3/gl3.h>
