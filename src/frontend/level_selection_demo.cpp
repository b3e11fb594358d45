/*
 * Publishes itself as the shared instance on awake, then on start resets the choice to level 1 and
 * opens buttons from the stored progress. A button press changes the current level and its
 * highlight, and the next button hands over to the menu manager. On destruction the chosen number
 * moves into a detached holder, so readers of the instance still find it.
 */
#include "src/frontend/level_selection_demo.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"
#include "src/frontend/menu_manager.hpp"
#include "src/gameplay/saved_keys.hpp"
#include "src/platform/animation_player.hpp"

namespace busline {

void LevelSelectionDemo::awake() {
    // Not owned: the object owns its components; on_destroy leaves a plain holder behind.
    instance = std::shared_ptr<LevelSelectionDemo>(std::shared_ptr<void>(), this);
    auto& store = engine().store();
    // Defaults go in only where a key is absent, so earned progress survives; with levels at 0,
    // start opens just the first button.
    if (!store.has(keys::CurrentLevel)) store.set(keys::CurrentLevel, 1);
    if (!store.has(keys::levels)) store.set(keys::levels, 0);
}

void LevelSelectionDemo::on_destroy() {
    // A newer controller may have replaced the instance in its own awake; its choice must not be
    // overwritten.
    if (instance.get() == this) publish_without_menu(currentLevel);
}

void LevelSelectionDemo::start() {
    if (auto* animation = NextBtn->get_component<AnimationPlayer>()) animation->set_enabled(false);
    currentLevel = 1;
    auto& store = engine().store();
    // Both bounds are looked at again before every step: opening a button may change either.
    for (int index = 0; index <= store.get(keys::levels); ++index) {
        // With levels at 3, indices 0 to 3 open levels 1 to 4; the break stops a count that
        // reaches past the last button.
        if (static_cast<std::size_t>(index) >= levelpanel->child_count()) break;
        engine::GameObject& button = levelpanel->child(static_cast<std::size_t>(index));
        if (auto* clickable = button.get_component<engine::Button>()) clickable->interactable = true;
        if (button.child_count() > 1) button.child(1).set_active(true);
    }
    store.set(keys::CurrentLevel, 1);
}

void LevelSelectionDemo::levelSelection(int level) {
    currentLevel = level;
    // A number outside 1 to 20 still becomes the current level, but the highlights stay as they
    // were.
    if (level >= 1 && level <= 20) {
        auto k = [level](int n) { return level == n; };
        SelectorActive(k(1), k(2), k(3), k(4), k(5), k(6), k(7), k(8), k(9), k(10), k(11), k(12), k(13), k(14),
                       k(15), k(16), k(17), k(18), k(19), k(20));
    }
    // Nothing hides the title again: it stays once level 1 or 2 has been chosen.
    if (level == 1 || level == 2) Text_title->set_active(true);
}

void LevelSelectionDemo::SelectorActive(bool isLevel, bool isLevel2, bool isLevel3, bool isLevel4, bool isLevel5,
                                        bool isLevel6, bool isLevel7, bool isLevel8, bool isLevel9, bool isLevel10,
                                        bool isLevel11, bool isLevel12, bool isLevel13, bool isLevel14,
                                        bool isLevel15, bool isLevel16, bool isLevel17, bool isLevel18,
                                        bool isLevel19, bool isLevel20) {
    const bool flags[] = {isLevel,   isLevel2,  isLevel3,  isLevel4,  isLevel5,  isLevel6,  isLevel7,
                          isLevel8,  isLevel9,  isLevel10, isLevel11, isLevel12, isLevel13, isLevel14,
                          isLevel15, isLevel16, isLevel17, isLevel18, isLevel19, isLevel20};
    // The shorter list sets the end: with 10 selectors, flags 11 to 20 are ignored.
    for (std::size_t k = 0; k < std::size(flags) && k < Selectors.size(); ++k) Selectors[k]->set_active(flags[k]);
}

void LevelSelectionDemo::OnClickNext() {
    if (MenuManager* menu = MenuManager::instance.get()) menu->onclickstorelevelselection();
}

void LevelSelectionDemo::onClickBack() {}

void LevelSelectionDemo::publish_without_menu(int level) {
    // Replacing the old pointer destroys no component, since it owned nothing; this holder is
    // owned by the instance itself.
    instance = std::make_shared<LevelSelectionDemo>();
    instance->currentLevel = level;
}

}  // namespace busline
