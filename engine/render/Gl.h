#pragma once
// OpenGL ES 3.0 only (WebGL 2 maps onto it one to one), so the browser build shares this code.
#include <GLES3/gl3.h>
