// The GLES renderer, drawn offscreen and read back: sky, lit opaque meshes, blending, camera rects,
// the UI pass, the mesh cache and PNG output. Needs a display (scripts/test provides Xvfb); without
// one every test here is skipped with the reason.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/gl_checks.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/render/procedural_textures.hpp"

namespace {

constexpr int width = 320;
constexpr int height = 180;
const engine::Color sky_blue{0.1f, 0.2f, 0.8f, 1.0f};

struct Rgb {
    int r, g, b;
};

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        target = engine::Offscreen::create(width, height, error);
        if (!target) GTEST_SKIP() << "no GLES 3.0 offscreen context, so nothing to draw on: " << error;
        renderer = std::make_unique<engine::GlRenderer>();
        auto sky = engine::make_material("Sky", engine::find_shader("Skybox"));
        sky->color = sky_blue;
        scene.render_settings().skybox = sky;
    }
    void TearDown() override {
        renderer.reset();
        target.reset();
    }

    engine::Camera& add_camera(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        auto& object = scene.create_object("Camera");
        object.transform().local_position = position;
        object.transform().local_rotation = rotation;
        return object.add_component<engine::Camera>();
    }
    void add_light() {
        auto& object = scene.create_object("Sun");
        // Shining forward and down, so faces towards the camera are lit.
        object.transform().local_rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
        object.add_component<engine::Light>();
    }
    /// A point light at `position`.
    engine::Light& add_bulb(glm::vec3 position, float range, float intensity) {
        auto& bulb = scene.create_object("Bulb");
        bulb.transform().local_position = position;
        auto& light = bulb.add_component<engine::Light>();
        light.kind = engine::LightKind::point;
        light.range = range;
        light.intensity = intensity;
        return light;
    }
    engine::GameObject& add_box(glm::vec3 position, glm::vec3 size, engine::Color color,
                                const engine::Shader* shader = engine::find_shader("Diffuse")) {
        auto& object = scene.create_object("Box");
        object.transform().local_position = position;
        object.add_component<engine::MeshFilter>().mesh = std::make_shared<engine::MeshData>(engine::make_box(size));
        auto material = engine::make_material("Box", shader);
        material->color = color;
        object.add_component<engine::Renderer>().materials = {material};
        return object;
    }
    std::vector<std::uint8_t> draw() {
        renderer->render(scene, width, height);
        return target->read_pixels();
    }
    static Rgb at(const std::vector<std::uint8_t>& pixels, int x, int y) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool reddish(Rgb c) { return c.r > 100 && c.r > 2 * c.g && c.r > 2 * c.b; }
    static bool near(Rgb c, engine::Color expected, int tolerance = 3) {
        return std::abs(c.r - static_cast<int>(expected.r * 255 + 0.5f)) <= tolerance &&
               std::abs(c.g - static_cast<int>(expected.g * 255 + 0.5f)) <= tolerance &&
               std::abs(c.b - static_cast<int>(expected.b * 255 + 0.5f)) <= tolerance;
    }

    std::unique_ptr<engine::Offscreen> target;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::Engine scene;
};

TEST_F(GlRendererTest, ABoxInFrontIsDrawnLitAgainstTheSky) {
    add_camera({0, 0, 0});
    add_light();
    add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    const auto pixels = draw();
    const Rgb centre = at(pixels, width / 2, height / 2);
    EXPECT_TRUE(reddish(centre)) << centre.r << " " << centre.g << " " << centre.b;
    // The top of the sky has the sky material's colour; lower down it lightens toward the horizon.
    EXPECT_TRUE(near(at(pixels, 0, 0), sky_blue));
    EXPECT_TRUE(near(at(pixels, width - 1, 0), sky_blue));
    EXPECT_GT(at(pixels, 0, height / 2).r, at(pixels, 0, 0).r + 40);
    // Sky pass plus one box.
    EXPECT_EQ(renderer->draw_calls(), 2);
    EXPECT_GT(renderer->render_cpu_ms(), 0.0);
}

TEST_F(GlRendererTest, VertexColoursTintTheMaterial) {
    add_camera({0, 0, 0});
    add_light();
    auto& box = add_box({0, 0, 5}, {2, 2, 2}, {1, 1, 1, 1});
    engine::MeshData green = engine::make_box({2, 2, 2});
    for (engine::Vertex& v : green.vertices) v.color = {0.0f, 1.0f, 0.0f, 1.0f};
    box.get_component<engine::MeshFilter>()->mesh = std::make_shared<engine::MeshData>(std::move(green));
    const Rgb centre = at(draw(), width / 2, height / 2);
    EXPECT_GT(centre.g, 100);
    EXPECT_LT(centre.r, 10);
    EXPECT_LT(centre.b, 10);
}

TEST_F(GlRendererTest, ACameraDrawsOnlyTheLayersOfItsMask) {
    auto& camera = add_camera({0, 0, 0});
    add_light();
    auto& box = add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    box.get_component<engine::Renderer>()->layers = 2;
    EXPECT_FALSE(reddish(at(draw(), width / 2, height / 2)));
    camera.culling_mask = 1 | 2;
    EXPECT_TRUE(reddish(at(draw(), width / 2, height / 2)));
}

