#include "engine/core/engine.hpp"
#include "src/platform/icons.hpp"
#include "engine/ui/theme.hpp"
#include "src/scenes/build_list.hpp"
#include "src/scenes/drawings.hpp"
#include "src/scenes/scene_kit.hpp"
#include "src/scenes/screen_layout.hpp"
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

// The consent screen: the title over the terms, Accept large below them.
void build_consent_panel(GameObject& canvas, PrivacyManager& privacy) {
    // Hidden until the scene start has read the stored consent.
    auto& consent = panel(canvas, "PrivacyPanel", false);
    cover_screen(consent, engine::Panel::Look::sheet);
    privacy.privacypanal = consent;
    auto& title = label(consent, "PrivacyTitle", with_icon(icons::shield, "Privacy"));
    style(title, engine::text_title);
    pin(title.game_object(), at::top, {800, 80}, {0, 56});
    auto& terms = label(consent, "PrivacyTerms", privacy_terms);
    style(terms, engine::text_body, engine::Text::Align::centre, false);
    pin(terms.game_object(), at::top, {760, 230}, {0, 170});
    auto& accept = button(consent, "AcceptButton", with_icon(icons::check, "Accept"),
                          call(privacy, &PrivacyManager::Accept));
    pin(accept.game_object(), at::bottom, {380, 104}, {0, 64});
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

// The loading screen: the logo in the middle, the bar below it and the read-out over the bar.
// The bar fills over 6 s of game clock and the read-out climbs in random steps each real
// second, so each is drawn on its own and neither labels the other.
LoadingScreen build_loading_screen(GameObject& canvas, PrivacyManager& privacy) {
    auto& loading = panel(canvas, "LoadingScreen", false);
    cover_screen(loading, engine::Panel::Look::sheet);
    privacy.llloading = loading;

    // The logo fades in over 6 s and is gone a second before the menu takes over.
    auto& logo = loading.add_child("SplashLogo");
    pin(logo, at::centre, {560, 300}, {0, -70});
    auto& logo_image = logo.add_component<engine::Image>();
    logo_image.look = engine::Image::Look::none;
    logo_image.color.a = 0.0f;
    logo.add_component<BusLogo>();
    auto& fade = logo.add_component<Fade>();

    // The label climbs by itself while the screen is shown.
    auto& text = label(loading, "LoadingText", "Loading: 0%");
    style(text, engine::text_body);
    pin(text.game_object(), at::bottom, {640, 48}, {0, 132});
    privacy.m_Text = text;
    auto& readout = text.game_object().add_component<Loadper>();

    auto& bar_image = gauge(loading, "LoadingBar", 0.0f);
    bar_image.color = engine::UiTheme{}.accent;
    pin(bar_image.game_object(), at::bottom, {640, 22}, {0, 100});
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
