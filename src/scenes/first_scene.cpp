#include "engine/core/engine.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/scene_kit.hpp"
#include "src/startup/fade.hpp"
#include "src/startup/loading_image.hpp"
#include "src/startup/loadper.hpp"
#include "src/startup/privacy_manager.hpp"

namespace busline::scenes {

namespace {

using engine::GameObject;

constexpr const char* privacy_terms =
    "Busline keeps your progress on this device only. To keep the game free it shows adverts from "
    "an advertising partner, which may use your device's advertising identifier to choose them. "
    "Tap Accept to agree to these privacy terms.";

void build_consent_panel(GameObject& canvas, PrivacyManager& privacy) {
    // Hidden until the scene start has read the stored consent.
    auto& consent = panel(canvas, "PrivacyPanel", false);
    privacy.privacypanal = consent;
    label(consent, "PrivacyTitle", "Privacy");
    label(consent, "PrivacyTerms", privacy_terms);
    auto& accept = button(consent, "AcceptButton", "Accept", call(privacy, &PrivacyManager::Accept));
    // Accept leaves the panel alone; closing it here keeps a second press from counting again.
    accept.add_listener([shown = engine::Ref<GameObject>(consent)] {
        if (shown) shown->set_active(false);
    });
}

/// The loading screen's components whose own objects must carry a label or an image.
struct LoadingScreen {
    engine::Ref<Loadper> readout;
    engine::Ref<loadingImage> bar;
    engine::Ref<Fade> logo;
};

LoadingScreen build_loading_screen(GameObject& canvas, PrivacyManager& privacy) {
    auto& loading = panel(canvas, "LoadingScreen", false);
    privacy.llloading = loading;

    // The logo fades in over 6 s and is gone a second before the menu takes over.
    auto& logo = loading.add_child("SplashLogo");
    auto& logo_image = logo.add_component<engine::Image>();
    logo_image.color.a = 0.0f;
    auto& fade = logo.add_component<Fade>();

    // The label climbs by itself while the screen is shown.
    auto& text = label(loading, "LoadingText", "Loading: 0%");
    privacy.m_Text = text;
    auto& readout = text.game_object().add_component<Loadper>();

    auto& bar_image = gauge(loading, "LoadingBar", 0.0f);
    auto& bar = bar_image.game_object().add_component<loadingImage>();
    bar.LoadingImage = bar_image;
    return {readout, bar, fade};
}

void check(const PrivacyManager& privacy, const LoadingScreen& loading) {
    Checks c("Start");
    c.require(privacy.privacypanal, "privacypanal");
    c.require(privacy.llloading, "llloading");
    c.require(privacy.m_Text, "m_Text");
    c.require(loading.readout, "Loadper");
    if (loading.readout && !loading.readout->game_object().get_component<engine::Text>())
        c.fault("Loadper needs a text label on its object");
    c.require(loading.bar, "loadingImage");
    if (loading.bar) c.require(loading.bar->LoadingImage, "LoadingImage");
    c.require(loading.logo, "Fade");
    if (loading.logo && !loading.logo->game_object().get_component<engine::Image>())
        c.fault("Fade needs an image on its object");
    c.done();
}

}  // namespace

void build_first_scene(engine::Engine& engine) {
    add_ad_manager(engine);
    auto& privacy = engine.create_object("PrivacyManager").add_component<PrivacyManager>();
    auto& canvas = engine.create_object("Canvas");
    build_consent_panel(canvas, privacy);
    const LoadingScreen loading = build_loading_screen(canvas, privacy);
    check(privacy, loading);
}

}  // namespace busline::scenes