TEST_F(GlRendererTest, TheLightSideIsBrighterThanTheShadowSide) {
    add_camera({0, 0, 0});
    auto& sun = scene.create_object("Sun");
    // Shining along +X: a box's -X face is lit, its +X face only has ambient light.
    sun.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    sun.add_component<engine::Light>();
    // Turned 45° so both side faces show.
    add_box({0, 0, 6}, {2, 2, 2}, {1, 1, 1, 1});
    scene.find("Box")->transform().local_rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    const auto pixels = draw();
    const Rgb left = at(pixels, width / 2 - 15, height / 2), right = at(pixels, width / 2 + 15, height / 2);
    EXPECT_GT(left.r, right.r + 60) << left.r << " vs " << right.r;
}

TEST_F(GlRendererTest, AnInactiveObjectOrDisabledRendererIsNotDrawn) {
    add_camera({0, 0, 0});
    add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    scene.find("Box")->set_active(false);
    EXPECT_FALSE(reddish(at(draw(), width / 2, height / 2)));
    scene.find("Box")->set_active(true);
    scene.find("Box")->get_component<engine::Renderer>()->set_enabled(false);
    EXPECT_FALSE(reddish(at(draw(), width / 2, height / 2)));
    EXPECT_EQ(renderer->draw_calls(), 1);
}

TEST_F(GlRendererTest, SeeThroughMaterialsBlendOverWhatIsBehind) {
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {1, 1, 1, 1};
    add_box({0, 0, 10}, {6, 6, 1}, {1, 0, 0, 1});
    auto& blue = add_box({0, 0, 5}, {2, 2, 0.2f}, {0, 0, 1, 0.5f}, engine::find_shader("Transparent/Diffuse"));
    const Rgb centre = at(draw(), width / 2, height / 2);
    EXPECT_NEAR(centre.r, 128, 8);
    EXPECT_NEAR(centre.b, 128, 8);
    EXPECT_LT(centre.g, 8);

    // A colour alpha below 1 is see-through with the opaque shader too.
    blue.set_active(false);
    add_box({0, 0, 5}, {2, 2, 0.2f}, {0, 1, 0, 0.25f});
    const Rgb tinted = at(draw(), width / 2, height / 2);
    EXPECT_NEAR(tinted.r, 191, 8);
    EXPECT_NEAR(tinted.g, 64, 8);
}

TEST_F(GlRendererTest, ASheetTurnedAwayIsDrawnOnlyWhenItsMaterialIsDoubleSided) {
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {1, 1, 1, 1};
    // A red square ahead, its face up turned to look away from the camera.
    const auto add_sheet = [&](float z, const char* shader, bool double_sided) -> engine::GameObject& {
        auto& sheet = scene.create_object("Sheet");
        sheet.transform().local_position = {0, 0, z};
        sheet.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        sheet.add_component<engine::MeshFilter>().mesh = std::make_shared<engine::MeshData>(engine::make_plane(3, 3));
        auto material = engine::make_material("Sheet", engine::find_shader(shader));
        material->color = {1, 0, 0, 0.9f};
        material->double_sided = double_sided;
        sheet.add_component<engine::Renderer>().materials = {material};
        return sheet;
    };
    for (const char* shader : {"Diffuse", "Transparent/Diffuse"})
        for (bool double_sided : {false, true}) {
            auto& sheet = add_sheet(5, shader, double_sided);
            const Rgb centre = at(draw(), width / 2, height / 2);
            EXPECT_EQ(reddish(centre), double_sided) << shader << " " << centre.r << " " << centre.g << " " << centre.b;
            sheet.set_active(false);
        }
    // Drawn after a nearer double-sided thing, a one-sided sheet still hides its back.
    add_box({0, 3, 3}, {1, 1, 1}, {0, 1, 0, 1}).get_component<engine::Renderer>()->materials[0]->double_sided = true;
    add_sheet(8, "Diffuse", false);
    EXPECT_FALSE(reddish(at(draw(), width / 2, height / 2)));
}

TEST_F(GlRendererTest, SeeThroughRenderersAreDrawnBackToFront) {
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {1, 1, 1, 1};
    const auto* blend = engine::find_shader("Transparent/Diffuse");
    // Created nearest first: drawn in creation order, the far one would cover the near one.
    add_box({0, 0, 5}, {2, 2, 0.2f}, {0, 0, 1, 0.5f}, blend);
    add_box({0, 0, 7}, {3, 3, 0.2f}, {1, 0, 0, 0.5f}, blend);
    const Rgb centre = at(draw(), width / 2, height / 2);
    // Blue over (red over sky): blue's own half dominates.
    EXPECT_GT(centre.b, centre.r + 40) << centre.r << " " << centre.g << " " << centre.b;
}

