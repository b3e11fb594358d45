#pragma once
/// Wiring for the self-clearing overlays: loading covers that hide their pop-ups, show advert
/// icons and clear themselves, and pop-up groups that put others away. Nothing here requests an
/// advert; the icons are pictures.

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"

namespace busline {
class Earlyload;
class Newearlyloading;
class Popupsown;
class Turnoff;
class onsssss;
}  // namespace busline

namespace busline::scenes {

using ObjectList = std::vector<engine::GameObject*>;

/// A hidden group `name` under `parent` with `count` advert icons `AdIcon1` ….
engine::GameObject& advert_icons(engine::GameObject& parent, std::string name, int count);

/// Each showing of `cover` hides `popups`, shows `icons` 2.5 s later and clears the cover after
/// 7 s, in real time. The icons count among the pop-ups too, so every showing starts without them.
Earlyload& add_loading_cover_timers(engine::GameObject& cover, const ObjectList& popups,
                                    engine::GameObject& icons);

/// Each showing of `cover` hides `popups`; the cover clears itself 7 s later in real time, even
/// with the game clock frozen.
Newearlyloading& add_loading_cover_timeout(engine::GameObject& cover, const ObjectList& popups);

/// Each showing of `overlay` hides `popups`.
Popupsown& add_popup_sweep(engine::GameObject& overlay, const ObjectList& popups);

/// Each showing of `overlay` shows `icons`, which hide themselves 3 s of game clock later.
Turnoff& add_brief_icons(engine::GameObject& overlay, engine::GameObject& icons);

/// 5 s of game clock after each showing of `overlay`, `icons` replace `text` and `spinner`; each
/// showing first puts the icons away and brings the other two back.
onsssss& add_icon_swap(engine::GameObject& overlay, engine::GameObject& icons, engine::GameObject& text,
                       engine::GameObject& spinner);

}  // namespace busline::scenes
