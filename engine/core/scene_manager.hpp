#pragma once
/// The build list and the loading of scenes. Names match without regard to case. A plain load
/// replaces the scene after the current frame; an asynchronous load returns a handle and replaces
/// the scene a few frames later, at the start of a frame.
///
/// Requests take effect in the order they were made: a plain load drops the asynchronous loads
/// requested before it (they would replace it when they finish; their handles never finish),
/// and among plain loads in one frame the last one counts. What the outgoing scene requests
/// while it is torn down is dropped, with a line in the log.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Core;

/// One scene of the build list: its name and the code that fills it with objects.
struct SceneEntry {
    std::string name;
    std::function<void(Engine&)> build;
};

/// Handle of an asynchronous load.
class AsyncLoad {
public:
    bool is_done() const { return done_; }
    float progress() const { return progress_; }
    int scene_index() const { return index_; }

private:
    friend class SceneManager;
    int index_ = -1;
    int frames_left_ = 0;
    int frames_total_ = 1;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
public:
    explicit SceneManager(Core& core) : core_(core) {}

    void set_build_list(std::vector<SceneEntry> scenes) { scenes_ = std::move(scenes); }
    std::size_t scene_count() const { return scenes_.size(); }
    const std::string& scene_name(int index) const { return scenes_.at(index).name; }
    /// Build index of the scene called `name` (any case), or -1.
    int index_of(std::string_view name) const;

    /// Requests a plain load; it takes effect after the current frame. An unknown scene is logged.
    void load(std::string_view name);
    void load(int index);
    /// Starts an asynchronous load; null (and a log line) for an unknown scene.
    std::shared_ptr<AsyncLoad> load_async(std::string_view name);
    /// Replaces the scene now. Only between frames (starting the game, tests): inside a frame or
    /// a load it would free objects still being walked, so there it is a plain load, with a line
    /// in the log.
    void load_now(int index);
    void load_now(std::string_view name);

    const std::string& active_name() const { return active_name_; }
    int active_index() const { return active_index_; }
    /// True while a plain load waits for the end of the frame.
    bool load_pending() const { return pending_ >= 0; }

    /// Frames an asynchronous load takes before it replaces the scene.
    void set_async_frames(int frames) { async_frames_ = frames < 1 ? 1 : frames; }

    /// Called with the scene's name after every scene replacement.
    void set_loaded_observer(std::function<void(const std::string&)> observer) {
        loaded_observer_ = std::move(observer);
    }

private:
    friend class Engine;
    friend class Core;
    void apply_finished_async();
    void apply_pending();
    void replace(int index);
    /// True, with a line in the log, when the outgoing scene asks for `index` as it is torn down.
    bool refused_in_teardown(std::string_view what, int index);
    bool valid(int index) const { return index >= 0 && index < static_cast<int>(scenes_.size()); }

    Core& core_;
    std::vector<SceneEntry> scenes_;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    std::function<void(const std::string&)> loaded_observer_;
    std::string active_name_;
    int active_index_ = -1;
    int pending_ = -1;
    int async_frames_ = 3;
};

}  // namespace engine