TEST_F(GlRendererTest, TheMinimapCameraDrawsOnlyInItsCornerOverTheMainView) {
    // The minimap camera looks straight down onto a red plate far from the main view.
    auto& minimap = add_camera({100, 20, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    minimap.depth = 1;
    minimap.rect = {0.75f, 0.7f, 0.23f, 0.28f};
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {1, 1, 1, 1};
    add_box({100, -1, 0}, {80, 1, 80}, {1, 0, 0, 1});
    add_box({0, 0, 20}, {100, 100, 1}, {0, 1, 0, 1});
    const auto pixels = draw();
    // The corner rect spans x 240..313 and, counted from the top, rows 4..54.
    EXPECT_TRUE(reddish(at(pixels, 277, 29)));
    EXPECT_TRUE(reddish(at(pixels, 242, 6)));
    EXPECT_TRUE(reddish(at(pixels, 311, 52)));
    for (auto [x, y] : {std::pair{width / 2, height / 2}, {236, 29}, {317, 29}, {277, 1}, {277, 58}}) {
        const Rgb c = at(pixels, x, y);
        EXPECT_TRUE(c.g > 200 && c.r < 20) << x << "," << y << ": " << c.r << " " << c.g << " " << c.b;
    }
    // Drawn with its corner's shape, the camera itself left as the game has it.
    EXPECT_EQ(minimap.aspect, 16.0f / 9.0f);
}

TEST_F(GlRendererTest, WhatNoCameraCanSeeIsNotDrawn) {
    add_camera({0, 0, 0});
    add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    add_box({0, 0, -5}, {2, 2, 2}, {1, 0, 0, 1});
    add_box({0, 0, 1200}, {2, 2, 2}, {1, 0, 0, 1});
    // Well off to the side, but big enough to reach into view.
    add_box({40, 0, 20}, {60, 2, 2}, {1, 0, 0, 1});
    draw();
    EXPECT_EQ(renderer->draw_calls(), 1 + 2);
}

TEST_F(GlRendererTest, ADisabledCameraDrawsNothing) {
    auto& camera = add_camera({0, 0, 0});
    add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    camera.set_enabled(false);
    const auto pixels = draw();
    EXPECT_TRUE(near(at(pixels, width / 2, height / 2), sky_blue));
    EXPECT_EQ(renderer->draw_calls(), 0);
}

TEST_F(GlRendererTest, TexturesComeByNameAndAMissingOneIsWhite) {
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {1, 1, 1, 1};
    auto& material = *add_box({0, 0, 5}, {2, 2, 2}, {1, 1, 1, 1}).get_component<engine::Renderer>()->material();
    material.main_texture = engine::texture("no such texture");
    const Rgb plain = at(draw(), width / 2, height / 2);
    EXPECT_TRUE(plain.r > 250 && plain.g > 250 && plain.b > 250);
    engine::register_texture("test_green", [](int w, int h) {
        return engine::paint(w, h, [](float, float) { return glm::vec3(0.2f, 0.8f, 0.1f); });
    });
    material.main_texture = engine::texture("test_green");
    const Rgb green = at(draw(), width / 2, height / 2);
    EXPECT_GT(green.g, green.r);
    EXPECT_GT(green.g, green.b);
}

TEST_F(GlRendererTest, FarThingsFadeIntoTheHorizon) {
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {1, 1, 1, 1};
    add_box({0, 0, 700}, {400, 400, 1}, {1, 0, 0, 1});
    const Rgb far = at(draw(), width / 2, height / 2);
    EXPECT_FALSE(reddish(far));
    EXPECT_GT(far.b, far.r);
}

TEST_F(GlRendererTest, MeshesAreUploadedOnceAndDroppedWithTheirLastOwner) {
    add_camera({0, 0, 0});
    auto shared = std::make_shared<engine::MeshData>(engine::make_box({1, 1, 1}));
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        auto& object = scene.create_object("Shared");
        object.transform().local_position = {x, 0, 6};
        object.add_component<engine::MeshFilter>().mesh = shared;
        object.add_component<engine::Renderer>().materials = {engine::make_material("m")};
    }
    shared.reset();
    draw();
    EXPECT_EQ(renderer->cached_meshes(), 1u);
    // The sky, and the three alike boxes in one instanced draw.
    EXPECT_EQ(renderer->draw_calls(), 2);
    for (std::size_t i = 0; i < scene.root_count(); ++i)
        if (auto* filter = scene.root(i).get_component<engine::MeshFilter>()) filter->mesh.reset();
    draw();
    EXPECT_EQ(renderer->cached_meshes(), 0u);
}

TEST_F(GlRendererTest, UiQuadsAreDrawnAtTheirPixelsInTheirColour) {
    add_camera({0, 0, 0});
    engine::UiDrawList list;
    list.quads.push_back({{10, 20}, {50, 40}, {1, 1, 0, 1}});
    // A font quad takes its alpha from the atlas: fully covered here, so it shows.
    list.quads.push_back({{100, 100}, {120, 110}, {1, 0, 1, 1}, 1});
    // A half-transparent quad over the sky.
    list.quads.push_back({{200, 100}, {220, 110}, {1, 1, 1, 0.5f}});
    engine::FontAtlas font{2, 2, {255, 255, 255, 255}, 1};
    draw();
    renderer->draw_ui(list, font);
    const auto pixels = target->read_pixels();
    EXPECT_TRUE(near(at(pixels, 30, 30), {1, 1, 0, 1}));
    EXPECT_TRUE(near(at(pixels, 10, 20), {1, 1, 0, 1}));
    EXPECT_TRUE(near(at(pixels, 49, 39), {1, 1, 0, 1}));
    EXPECT_FALSE(near(at(pixels, 9, 30), {1, 1, 0, 1}, 60));
    EXPECT_FALSE(near(at(pixels, 30, 40), {1, 1, 0, 1}, 60));
    EXPECT_TRUE(near(at(pixels, 110, 105), {1, 0, 1, 1}));
    const Rgb half = at(pixels, 210, 105), sky = at(pixels, 230, 105);
    EXPECT_NEAR(half.r, (sky.r + 255) / 2, 3);
    // The sky, then the interface in its list's order, a draw a run: a box, a text, a box.
    EXPECT_EQ(renderer->draw_calls(), 1 + 3);

    // An empty atlas cell hides the font quad; a new revision is uploaded again.
    font.alpha = {0, 0, 0, 0};
    font.revision = 2;
    draw();
    renderer->draw_ui(list, font);
    EXPECT_FALSE(near(at(target->read_pixels(), 110, 105), {1, 0, 1, 1}, 60));
}

TEST_F(GlRendererTest, PixelsGoToAPngFile) {
    add_camera({0, 0, 0});
    add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    const auto pixels = draw();
    const auto path = std::filesystem::temp_directory_path() / "busline_render_test.png";
    std::string error;
    ASSERT_TRUE(engine::write_png(path.string(), width, height, pixels, error)) << error;
    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
    EXPECT_FALSE(engine::write_png(path.string(), width, height, {1, 2, 3}, error));
    EXPECT_NE(error.find("RGBA"), std::string::npos);
    // A device that takes no bytes, as a full disk: the write is said to have failed.
    EXPECT_FALSE(engine::write_png("/dev/full", width, height, pixels, error));
    EXPECT_EQ(error, "write_png: cannot write '/dev/full' (No space left on device)");
}

TEST(Offscreen, WithoutADisplayItSaysSoInsteadOfCrashing) {
    // In a fresh process: once GLFW holds a display connection, DISPLAY is no longer read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            std::string error;
            const bool made = engine::Offscreen::create(64, 64, error) != nullptr;
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(made ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "no display");
}

/// Resident memory of this process, in megabytes.
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Offscreen nothing swaps buffers: unless each frame is handed over, a driver may queue frame
// after frame of drawing (Mesa grew by a megabyte a frame, half a gigabyte for a long shot).
TEST_F(GlRendererTest, FramesEndedOneAfterAnotherDoNotPileUpInTheDriver) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so resident memory tells nothing here";
#endif
    add_camera({0, 0, -30});
    add_light();
    for (int i = 0; i < 200; ++i)
        add_box({(i % 20) - 10.0f, (i / 20) - 5.0f, 10.0f + i % 7}, {0.8f, 0.8f, 0.8f}, {1, 0, 0, 1});
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            renderer->render(scene, width, height);
            target->end_frame();
        }
    };
    frames(50);  // shaders, uploads and the driver's own pools settle
    const double settled = resident_mb();
    frames(400);
    EXPECT_LT(resident_mb() - settled, 30.0) << resident_mb() - settled;
}

