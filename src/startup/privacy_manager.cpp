#include "src/startup/privacy_manager.hpp"

#include "engine/core/engine.hpp"
#include "src/gameplay/saved_keys.hpp"

namespace busline {

PrivacyManager::PrivacyManager() {
    register_call("loadads", [this] { loadads(); });
    register_call("GoToMain", [this] { GoToMain(); });
}

void PrivacyManager::start() {
    // Phones would otherwise run at their display's rate; the game is built for 35 frames.
    auto& clock = engine().clock();
    clock.set_vsync_count(0);
    clock.set_target_frame_rate(35);
    llloading->set_active(false);
    m_Text->text = "Loading: 0%";
    // Only exactly 1 counts as consent; anything else asks again.
    if (engine().store().get(keys::PrivacyAccepted) != 1) {
        privacypanal->set_active(true);
        return;
    }
    privacypanal->set_active(false);
    hand_over();
}

void PrivacyManager::Accept() {
    engine().store().set(keys::PrivacyAccepted, 1);
    hand_over();
}

void PrivacyManager::OpenPrivacy() {}

void PrivacyManager::hand_over() {
    llloading->set_active(true);
    Onloadingcross();
}

void PrivacyManager::Onloadingcross() { invoke("loadads", 2.0); }

void PrivacyManager::loadads() { invoke("GoToMain", 5.0); }

void PrivacyManager::GoToMain() { engine().scenes().load(1); }

}  // namespace busline
