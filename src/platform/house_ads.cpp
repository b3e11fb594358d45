/*
 * Answers advert requests with timed events instead of real adverts. A show request first passes
 * `refused`; if it is accepted, the on-screen flags change at once, while the events telling the
 * game about it go into `pending_` through `post`. Each `pump` advances the service's own clock
 * and passes the events that have come due to `deliver`, which calls the handler set for that
 * kind. Before `initialise`, show requests end in an error event.
 */
#include "src/platform/house_ads.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"

namespace busline {

void HouseAdService::initialise() {
    if (initialised_) return;
    initialised_ = true;
    const AdServiceConfig config = current_ad_service_config();
    fill_ = config.fill;
    // House adverts need no key; only say that none is set, never what it is.
    if (config.app_key.empty())
        engine::log_line("Adverts: no application key is configured (BUSLINE_AD_APP_KEY); "
                         "serving house adverts");
}

bool HouseAdService::refused(Kind kind, bool full_screen) {
    if (!initialised_) {
        post(kind, ad_event::error, 0.0, {AdError::not_initialised, "the advert service is not initialised"});
        return true;
    }
    if (fill_ == AdServiceConfig::Fill::none) {
        post(kind, ad_event::error, 0.0, {AdError::no_fill, "no advert to show"});
        return true;
    }
    // The flag is raised by the request itself, not by its opened event, so a second full-screen
    // request in the same frame is already turned down.
    if (full_screen && full_screen_on_screen_) {
        post(kind, ad_event::error, 0.0, {AdError::already_showing, "a full-screen advert is already on screen"});
        return true;
    }
    return false;
}

void HouseAdService::show_banner(int alignment) {
    if (refused(Kind::banner, false)) return;
    // Stored before the early return, so a repeated request still moves a banner that is already
    // up.
    banner_alignment_ = alignment;
    if (banner_on_screen_) return;
    banner_on_screen_ = true;
    post(Kind::banner, ad_event::opened, 0.0);
}

void HouseAdService::dismiss_banner() {
    if (!banner_on_screen_) return;
    banner_on_screen_ = false;
    post(Kind::banner, ad_event::closed, 0.0);
}

void HouseAdService::show_interstitial() {
    if (refused(Kind::interstitial, true)) return;
    full_screen_on_screen_ = true;
    post(Kind::interstitial, ad_event::opened, 0.0);
    post(Kind::interstitial, ad_event::closed, interstitial_seconds);
}

void HouseAdService::show_rewarded_video() {
    if (refused(Kind::rewarded, true)) return;
    full_screen_on_screen_ = true;
    post(Kind::rewarded, ad_event::opened, 0.0);
    post(Kind::rewarded, ad_event::rewarded, video_seconds);
    // Due at the same instant as the reward; being posted second keeps it behind the reward.
    post(Kind::rewarded, ad_event::closed, video_seconds);
}

void HouseAdService::set_banner_handler(std::shared_ptr<AdEventHandler> handler) {
    banner_handler_ = std::move(handler);
}
void HouseAdService::set_interstitial_handler(std::shared_ptr<AdEventHandler> handler) {
    interstitial_handler_ = std::move(handler);
}
void HouseAdService::set_rewarded_handler(std::shared_ptr<AdEventHandler> handler) {
    rewarded_handler_ = std::move(handler);
}

void HouseAdService::post(Kind kind, int code, double delay, AdError error) {
    pending_.push_back({kind, code, std::move(error), now_ + delay, pumps_});
}

std::shared_ptr<AdEventHandler> HouseAdService::handler_for(Kind kind) const {
    switch (kind) {
        case Kind::banner: return banner_handler_;
        case Kind::interstitial: return interstitial_handler_;
        case Kind::rewarded: return rewarded_handler_;
    }
    return nullptr;
}

void HouseAdService::pump(double real_seconds) {
    ++pumps_;
    // A negative step counts as zero, so the clock never runs backwards and due times keep the
    // order of asking.
    now_ += std::max(real_seconds, 0.0);
    // Events asked for by a handler during this pump wait for a later one.
    for (;;) {
        auto next = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            // Asked when `pumps_` was 5, an event is held back at pump 6 (5 + 2 > 6) and may go
            // out at 7.
            const bool ready = it->asked_at_pump + 2 <= pumps_ && it->due <= now_ + engine::Clock::tolerance;
            // The strict comparison leaves ties to the event asked for first.
            if (ready && (next == pending_.end() || it->due < next->due)) next = it;
        }
        if (next == pending_.end()) return;
        Event event = std::move(*next);
        // Taken out before delivery, because a handler may post new events and so invalidate the
        // deque's iterators; the search then starts afresh.
        pending_.erase(next);
        deliver(event.kind, event.code, std::move(event.error));
    }
}

void HouseAdService::deliver(Kind kind, int code, AdError error) {
    // Cleared before the handler runs, so it can ask for the next full-screen advert from within
    // its closed event.
    if (kind != Kind::banner && code == ad_event::closed) full_screen_on_screen_ = false;
    if (auto handler = handler_for(kind)) handler->on_ad_event(code, error);
}

}  // namespace busline
