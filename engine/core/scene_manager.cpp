#include "engine/core/scene_manager.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/core.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void log_unknown(std::string_view what) {
    log_line("Scene '" + std::string(what) + "' couldn't be loaded: it is not in the build list");
}

// Built with append: GCC 12 warns falsely (-Wrestrict) on "#" + std::to_string(...).
void log_unknown_index(int index) {
    std::string what = "#";
    what.append(std::to_string(index));
    log_unknown(what);
}

}  // namespace

int SceneManager::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (same_name(scenes_[i].name, name)) return static_cast<int>(i);
    return -1;
}

bool SceneManager::refused_in_teardown(std::string_view what, int index) {
    if (!core_.tearing_down()) return false;
    // The outgoing scene has no say in what comes after it: the load being made decides.
    log_line("Scene '" + scenes_[index].name + "' not loaded: " + std::string(what) +
             " was requested by the outgoing scene as it was torn down");
    return true;
}

void SceneManager::load(std::string_view name) {
    int index = index_of(name);
    if (index < 0) return log_unknown(name);
    load(index);
}

void SceneManager::load(int index) {
    if (!valid(index)) return log_unknown_index(index);
    if (refused_in_teardown("a load", index)) return;
    pending_ = index;
    // Older asynchronous loads would replace this newer one when they finish: they are dropped.
    async_.clear();
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(std::string_view name) {
    int index = index_of(name);
    if (index < 0) {
        log_unknown(name);
        return nullptr;
    }
    if (refused_in_teardown("an asynchronous load", index)) return nullptr;
    auto load = std::make_shared<AsyncLoad>();
    load->index_ = index;
    load->frames_left_ = load->frames_total_ = async_frames_;
    async_.push_back(load);
    return load;
}

void SceneManager::load_now(int index) {
    if (!valid(index)) return log_unknown_index(index);
    if (refused_in_teardown("a load now", index)) return;
    if (core_.in_frame() || core_.loading()) {
        // Replacing the scene here would free objects the frame or the load is still walking.
        log_line("Scene '" + scenes_[index].name + "' loads at the end of the frame: load_now was called " +
                 (core_.loading() ? "while a scene loads" : "inside a frame"));
        load(index);
        return;
    }
    replace(index);
}

void SceneManager::load_now(std::string_view name) {
    int index = index_of(name);
    if (index < 0) return log_unknown(name);
    load_now(index);
}

void SceneManager::replace(int index) {
    active_index_ = index;
    active_name_ = scenes_[index].name;
    // Copy the builder: the list may change while a scene builds itself.
    auto build = scenes_[index].build;
    core_.replace_scene(build);
    if (loaded_observer_) loaded_observer_(active_name_);
}

void SceneManager::apply_finished_async() {
    if (async_.empty()) return;
    auto load = async_.front();
    if (--load->frames_left_ > 0) {
        load->progress_ = 0.9f * (1.0f - float(load->frames_left_) / float(load->frames_total_));
        return;
    }
    async_.erase(async_.begin());
    // A plain load requested between frames is older than every asynchronous one: it goes first.
    apply_pending();
    replace(load->index_);
    load->progress_ = 1.0f;
    load->done_ = true;
}

void SceneManager::apply_pending() {
    if (pending_ < 0) return;
    replace(std::exchange(pending_, -1));
}

}  // namespace engine
