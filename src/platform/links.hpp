#pragma once
/// The two application requests of the menu: opening a link in the system's link handler, and
/// quitting.
///
/// On the desktop a link is handed to the system's opener (`xdg-open`) as its one and only
/// argument, started directly (fork and exec, no shell), so nothing in a link is ever read as a
/// command. Opening returns at once; the opener is not waited for. In the browser a link opens
/// in a new tab (`window.open`) that cannot reach back into the game's page; a browser that
/// refuses (a pop-up blocker) is reported in the log.
///
/// Quitting is a request, never an exit from inside the game code: the frame loop (the window,
/// the scenario runner) reads `quit_requested` after a frame and ends the program its own way.
///
/// Tests and the headless runner switch on recording: links are then written down, not opened.

#include <string>
#include <vector>

namespace busline {

/// The application's identity on the store, and the fixed links built from it.
namespace app_identity {
/// The application's own identifier, as the store knows it.
inline constexpr const char* application_id = "com.buslinegames.busline";
/// An application's store page is this prefix followed by its identifier.
inline constexpr const char* store_page_prefix = "https://play.google.com/store/apps/details?id=";
/// The maker's developer page on the store.
inline constexpr const char* developer_page = "https://play.google.com/store/apps/developer?id=Busline+Games";
}  // namespace app_identity

/// The application's identifier as the platform reports it.
std::string application_identifier();

/// Opens `link` with the system's link handler, or records it while recording is on.
void open_link(const std::string& link);

/// Asks for the application to end; the frame loop acts on it after the frame.
void request_quit();
bool quit_requested();
/// How often quitting was asked for since the last clear.
int quit_requests();

/// Recording on: links are written down instead of opened. Off (the default): they are opened.
void record_platform_requests(bool on);
/// The links asked for while recording, oldest first.
const std::vector<std::string>& recorded_links();
/// Forgets the recorded links and the quit request. The recording switch and the opener stay:
/// they are how the program runs, not state of the game.
void clear_platform_requests();

/// The program links are opened with; "xdg-open" unless set. Tests put a stand-in here to see
/// exactly which arguments the opener receives.
void set_link_opener(std::string program);

}  // namespace busline
