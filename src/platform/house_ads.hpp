#pragma once
/// Our own advert service: it serves the game's house adverts, without any network.
///
/// What it reports, always from `pump` and never in the frame of the request (an event is
/// handed out at the earliest by the second pump after its request, whichever hook asked):
/// - banner: 1001 when shown; it stays until dismissed, which gives 1002. Asking again while it
///   is on screen only moves it.
/// - interstitial: 1001, then 1002 after `interstitial_seconds` of real time.
/// - rewarded video: 1001, then after `video_seconds` of real time 2001 and 1002.
/// - a full-screen request while another full-screen advert is on screen: -1 "already showing".
/// - with fill "none", every show request: -1 "no advert to show"; before initialise: -1 too.
/// Each event goes to the handler of its kind set when it is handed out; with none, it is dropped.

#include <cstdint>
#include <deque>
#include <memory>

#include "src/platform/advert_service.hpp"

namespace busline {

class HouseAdService final : public AdService {
public:
    enum class Kind { banner, interstitial, rewarded };

    static constexpr double interstitial_seconds = 2.0;
    static constexpr double video_seconds = 5.0;

    void initialise() override;
    void show_banner(int alignment) override;
    void dismiss_banner() override;
    void show_interstitial() override;
    void show_rewarded_video() override;
    void set_banner_handler(std::shared_ptr<AdEventHandler> handler) override;
    void set_interstitial_handler(std::shared_ptr<AdEventHandler> handler) override;
    void set_rewarded_handler(std::shared_ptr<AdEventHandler> handler) override;
    void pump(double real_seconds) override;

    bool initialised() const { return initialised_; }
    bool serving() const { return fill_ == AdServiceConfig::Fill::serve; }
    bool banner_on_screen() const { return banner_on_screen_; }
    /// Placement code of the banner on screen (or of the last one).
    int banner_alignment() const { return banner_alignment_; }
    bool full_screen_on_screen() const { return full_screen_on_screen_; }

    /// Hands an event of `kind` to the handler of that kind at once, as `pump` hands out a due
    /// one: for tools that try the game with codes the service never sends.
    void deliver(Kind kind, int code, AdError error = {});

private:
    struct Event {
        Kind kind;
        int code;
        AdError error;
        /// Real time of the service's clock at which it is due.
        double due;
        /// Pumps completed when it was asked for; it waits for a later frame than that.
        std::uint64_t asked_at_pump;
    };

    /// Refuses a show request that cannot be served; true when it did.
    bool refused(Kind kind, bool full_screen);
    void post(Kind kind, int code, double delay, AdError error = {});
    std::shared_ptr<AdEventHandler> handler_for(Kind kind) const;

    bool initialised_ = false;
    AdServiceConfig::Fill fill_ = AdServiceConfig::Fill::serve;
    bool banner_on_screen_ = false;
    int banner_alignment_ = 0;
    bool full_screen_on_screen_ = false;
    double now_ = 0.0;
    std::uint64_t pumps_ = 0;
    /// In the order asked; handed out in due order, ties in that order.
    std::deque<Event> pending_;
    std::shared_ptr<AdEventHandler> banner_handler_;
    std::shared_ptr<AdEventHandler> interstitial_handler_;
    std::shared_ptr<AdEventHandler> rewarded_handler_;
};

}  // namespace busline
