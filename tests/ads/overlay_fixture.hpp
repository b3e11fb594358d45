#pragma once
/// Small scenes of the real engine for the self-clearing overlays: the overlay is built hidden,
/// so each test shows it at the moment it chooses, and an advert wrapper stands in the scene in
/// front of a service that writes down every request. The overlays must ask it for nothing and
/// write nothing to the log.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "src/ads/ad_manager.hpp"
#include "src/platform/advert_service.hpp"
#include "src/scenes/build_list.hpp"

namespace busline {

/// Writes down every request; hands out no events.
class RecordingAdService final : public AdService {
public:
    std::vector<std::string> calls;

    void initialise() override { calls.push_back("initialise"); }
    void show_banner(int) override { calls.push_back("show banner"); }
    void dismiss_banner() override { calls.push_back("dismiss banner"); }
    void show_interstitial() override { calls.push_back("show interstitial"); }
    void show_rewarded_video() override { calls.push_back("show rewarded video"); }
    void set_banner_handler(std::shared_ptr<AdEventHandler>) override { calls.push_back("banner handler"); }
    void set_interstitial_handler(std::shared_ptr<AdEventHandler>) override {
        calls.push_back("interstitial handler");
    }
    void set_rewarded_handler(std::shared_ptr<AdEventHandler>) override { calls.push_back("rewarded handler"); }
    void pump(double) override {}
};

/// Plays frames of `frame_seconds` real time for `seconds`.
inline void run_real_time(engine::Engine& engine, double seconds, double frame_seconds) {
    engine.run_frames(static_cast<int>(std::lround(seconds / frame_seconds)), frame_seconds);
}

/// The wrapper's start initialised the service; nothing may have asked it for more.
inline void expect_only_initialised(const RecordingAdService& service) {
    EXPECT_EQ(service.calls, std::vector<std::string>{"initialise"}) << "an overlay reached the advert service";
}

/// Installs the recording service after a fresh program state.
inline RecordingAdService& install_recording_ad_service() {
    scenes::reset_program_state();
    auto owned = std::make_unique<RecordingAdService>();
    RecordingAdService& service = *owned;
    install_advert_service(std::move(owned));
    return service;
}

class OverlayScene : public ::testing::Test {
protected:
    /// Real seconds per frame: deadlines at 2.5, 3, 5 and 7 s fall on frame ends.
    static constexpr double frame_seconds = 0.05;

    void SetUp() override {
        service = &install_recording_ad_service();
        engine.create_object("AdManager").add_component<AdManager>();
        engine.frame(frame_seconds);  // the wrapper starts and initialises the service
        engine.set_activation_observer([this](engine::GameObject& o, bool shown) {
            changes.push_back(o.name() + (shown ? "+" : "-"));
        });
    }
    void TearDown() override {
        expect_only_initialised(*service);
        EXPECT_TRUE(log.lines().empty()) << "first log line: " << log.lines().front();
        scenes::reset_program_state();
    }

    /// A root object, shown or hidden.
    engine::GameObject& object(std::string name, bool shown = true) {
        auto& o = engine.create_object(std::move(name));
        o.set_active(shown);
        return o;
    }
    /// A hidden overlay carrying `T`; `show` it to start it.
    template <class T>
    T& overlay(std::string name = "Overlay") {
        return object(std::move(name), false).add_component<T>();
    }
    /// Shows `o` between frames and forgets the changes recorded so far.
    void show(engine::GameObject& o) {
        changes.clear();
        o.set_active(true);
    }
    void run_for(double seconds) { run_real_time(engine, seconds, frame_seconds); }
    static bool shown(const engine::GameObject& o) { return o.active_in_scene(); }

    engine::LogCapture log;
    engine::Engine engine;
    RecordingAdService* service = nullptr;
    /// Every own-flag change since the last `show`, as "Name+" or "Name-", in order.
    std::vector<std::string> changes;
};

}  // namespace busline