TEST_F(GlRendererTest, LampsLightWhatTheyReachAndNightOnlyOnesShineAsTheSceneSays) {
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {0.05f, 0.05f, 0.05f, 1};
    add_box({0, 0, 8}, {3, 3, 1}, {1, 1, 1, 1});
    const int dark = at(draw(), width / 2, height / 2).r;
    auto& light = add_bulb({0, 0, 5}, 6.0f, 2.0f);
    auto& bulb = light.game_object();
    EXPECT_GT(at(draw(), width / 2, height / 2).r, dark + 60);
    // A spot turned away lights nothing there.
    light.kind = engine::LightKind::spot;
    bulb.transform().local_rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    EXPECT_LT(at(draw(), width / 2, height / 2).r, dark + 10);
    bulb.transform().local_rotation = glm::quat(1, 0, 0, 0);
    light.night_only = true;
    EXPECT_LT(at(draw(), width / 2, height / 2).r, dark + 10);
    scene.render_settings().night_lights = 1.0f;
    EXPECT_GT(at(draw(), width / 2, height / 2).r, dark + 60);
}

// A lamp far too strong for the screen brightens a coloured wall to its own colour, not to white;
// a camera that is not lit by lamps (a map) sees the wall in the sky's light alone.
TEST_F(GlRendererTest, StrongLampLightKeepsAColoursHueAndAMapCameraIsNotLitByLamps) {
    auto& camera = add_camera({0, 0, 0});
    scene.render_settings().ambient = {0.05f, 0.05f, 0.05f, 1};
    add_box({0, 0, 8}, {3, 3, 1}, {0.3f, 0.5f, 0.9f, 1});
    const Rgb dark = at(draw(), width / 2, height / 2);
    add_bulb({0, 0, 5}, 20.0f, 40.0f);
    const Rgb lit = at(draw(), width / 2, height / 2);
    EXPECT_GT(lit.b, 250);
    EXPECT_NEAR(lit.r, 255 * 0.3 / 0.9, 6);
    EXPECT_NEAR(lit.g, 255 * 0.5 / 0.9, 6);
    camera.lit_by_lamps = false;
    const Rgb unlit = at(draw(), width / 2, height / 2);
    EXPECT_NEAR(unlit.b, dark.b, 2);
    EXPECT_NEAR(unlit.r, dark.r, 2);
}

