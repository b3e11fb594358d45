/*
 * Wires overlays by adding components to them and handing those components the objects to hide or
 * show. Each function returns the component that does the timing or hiding, so the caller can
 * adjust it. The overlay being shown is what sets the work off, so nothing here runs a timer
 * itself. Where one overlay carries several components, the order in which they are added matters.
 */
#include "src/scenes/overlay_kit.hpp"

#include "src/ads/earlyload.hpp"
#include "src/ads/newearlyloading.hpp"
#include "src/ads/ondisabb.hpp"
#include "src/ads/onsssss.hpp"
#include "src/ads/popupsown.hpp"
#include "src/ads/turnoff.hpp"
#include "src/platform/picture_image.hpp"
#include "src/scenes/drawings.hpp"

namespace busline::scenes {

namespace {

// An empty list stays empty, as for a cover that has no pop-ups to hide.
std::vector<engine::Ref<engine::GameObject>> refs(const ObjectList& objects) {
    return {objects.begin(), objects.end()};
}

// Holds one target for each component, so an overlay that shows two objects carries two of them.
Ondisabb& show_on_enable(engine::GameObject& overlay, engine::GameObject& target) {
    auto& show = overlay.add_component<Ondisabb>();
    show.P = target;
    return show;
}

}  // namespace

// Numbers run from 1 and pick the pictures too: a count of 3 uses adicon1 to adicon3. The group
// starts hidden and waits for a timer or an overlay to show it.
engine::GameObject& advert_icons(engine::GameObject& parent, std::string name, int count) {
    auto& group = parent.add_child(std::move(name));
    for (int i = 1; i <= count; ++i) {
        const auto n = std::to_string(i);
        auto& icon = group.add_child("AdIcon" + n);
        auto& picture = icon.add_component<PictureImage>();
        picture.sprite = "adicon" + n;
        picture.look = engine::Image::Look::none;
        icon.add_component<AdvertCard>();
    }
    group.set_active(false);
    return group;
}

Earlyload& add_loading_cover_timers(engine::GameObject& cover, const ObjectList& popups,
                                    engine::GameObject& icons) {
    auto& timers = cover.add_component<Earlyload>();
    timers.popups = refs(popups);
    // Icons left on by the last showing would otherwise be up from the first frame.
    timers.popups.emplace_back(icons);
    // The same group is in both lists: hidden as the cover appears, then shown by the timer.
    timers.adicons = {icons};
    return timers;
}

Newearlyloading& add_loading_cover_timeout(engine::GameObject& cover, const ObjectList& popups) {
    auto& timeout = cover.add_component<Newearlyloading>();
    timeout.popups = refs(popups);
    return timeout;
}

Popupsown& add_popup_sweep(engine::GameObject& overlay, const ObjectList& popups) {
    auto& sweep = overlay.add_component<Popupsown>();
    sweep.popups = refs(popups);
    return sweep;
}

// The work is split over two objects: the overlay shows the icons, and the component that hides
// them sits on the icons, so its wait belongs to their showing. The returned component is
// therefore on the icons, not the overlay.
Turnoff& add_brief_icons(engine::GameObject& overlay, engine::GameObject& icons) {
    show_on_enable(overlay, icons);
    return icons.add_component<Turnoff>();
}

onsssss& add_icon_swap(engine::GameObject& overlay, engine::GameObject& icons, engine::GameObject& text,
                       engine::GameObject& spinner) {
    // Components run their enable hooks in the order added: the reset comes before the timer.
    add_popup_sweep(overlay, {&icons});
    show_on_enable(overlay, text);
    show_on_enable(overlay, spinner);
    auto& swap = overlay.add_component<onsssss>();
    // The icons are what appears after the wait; the text and spinner are what they replace.
    swap.m = icons;
    swap.mm = text;
    swap.m2 = spinner;
    return swap;
}

}  // namespace busline::scenes
