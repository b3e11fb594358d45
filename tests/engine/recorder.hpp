#pragma once
/// What the engine tests share: a component that writes every hook it receives to a journal, a
/// component that runs test code inside the frame, and the one-scene setup most tests start from.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"

namespace engine_test {

/// Entries "label:hook", in the order the engine made the calls.
using Journal = std::vector<std::string>;

/// Writes "label:hook" for every hook; the label is its object's name unless given.
/// Contacts are written as "label:enter Other", naming the other collider's object.
class Recorder : public engine::Component {
public:
    explicit Recorder(Journal& journal, std::string label = {})
        : journal_(journal), label_(std::move(label)) {}

    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void fixed_update() override { note("fixed_update"); }
    void update() override { note("update"); }
    void late_update() override { note("late_update"); }
    void on_gui() override { note("on_gui"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    void on_trigger_enter(engine::Collider& other) override {
        note("enter " + other.game_object().name());
    }
    void on_trigger_stay(engine::Collider& other) override {
        note("stay " + other.game_object().name());
    }
    void on_trigger_exit(engine::Collider& other) override {
        note("exit " + other.game_object().name());
    }

protected:
    void note(std::string_view what) { journal_.push_back(label() + ":" + std::string(what)); }
    std::string label() const { return label_.empty() ? game_object().name() : label_; }

private:
    Journal& journal_;
    std::string label_;
};

/// Runs the test's code in its object's update, for requests that must be made inside a frame.
class Script : public engine::Component {
public:
    explicit Script(std::function<void()> on_update) : on_update_(std::move(on_update)) {}
    void update() override {
        if (on_update_) on_update_();
    }

private:
    std::function<void()> on_update_;
};

/// The hook part of a journal entry: "enter Bus" for "Camera:enter Bus".
inline std::string_view hook_of(std::string_view entry) {
    const auto colon = entry.find(':');
    std::string_view hook = colon == std::string_view::npos ? entry : entry.substr(colon + 1);
    return hook.substr(0, hook.find(' '));
}

/// The entries of `journal` made by one of `hooks`, in order; the rest is noise for that test.
inline Journal only(const Journal& journal, std::initializer_list<std::string_view> hooks) {
    Journal kept;
    for (const auto& entry : journal)
        if (std::find(hooks.begin(), hooks.end(), hook_of(entry)) != hooks.end())
            kept.push_back(entry);
    return kept;
}

/// `journal` without the per-frame hooks that a test is not about.
inline Journal without_frame_hooks(const Journal& journal) {
    Journal kept;
    for (const auto& entry : journal) {
        const auto hook = hook_of(entry);
        if (hook != "fixed_update" && hook != "update" && hook != "late_update" && hook != "on_gui")
            kept.push_back(entry);
    }
    return kept;
}

inline bool has(const Journal& journal, std::string_view entry) {
    return std::find(journal.begin(), journal.end(), entry) != journal.end();
}

/// Makes a build list of the one scene `build` fills and loads it.
inline void load_single_scene(engine::Engine& engine, std::function<void(engine::Engine&)> build) {
    engine.scenes().set_build_list({{"Test", std::move(build)}});
    engine.scenes().load_now(0);
}

}  // namespace engine_test