// Things drawn alike (one mesh, texture, colour and the same lamps) are drawn together, each at
// its own place and turn; a different colour, or a lamp reaching one of them, draws it apart.
TEST_F(GlRendererTest, ThingsDrawnAlikeAreOneInstancedDrawEachInItsPlace) {
    add_camera({0, 0, 0});
    add_light();
    scene.render_settings().ambient = {0.05f, 0.05f, 0.05f, 1};
    const auto box = std::make_shared<engine::MeshData>(engine::make_box({1, 1, 1}));
    const auto red = engine::make_material("Red");
    red->color = {1, 0, 0, 1};
    std::vector<engine::GameObject*> boxes;
    for (float x : {-2.5f, 0.0f, 2.5f}) {
        auto& object = scene.create_object("Alike");
        object.transform().local_position = {x, 0, 6};
        object.transform().local_rotation = glm::angleAxis(glm::radians(20.0f * x), glm::vec3(0, 1, 0));
        object.add_component<engine::MeshFilter>().mesh = box;
        object.add_component<engine::Renderer>().materials = {red};
        boxes.push_back(&object);
    }
    // Pixels in the middle of the left, middle and right box.
    const int xs[] = {width / 2 - 67, width / 2, width / 2 + 67};
    auto all_red = [&](const std::vector<std::uint8_t>& pixels) {
        for (int x : xs)
            if (!reddish(at(pixels, x, height / 2))) return false;
        return true;
    };
    const auto pixels = draw();
    EXPECT_TRUE(all_red(pixels));
    EXPECT_FALSE(reddish(at(pixels, width / 2 - 33, height / 2))) << "between the boxes";
    EXPECT_EQ(renderer->draw_calls(), 1 + 1);

    auto blue = engine::make_material("Blue");
    blue->color = {0, 0, 1, 1};
    boxes[1]->get_component<engine::Renderer>()->materials = {blue};
    const auto apart = draw();
    EXPECT_TRUE(reddish(at(apart, xs[0], height / 2)) && reddish(at(apart, xs[2], height / 2)));
    EXPECT_GT(at(apart, xs[1], height / 2).b, 100);
    EXPECT_EQ(renderer->draw_calls(), 1 + 2);

    boxes[1]->get_component<engine::Renderer>()->materials = {red};
    add_bulb({2.5f, 0, 4.5f}, 1.5f, 3.0f);
    const auto lamp = draw();
    EXPECT_TRUE(all_red(lamp));
    EXPECT_EQ(renderer->draw_calls(), 1 + 2);
}

// A dark leaf in strong lamplight is lit, its colour kept, but stays a leaf's colour: not pushed
// to its hue at full strength, as a neon green would be.
TEST_F(GlRendererTest, StrongLampLightBrightensADarkColourWithoutPushingItToFullStrength) {
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {0.05f, 0.05f, 0.05f, 1};
    add_box({0, 0, 8}, {3, 3, 1}, {0.15f, 0.35f, 0.1f, 1});
    const Rgb dark = at(draw(), width / 2, height / 2);
    add_bulb({0, 0, 5}, 20.0f, 40.0f);
    const Rgb lit = at(draw(), width / 2, height / 2);
    EXPECT_GT(lit.g, dark.g + 60);
    EXPECT_LT(lit.g, 200);
    EXPECT_NEAR(lit.r, lit.g * 0.15 / 0.35, 6);
    EXPECT_NEAR(lit.b, lit.g * 0.1 / 0.35, 6);
}

