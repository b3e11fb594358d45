/*
 * Forwards advert requests to the shared advert service and logs the events that come back. The
 * first wrapper to wake takes `instance` and survives scene loads; that wrapper alone initialises
 * the service and pumps it each frame, while the show and hide calls go through from any wrapper.
 * Each show call makes its request and then registers a logging handler, which is built on first
 * use and held in a static, so later wrappers reuse it.
 */
#include "src/ads/ad_manager.hpp"

#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace busline {
namespace {

/// The log line an event code adds after the header; `with_error` appends the error's text.
struct CodeLine {
    int code;
    std::string_view line;
    bool with_error = false;
};

/// Logs the events of one advert kind: a header entry, then the entry of its code, if any.
class AdEventLogger final : public AdEventHandler {
public:
    // The views are stored without copying their text, so the prefix and the lines must outlive
    // the logger; the string literals passed below do.
    AdEventLogger(std::string_view prefix, std::vector<CodeLine> lines)
        : prefix_(prefix), lines_(std::move(lines)) {}

    void on_ad_event(int event_code, const AdError& error) override {
        // Logged for every event, whether or not its code has an entry, and with the error's text
        // even when the event is not an error.
        engine::log_line(std::string(prefix_) + ad_event_name(event_code) + "\n" + error.text());
        for (const CodeLine& entry : lines_) {
            // The first entry with the code wins; a code with no entry, such as `rewarded` on a
            // banner, leaves only the header in the log.
            if (entry.code != event_code) continue;
            engine::log_line(entry.with_error ? std::string(entry.line) + error.text() : std::string(entry.line));
            return;
        }
    }

private:
    std::string_view prefix_;
    std::vector<CodeLine> lines_;
};

std::shared_ptr<AdEventHandler> make_banner_handler() {
    return std::make_shared<AdEventLogger>(
        "[Vantrel] BannerdDelegate:",
        std::vector<CodeLine>{
            {ad_event::opened, "[Vantrel] Banner ad has been shown."},
            {ad_event::closed, "[Vantrel] Banner ad has been closed."},
            {ad_event::error, "[Vantrel] Banner ad error, ", true},
        });
}

std::shared_ptr<AdEventHandler> make_interstitial_handler() {
    return std::make_shared<AdEventLogger>(
        "[Vantrel] InterstitialAdDelegate:",
        std::vector<CodeLine>{
            {ad_event::opened, "[Vantrel] Interstital ad has been shown."},
            {ad_event::closed, "[Vantrel] Interstital ad has been closed."},
            {ad_event::error, "[Vantrel] Interstital ad error, ", true},
        });
}

std::shared_ptr<AdEventHandler> make_rewarded_video_handler() {
    return std::make_shared<AdEventLogger>(
        "[Vantrel] RewardVideoDelegate:",
        std::vector<CodeLine>{
            {ad_event::opened, "[Vantrel] Reward video ad has shown successful."},
            {ad_event::closed, "[Vantrel] Reward video ad has been closed."},
            {ad_event::rewarded, "[Vantrel] Reward video ad reward, give rewards to the player."},
            {ad_event::error, "[Vantrel] Reward video ad error, ", true},
        });
}

}  // namespace

// --- creation and start --------------------------------------------------------------------

void AdManager::awake() {
    if (instance) {
        // The earlier wrapper stays in charge.
        engine().destroy(game_object());
        // Returning here keeps the duplicate from replacing `instance` or being kept across loads.
        return;
    }
    instance = this;
    engine().keep_across_loads(game_object());
}

void AdManager::start() {
    // A duplicate awaiting removal would otherwise initialise the service a second time.
    if (!in_charge()) return;
    advert_service().initialise();
}

void AdManager::update() {
    // One pump per frame: a second one from a duplicate would count the same frame time twice.
    if (!in_charge()) return;
    advert_service().pump(engine().clock().unscaled_delta_time());
}

// --- requests: the request first, the handler second -----------------------------------------

void AdManager::ShowBanner() {
    engine::log_line("banner shown.....");
    advert_service().show_banner(8);
    BannerEvents();
}

void AdManager::hideBanner() { advert_service().dismiss_banner(); }

void AdManager::ShowInterstitial() {
    advert_service().show_interstitial();
    InterstitialEvents();
}

void AdManager::ShowVideoReward() {
    advert_service().show_rewarded_video();
    RewardedVideoEvents();
}

void AdManager::ShowTextInConsole(const std::string& text_) { engine::log_line(text_); }

// --- handler registration ------------------------------------------------------------------

void AdManager::BannerEvents() {
    if (!bannerHandler) bannerHandler = make_banner_handler();
    advert_service().set_banner_handler(bannerHandler);
}

void AdManager::InterstitialEvents() {
    if (!interstitialHandler) interstitialHandler = make_interstitial_handler();
    advert_service().set_interstitial_handler(interstitialHandler);
}

void AdManager::RewardedVideoEvents() {
    if (!rewardedVideoHandler) rewardedVideoHandler = make_rewarded_video_handler();
    advert_service().set_rewarded_handler(rewardedVideoHandler);
}

void AdManager::reset_run_state() {
    // With `instance` empty, the next wrapper to wake takes charge instead of destroying itself.
    instance.reset();
    bannerHandler.reset();
    interstitialHandler.reset();
    rewardedVideoHandler.reset();
    reset_advert_service();
}

}  // namespace busline
