// Preloaded into a GLFW program (LD_PRELOAD), ends it as its first frame is presented: the
// program's run then lasts from its start to its first frame, which bench/cold_start times.

#include <dlfcn.h>
#include <unistd.h>

struct GLFWwindow;

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    using Swap = void (*)(GLFWwindow*);
    static const auto swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    if (swap) swap(window);
    _exit(0);
}
