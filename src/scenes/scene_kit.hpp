#pragma once
/// Small helpers the scene builders share: making panels, labels, gauges and buttons, and the
/// builders' own checks that every reference the game code will use is set.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"

namespace busline {
class AdManager;
}

namespace busline::scenes {

/// A scene builder found a reference unset: a fault in our own scene data.
class SceneDataError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

engine::GameObject& panel(engine::GameObject& parent, std::string name, bool shown);
engine::Text& label(engine::GameObject& parent, std::string name, std::string text);
engine::Image& gauge(engine::GameObject& parent, std::string name, float fill);
/// A button labelled `caption` whose click runs `operation`.
engine::Button& button(engine::GameObject& parent, std::string name, std::string caption,
                       std::function<void()> operation);

/// Collects the unset references of one scene and reports them together.
class Checks {
public:
    explicit Checks(std::string scene) : scene_(std::move(scene)) {}
    template <class T>
    void require(const engine::Ref<T>& ref, const char* field) {
        if (!ref) missing_.push_back(field);
    }
    template <class T>
    void require(const std::vector<engine::Ref<T>>& list, std::size_t count, const char* field) {
        bool ok = list.size() >= count;
        for (auto& r : list) ok = ok && static_cast<bool>(r);
        if (!ok) missing_.push_back(field);
    }
    /// Records a fault other than a missing reference.
    void fault(std::string what) { missing_.push_back(std::move(what)); }
    /// Throws SceneDataError naming every missing reference and fault.
    void done() const;

private:
    std::string scene_;
    std::vector<std::string> missing_;
};

}  // namespace busline::scenes

namespace busline::scenes {

/// Places the advert wrapper; the first one survives every scene load, later ones remove
/// themselves, so each scene can be started on its own.
void add_ad_manager(engine::Engine& engine);
/// A click operation on the surviving advert wrapper, looked up when clicked.
std::function<void()> call_ads(void (AdManager::*method)());

/// A click operation calling `method` on `target`, for as long as the target lives.
template <class T, class... Args>
std::function<void()> call(T& target, void (T::*method)(Args...), std::decay_t<Args>... args) {
    return [ref = engine::Ref<T>(target), method, args...] {
        if (T* t = ref.get()) (t->*method)(args...);
    };
}

}  // namespace busline::scenes
