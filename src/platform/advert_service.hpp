#pragma once
/// The advertising service as the game sees it: banner, interstitial and rewarded-video adverts
/// whose outcome arrives later as events. Like a platform SDK it exists once per process;
/// `advert_service()` reaches it. `AdManager` (src/ads/) is its only caller in the game.
///
/// Events are handed out on the main thread from `pump`, which the surviving `AdManager` calls
/// once per frame with the real frame time, so a frozen game clock does not stop adverts.
/// A request never calls a handler from inside itself.
///
/// Configuration comes from the environment (`BUSLINE_AD_APP_KEY`, `BUSLINE_AD_FILL`) unless a
/// test or the scenario runner set one with `set_ad_service_config` before the service initialised.

#include <memory>
#include <optional>
#include <string>

namespace busline {

/// Event codes the service delivers to a handler.
namespace ad_event {
inline constexpr int error = -1;
inline constexpr int opened = 1001;
inline constexpr int closed = 1002;
/// Rewarded video only.
inline constexpr int rewarded = 2001;
}  // namespace ad_event

/// Readable name of an event code, for log lines.
std::string ad_event_name(int event_code);

/// What went wrong with a request; code 0 with no message for events that are not errors.
struct AdError {
    /// Codes our service reports.
    static constexpr int not_initialised = 1;
    static constexpr int already_showing = 2;
    static constexpr int no_fill = 3;

    int code = 0;
    std::string message;

    /// "code 3: no advert to show", or "no error".
    std::string text() const;
};

/// Receives every event of one advert kind.
class AdEventHandler {
public:
    virtual ~AdEventHandler() = default;
    virtual void on_ad_event(int event_code, const AdError& error) = 0;
};

/// The operations the game relies on. Every request returns at once; its outcome comes as events.
class AdService {
public:
    virtual ~AdService() = default;

    /// Reads the configuration and prepares adverts.
    virtual void initialise() = 0;
    /// `alignment` is the service's placement code; the game always asks for 8.
    virtual void show_banner(int alignment) = 0;
    virtual void dismiss_banner() = 0;
    virtual void show_interstitial() = 0;
    virtual void show_rewarded_video() = 0;

    /// One handler per kind; setting one again replaces the previous one. Null clears it.
    virtual void set_banner_handler(std::shared_ptr<AdEventHandler> handler) = 0;
    virtual void set_interstitial_handler(std::shared_ptr<AdEventHandler> handler) = 0;
    virtual void set_rewarded_handler(std::shared_ptr<AdEventHandler> handler) = 0;

    /// Lets `real_seconds` pass and hands out the events now due. Main thread, once per frame.
    virtual void pump(double real_seconds) = 0;
};

/// The service's settings. The application key is read here and nowhere else; it must never
/// reach the log, the screen or the settings store.
struct AdServiceConfig {
    enum class Fill {
        /// House adverts are served.
        serve,
        /// Every request reports "no advert to show", as a network with nothing to offer does.
        none,
    };

    std::string app_key;
    Fill fill = Fill::serve;

    /// From BUSLINE_AD_APP_KEY and BUSLINE_AD_FILL (serve | none, default serve). An unknown
    /// fill value writes one log line and serves.
    static AdServiceConfig from_environment();
};

/// Makes `config` what the service reads when it next initialises, instead of the environment.
void set_ad_service_config(AdServiceConfig config);
/// The set configuration, or the environment's.
AdServiceConfig current_ad_service_config();

/// The process-wide service; our house-advert service unless another one was installed.
AdService& advert_service();
/// Puts `service` in place of the current one (tests).
void install_advert_service(std::unique_ptr<AdService> service);
/// Drops the service and any set configuration: the next `advert_service()` is a fresh,
/// uninitialised house service. For restarts inside one process and for tests.
void reset_advert_service();

}  // namespace busline
