#pragma once
/// The one place that includes the GL API. Busline draws with OpenGL ES 3.0 only, because the
/// same calls and `#version 300 es` shaders run in WebGL2 for the browser build: no desktop-only
/// calls (glPolygonMode, glMapBuffer, client-side arrays, the fixed pipeline).

#include <GLES3/gl3.h>