// Each drawn thing is given only the lamps that reach it: whatever was drawn before, a lamp lights
// what it reaches (even near the edge of a big floor) and nothing beyond its reach.
TEST_F(GlRendererTest, EachThingIsLitByTheLampsThatReachItWhateverWasDrawnBefore) {
    add_camera({0, 30, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    scene.render_settings().ambient = {0.05f, 0.05f, 0.05f, 1};
    add_box({0, -0.5f, 0}, {80, 1, 80}, {1, 1, 1, 1});
    add_box({-10, 0.5f, 0}, {3, 1, 3}, {1, 1, 1, 1});
    add_box({10, 0.5f, 0}, {3, 1, 3}, {1, 1, 1, 1});
    auto& bulb = add_bulb({0, 0, 0}, 5.0f, 3.0f).game_object();
    // Pixels of the left box, the right box and the floor's far corner (x = 25, z = 8).
    const int left_x = width / 2 - 52, right_x = width / 2 + 52, corner_x = width / 2 + 130, corner_y = height / 2 - 42;
    struct Case {
        glm::vec3 lamp;
        bool left, right, corner;
    };
    for (const Case& c : {Case{{-10, 2, 0}, true, false, false}, Case{{10, 2, 0}, false, true, false},
                          Case{{25, 1, 8}, false, false, true}}) {
        bulb.transform().local_position = c.lamp;
        const auto pixels = draw();
        EXPECT_EQ(at(pixels, left_x, height / 2).r > 60, c.left) << c.lamp.x;
        EXPECT_EQ(at(pixels, right_x, height / 2).r > 60, c.right) << c.lamp.x;
        EXPECT_EQ(at(pixels, corner_x, corner_y).r > 60, c.corner) << c.lamp.x;
    }
}

TEST_F(GlRendererTest, WhatLiesWhollyPastTheEndOfTheFogIsNotDrawn) {
    add_camera({0, 0, 0});
    add_box({0, 0, 650}, {2, 2, 2}, {1, 0, 0, 1});
    draw();
    EXPECT_EQ(renderer->draw_calls(), 1);
    // Reaching back into the fog, it is drawn.
    add_box({0, 0, 650}, {2, 2, 200}, {1, 0, 0, 1});
    draw();
    EXPECT_EQ(renderer->draw_calls(), 1 + 1);
}

TEST_F(GlRendererTest, AGlowingMaterialShinesInTheDarkAndANightGlowOnlyAtNight) {
    add_camera({0, 0, 0});
    scene.render_settings().ambient = {0, 0, 0, 1};
    auto& material = *add_box({0, 0, 5}, {2, 2, 2}, {1, 1, 1, 1}).get_component<engine::Renderer>()->material();
    material.emission = {0.0f, 0.8f, 0.0f, 1.0f};
    EXPECT_NEAR(at(draw(), width / 2, height / 2).g, 204, 6);
    material.glows_at_night = true;
    EXPECT_LT(at(draw(), width / 2, height / 2).g, 6);
    scene.render_settings().night_lights = 0.5f;
    EXPECT_NEAR(at(draw(), width / 2, height / 2).g, 102, 6);
}

TEST_F(GlRendererTest, SkyRenderersSurroundTheCameraWhereverItIsAndBlobShadowsDarkenTheGround) {
    // A red dome seen from far outside where it stands still fills the view, behind a green box.
    add_camera({5000, 0, 0});
    scene.render_settings().ambient = {1, 1, 1, 1};
    auto& dome = scene.create_object("Dome");
    dome.add_component<engine::MeshFilter>().mesh = std::make_shared<engine::MeshData>(engine::make_sphere(16, 8));
    auto red = engine::make_material("Dome");
    red->color = {1, 0, 0, 1};
    dome.add_component<engine::Renderer>().materials = {red};
    dome.get_component<engine::Renderer>()->sky = true;
    add_box({5000, 0, 6}, {1, 1, 1}, {0, 1, 0, 1});
    const auto pixels = draw();
    EXPECT_TRUE(reddish(at(pixels, 10, height / 2)));
    EXPECT_GT(at(pixels, width / 2, height / 2).g, 200);

    // A white floor seen from above, with a blob shadow on it in the middle.
    auto& top = *scene.find("Camera");
    top.transform().local_position = {0, 10, 0};
    top.transform().local_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    dome.set_active(false);
    scene.find("Box")->set_active(false);
    add_box({0, -0.5f, 0}, {40, 1, 40}, {1, 1, 1, 1});
    auto& shade = scene.create_object("Shaded");
    shade.add_component<engine::BlobShadow>().size = {4.0f, 4.0f};
    const auto shaded = draw();
    EXPECT_LT(at(shaded, width / 2, height / 2).r, 160);
    EXPECT_GT(at(shaded, 10, 10).r, 240);
}

TEST_F(GlRendererTest, SoftwareGlTakesBlobShadowsAndAShadowMapDarkensWhatLiesUnderABox) {
    // This machine's GL draws in software (the tests run under llvmpipe or on a real GPU).
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (std::string(name ? name : "").find("llvmpipe") != std::string::npos) {
        EXPECT_EQ(renderer->shadow_quality(), engine::ShadowQuality::blobs);
    }
    EXPECT_NE(renderer->shadow_quality(), engine::ShadowQuality::automatic);

    // A white floor seen from straight above, a box floating 4 m over its middle, the sun 60 degrees
    // high toward +X: the box's shadow falls 2.3 m to the right of it, partly where the box's own
    // image does not cover the floor, about 22 pixels right of the middle.
    add_camera({0, 20, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    auto& sun = scene.create_object("Sun");
    sun.transform().local_rotation =
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0));
    sun.add_component<engine::Light>();
    scene.render_settings().ambient = {0.2f, 0.2f, 0.2f, 1};
    add_box({0, -0.5f, 0}, {60, 1, 60}, {1, 1, 1, 1});
    add_box({0, 4, 0}, {3, 0.2f, 3}, {1, 0, 0, 1});
    for (const auto quality : {engine::ShadowQuality::shadow_map, engine::ShadowQuality::blobs}) {
        renderer = std::make_unique<engine::GlRenderer>(quality);
        const auto pixels = draw();
        const int open = at(pixels, width / 2 - 40, height / 2).r;
        const int shaded = at(pixels, width / 2 + 22, height / 2).r;
        if (quality == engine::ShadowQuality::shadow_map) {
            EXPECT_LT(shaded, open - 80) << open << " " << shaded;
        } else {
            EXPECT_GT(shaded, open - 20) << open << " " << shaded;
        }
    }
}

}  // namespace

// Drawn at half size, the view still fills the whole frame, of the screen's shape, while the
// interface over it keeps its own pixels' edges.
TEST_F(GlRendererTest, AtAHalfResolutionScaleTheViewFillsTheFrameUnderAFullSizeInterface) {
    auto& camera = add_camera({0, 0, 0});
    add_light();
    add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    // Where the box's left edge lies along the middle row.
    auto left_edge = [&](const std::vector<std::uint8_t>& pixels) {
        int x = 0;
        while (x < width && !reddish(at(pixels, x, height / 2))) ++x;
        return x;
    };
    const int full_edge = left_edge(draw());
    renderer->set_quality({0.5f, 8});
    const auto pixels = draw();
    EXPECT_NEAR(left_edge(pixels), full_edge, 2);
    EXPECT_TRUE(reddish(at(pixels, width / 2, height / 2)));
    EXPECT_TRUE(near(at(pixels, 0, 0), sky_blue, 6));
    EXPECT_TRUE(near(at(pixels, width - 1, 0), sky_blue, 6));
    // The smaller drawing leaves the camera as the game has it.
    EXPECT_EQ(camera.aspect, 16.0f / 9.0f);

    engine::UiDrawList list;
    list.quads.push_back({{11, 21}, {51, 41}, {1, 1, 0, 1}});
    renderer->draw_ui(list, engine::FontAtlas{});
    const auto with_ui = target->read_pixels();
    EXPECT_TRUE(near(at(with_ui, 11, 21), {1, 1, 0, 1}));
    EXPECT_FALSE(near(at(with_ui, 10, 30), {1, 1, 0, 1}, 60));
}

TEST_F(GlRendererTest, AQualityOutOfRangeIsHeldWithinIt) {
    struct Case {
        engine::DrawQuality asked, kept;
    };
    for (const Case& c : {Case{{7.0f, 40, -1.0f, 0.2f}, {1.0f, 8, 0.0f, 1.0f}}, Case{{0.01f, 0, 2.0f, 3.0f}, {0.25f, 1, 2.0f, 3.0f}},
                          Case{{0.5f, 2, 3.0f}, {0.5f, 2, 3.0f, 1.0f}}}) {
        renderer->set_quality(c.asked);
        EXPECT_EQ(renderer->quality().resolution_scale, c.kept.resolution_scale);
        EXPECT_EQ(renderer->quality().lamps_per_item, c.kept.lamps_per_item);
        EXPECT_EQ(renderer->quality().min_item_pixels, c.kept.min_item_pixels);
        EXPECT_EQ(renderer->quality().detail_reach, c.kept.detail_reach);
    }
}

// At a low setting a thing too small on screen to be more than a speck is not drawn at all.
TEST_F(GlRendererTest, AThingSmallerOnScreenThanTheQualityAllowsIsNotDrawn) {
    add_camera({0, 0, 0});
    add_light();
    add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    // 0.2 m across at 60 m: about a pixel of this 180-pixel-high frame.
    add_box({3, 0, 60}, {0.2f, 0.2f, 0.2f}, {0, 1, 0, 1});
    struct Case {
        float min_pixels;
        int draws;
    };
    for (const Case c : {Case{0.0f, 1 + 2}, Case{0.3f, 1 + 2}, Case{3.0f, 1 + 1}}) {
        renderer->set_quality({1.0f, 8, c.min_pixels});
        EXPECT_TRUE(reddish(at(draw(), width / 2, height / 2))) << c.min_pixels;
        EXPECT_EQ(renderer->draw_calls(), c.draws) << c.min_pixels;
    }
}

// A mesh with a far version is drawn as it is near the camera and as its far version from its
// distance on, which the quality's detail reach pushes further off; an empty far version is
// not drawn at all there.
TEST_F(GlRendererTest, AMeshWithAFarVersionChangesToItFromItsDistanceTimesTheDetailReach) {
    add_camera({0, 0, 0});
    add_light();
    auto& box = add_box({0, 0, 30}, {2, 2, 2}, {1, 1, 1, 1});
    auto& filter = *box.get_component<engine::MeshFilter>();
    engine::MeshData red = engine::make_box({2, 2, 2}), green = red;
    for (engine::Vertex& v : red.vertices) v.color = {1.0f, 0.0f, 0.0f, 1.0f};
    for (engine::Vertex& v : green.vertices) v.color = {0.0f, 1.0f, 0.0f, 1.0f};
    filter.mesh = std::make_shared<engine::MeshData>(std::move(red));
    // The box's edge is 30 - 1.7 m from the camera.
    filter.far_from = 20.0f;
    struct Case {
        float reach;
        bool empty_far;
        bool red, green;
    };
    for (const Case c : {Case{1.0f, false, false, true}, Case{1.5f, false, true, false}, Case{1.0f, true, false, false}}) {
        filter.far_mesh = std::make_shared<engine::MeshData>(c.empty_far ? engine::MeshData{} : green);
        renderer->set_quality({1.0f, 8, 0.0f, c.reach});
        const Rgb centre = at(draw(), width / 2, height / 2);
        EXPECT_EQ(reddish(centre), c.red) << c.reach << " " << c.empty_far;
        EXPECT_EQ(centre.g > 100 && centre.r < 10, c.green) << c.reach << " " << c.empty_far;
    }
    // Once on the GPU, an upload-only filter's far version lets go of its vertices like its mesh.
    filter.upload_only = true;
    filter.far_mesh = std::make_shared<engine::MeshData>(green);
    renderer->set_quality({1.0f, 8, 0.0f, 1.0f});
    const Rgb far = at(draw(), width / 2, height / 2);
    EXPECT_TRUE(far.g > 100 && far.r < 10);
    EXPECT_TRUE(filter.mesh->vertices.empty());
    EXPECT_TRUE(filter.far_mesh->vertices.empty());
    EXPECT_EQ(at(draw(), width / 2, height / 2).g, far.g) << "the stand-ins draw what was uploaded";
}

// A material drawn only at night is left out while the night lights are off, and drawn as
// soon as they come on at all.
TEST_F(GlRendererTest, AMaterialOnlyForTheNightIsNotDrawnWhileTheNightLightsAreOff) {
    add_camera({0, 0, 0});
    add_light();
    auto& pane = add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    pane.get_component<engine::Renderer>()->material()->only_at_night = true;
    for (const float night : {0.0f, 0.01f, 1.0f}) {
        scene.render_settings().night_lights = night;
        EXPECT_EQ(reddish(at(draw(), width / 2, height / 2)), night > 0.0f) << night;
        EXPECT_EQ(renderer->draw_calls(), night > 0.0f ? 2 : 1) << night;
    }
}

// At a low setting a thing is shaded by no more than its nearest lamps, measured to the edge of
// their reach; the others' light is left out on it.
TEST_F(GlRendererTest, AThingIsShadedByNoMoreLampsThanTheQualityAllowsTheNearestFirst) {
    add_camera({0, 30, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    scene.render_settings().ambient = {0.05f, 0.05f, 0.05f, 1};
    add_box({0, -0.5f, 0}, {80, 1, 80}, {1, 1, 1, 1});
    for (float x : {-4.0f, 12.0f}) add_bulb({x, 2, 0}, 5.0f, 3.0f);
    // 5.2 pixels a metre on the floor, +x to the right.
    const int near_x = width / 2 - 21, far_x = width / 2 + 62;
    struct Case {
        int lamps;
        bool far_lit;
    };
    for (const Case c : {Case{8, true}, Case{2, true}, Case{1, false}}) {
        renderer->set_quality({1.0f, c.lamps});
        const auto pixels = draw();
        EXPECT_GT(at(pixels, near_x, height / 2).r, 60) << c.lamps;
        EXPECT_EQ(at(pixels, far_x, height / 2).r > 60, c.far_lit) << c.lamps;
    }
}

// The interface's quads are uploaded only when they change, and what changed is what shows.
TEST_F(GlRendererTest, AMovedUiQuadIsDrawnWhereItNowIsAndAnUnchangedOneStays) {
    add_camera({0, 0, 0});
    engine::UiDrawList list;
    list.quads.push_back({{10, 20}, {50, 40}, {1, 1, 0, 1}});
    const engine::FontAtlas font;
    auto frame = [&] {
        draw();
        renderer->draw_ui(list, font);
        return target->read_pixels();
    };
    EXPECT_TRUE(near(at(frame(), 30, 30), {1, 1, 0, 1}));
    EXPECT_TRUE(near(at(frame(), 30, 30), {1, 1, 0, 1}));
    list.quads.front().min = {100, 20};
    list.quads.front().max = {140, 40};
    const auto moved = frame();
    EXPECT_TRUE(near(at(moved, 120, 30), {1, 1, 0, 1}));
    EXPECT_FALSE(near(at(moved, 30, 30), {1, 1, 0, 1}, 60));
    list.quads.push_back({{200, 100}, {220, 110}, {0, 1, 1, 1}});
    const auto added = frame();
    EXPECT_TRUE(near(at(added, 120, 30), {1, 1, 0, 1}));
    EXPECT_TRUE(near(at(added, 210, 105), {0, 1, 1, 1}));
}

// A GL error is looked for before the frame and after each pass: one left by someone else is
// named as such, once, and the frames after draw as before.
TEST_F(GlRendererTest, AGlErrorLeftBeforeTheFrameIsReportedOnceAsNotTheRenderersOwn) {
    add_camera({0, 0, 0});
    add_light();
    add_box({0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    glEnable(0x1234);
    try {
        renderer->render(scene, width, height);
        ADD_FAILURE() << "no error reported";
    } catch (const engine::GlError& e) {
        EXPECT_NE(std::string(e.what()).find("before the frame"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("invalid enum"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(reddish(at(draw(), width / 2, height / 2)));
}

// Behind the renderer's passes GL's state is as the renderer's header says: no program or
// vertex array bound, the default front face and unpack alignment, the framebuffer bound before.
TEST_F(GlRendererTest, NoPassLeavesItsProgramFrontFaceOrUnpackAlignmentBehind) {
    add_camera({0, 0, 0});
    add_light();
    auto& box = add_box({0, 0, 5}, {2, 2, 2}, {1, 1, 1, 1});
    // A texture made with mipmaps, uploaded with its own unpack alignment.
    box.get_component<engine::Renderer>()->material()->main_texture = engine::texture("soft_spot");
    engine::UiDrawList list;
    list.quads.push_back({{10, 20}, {50, 40}, {1, 1, 0, 1}});
    GLint framebuffer_before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_before);
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        renderer->set_quality({scale, 8});
        renderer->render(scene, width, height);
        renderer->draw_ui(list, engine::FontAtlas{2, 2, {255, 255, 255, 255}, static_cast<int>(scale * 10)});
        GLint program = -1, vertex_array = -1, front = 0, alignment = 0, framebuffer = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array);
        glGetIntegerv(GL_FRONT_FACE, &front);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(program, 0);
        EXPECT_EQ(vertex_array, 0);
        EXPECT_EQ(front, GL_CCW);
        EXPECT_EQ(alignment, 4);
        EXPECT_EQ(framebuffer, framebuffer_before);
    }
}
