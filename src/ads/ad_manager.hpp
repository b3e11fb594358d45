#pragma once
/// The game's only way to the advertising service. The first wrapper created keeps itself
/// across scene loads and is published in `instance`; any later one removes its own object at
/// creation. It forwards requests without conditions of its own and logs every advert event it
/// receives; it grants no rewards and tells its callers nothing.
///
/// Controls in later scenes must reach it through `instance` when clicked: a wrapper placed in
/// their own scene is gone by the end of its first frame.

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "src/platform/advert_service.hpp"

namespace busline {

class AdManager : public engine::Component {
public:
    /// The surviving wrapper; empty until the first one is created.
    static inline engine::Ref<AdManager> instance;

    void awake() override;
    void start() override;
    /// Lets the service hand out its events, on real time: a frozen game clock stops no advert.
    void update() override;

    void ShowBanner();
    void hideBanner();
    void ShowInterstitial();
    void ShowVideoReward();
    /// Writes `text_` to the log unchanged.
    void ShowTextInConsole(const std::string& text_);

    /// Hand the handler of that kind (made on first use, then shared by all wrappers) to the
    /// service. The show operations call them after their request.
    void BannerEvents();
    void InterstitialEvents();
    void RewardedVideoEvents();

    /// Forgets `instance`, the three handlers and the advert service, as a fresh program has
    /// them. For a restart inside one process (the scenario runner, tests).
    static void reset_run_state();

private:
    /// True for the wrapper in charge; a duplicate still runs until its object goes.
    bool in_charge() const { return instance.get() == this; }

    static inline std::shared_ptr<AdEventHandler> bannerHandler;
    static inline std::shared_ptr<AdEventHandler> interstitialHandler;
    static inline std::shared_ptr<AdEventHandler> rewardedVideoHandler;
};

}  // namespace busline
