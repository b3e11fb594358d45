// The floor for the page's first start: an Emscripten program that opens a WebGL2 context on the
// page's canvas, clears it once and says when that frame is drawn. Nothing else.
#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

static EM_BOOL frame(double time, void* user) {
    (void)time;
    (void)user;
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Marked as the game marks its own first frame: once its commands are given.
    EM_ASM({ window.firstFrame = performance.now(); });
    return EM_FALSE;
}

int main(void) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) return 1;
    emscripten_webgl_make_context_current(context);
    emscripten_request_animation_frame(frame, 0);
    return 0;
}
