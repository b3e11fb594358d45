/*
 * Adds named children that carry their widget components and returns the part a builder goes on to
 * set up; position and size are left to the caller. Checks collects problems silently through
 * require and fault, and raises them only when done is called.
 */
#include "src/scenes/scene_kit.hpp"

#include "engine/core/engine.hpp"
#include "src/ads/ad_manager.hpp"

namespace busline::scenes {

engine::GameObject& panel(engine::GameObject& parent, std::string name, bool shown) {
    auto& object = parent.add_child(std::move(name));
    object.add_component<engine::Panel>();
    object.set_active(shown);
    return object;
}

engine::Text& label(engine::GameObject& parent, std::string name, std::string text) {
    auto& t = parent.add_child(std::move(name)).add_component<engine::Text>();
    t.text = std::move(text);
    return t;
}

engine::Image& gauge(engine::GameObject& parent, std::string name, float fill) {
    auto& image = parent.add_child(std::move(name)).add_component<engine::Image>();
    image.set_fill_amount(fill);
    return image;
}

engine::Button& button(engine::GameObject& parent, std::string name, std::string caption,
                       std::function<void()> operation) {
    auto& object = parent.add_child(std::move(name));
    object.add_component<engine::Text>().text = std::move(caption);
    auto& b = object.add_component<engine::Button>();
    // An empty operation adds no listener, since calling an empty std::function throws.
    if (operation) b.add_listener(std::move(operation));
    return b;
}

void add_ad_manager(engine::Engine& engine) { engine.create_object("AdManager").add_component<AdManager>(); }

std::function<void()> call_ads(void (AdManager::*method)()) {
    return [method] {
        // With no manager alive at the click, nothing happens.
        if (AdManager* ads = AdManager::instance.get()) (ads->*method)();
    };
}

void Checks::done() const {
    if (missing_.empty()) return;
    // With scene "Menu" and missing "title" and "play", the message reads "Menu scene data is
    // incomplete: title; play;".
    std::string message = scene_ + " scene data is incomplete:";
    for (auto& m : missing_) message += " " + m + ";";
    throw SceneDataError(message);
}

}  // namespace busline::scenes
