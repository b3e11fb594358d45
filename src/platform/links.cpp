#include "src/platform/links.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "engine/core/log.hpp"

#ifdef __EMSCRIPTEN__
// Opens `link` in a new tab and cuts the tab's way back to the game's page. (Asking for
// "noopener" instead would make window.open return null every time, so a refusal could not be
// told apart.) Returns 0 when the browser refused, as a pop-up blocker does outside a tap.
EM_JS(int, open_in_new_tab, (const char* link), {
    const opened = window.open(UTF8ToString(link), '_blank');
    if (!opened) return 0;
    opened.opener = null;
    return 1;
});
#endif

namespace busline {

namespace {

struct Requests {
    bool recording = false;
    std::string opener = "xdg-open";
    std::vector<std::string> links;
    int quits = 0;
};

Requests& requests() {
    static Requests r;
    return r;
}

#ifdef __EMSCRIPTEN__
void start_opener(const std::string&, const std::string& link) {
    if (!open_in_new_tab(link.c_str())) engine::log_line("The browser refused to open a new tab for " + link);
}
#else
// Starts `program link` detached: the child starts the opener in a grandchild and ends at once,
// so there is nothing to wait for later and no finished opener lingers as a zombie.
void start_opener(const std::string& program, const std::string& link) {
    // Everything the children need is made before forking.
    std::string arg0 = program, arg1 = link;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        engine::log_line("Opening a link failed: " + std::string(std::strerror(errno)));
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}
#endif

}  // namespace

std::string application_identifier() { return app_identity::application_id; }

void open_link(const std::string& link) {
    Requests& r = requests();
    if (r.recording) {
        r.links.push_back(link);
        return;
    }
    start_opener(r.opener, link);
}

void request_quit() { ++requests().quits; }

bool quit_requested() { return requests().quits > 0; }

int quit_requests() { return requests().quits; }

void record_platform_requests(bool on) { requests().recording = on; }

const std::vector<std::string>& recorded_links() { return requests().links; }

void clear_platform_requests() {
    requests().links.clear();
    requests().quits = 0;
}

void set_link_opener(std::string program) { requests().opener = std::move(program); }

}  // namespace busline
