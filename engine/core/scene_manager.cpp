#include "engine/core/scene_manager.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.hpp"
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

void SceneManager::load(std::string_view name) {
    int index = index_of(name);
    if (index < 0) return log_unknown(name);
    pending_ = index;
}

void SceneManager::load(int index) {
    if (!valid(index)) return log_unknown_index(index);
    pending_ = index;
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(std::string_view name) {
    int index = index_of(name);
    if (index < 0) {
        log_unknown(name);
        return nullptr;
    }
    auto load = std::make_shared<AsyncLoad>();
    load->index_ = index;
    load->frames_left_ = load->frames_total_ = async_frames_;
    async_.push_back(load);
    return load;
}

void SceneManager::load_now(int index) {
    if (!valid(index)) return log_unknown_index(index);
    active_index_ = index;
    active_name_ = scenes_[index].name;
    // Copy the builder: the list may change while a scene builds itself.
    auto build = scenes_[index].build;
    engine_.replace_scene(build);
    if (loaded_observer_) loaded_observer_(active_name_);
}

void SceneManager::load_now(std::string_view name) {
    int index = index_of(name);
    if (index < 0) return log_unknown(name);
    load_now(index);
}

void SceneManager::apply_finished_async() {
    if (async_.empty()) return;
    auto load = async_.front();
    if (--load->frames_left_ > 0) {
        load->progress_ = 0.9f * (1.0f - float(load->frames_left_) / float(load->frames_total_));
        return;
    }
    async_.erase(async_.begin());
    load_now(load->index_);
    load->progress_ = 1.0f;
    load->done_ = true;
}

void SceneManager::apply_pending() {
    if (pending_ < 0) return;
    int index = std::exchange(pending_, -1);
    load_now(index);
}

}  // namespace engine
