/*
 * Turns the scene tree into one frame with GLES. A walk over the active objects sorts what it
 * finds into flat lists of items, lamps, blobs and cameras; then, with a shadow map drawn first
 * where wanted, each camera runs its passes over those same lists: opaque, sky, blobs,
 * see-through. The lists are rebuilt per frame, while lamp choice, visibility and batches are
 * rebuilt per view or pass in shared members, so the steps must keep their order. Much GL state
 * also carries over from one pass to the next: program in use, depth mask, culling, active texture
 * unit.
 */
#include "engine/render/scene_pass.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/core.hpp"
#include "engine/render/scene_view.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/gl_checks.hpp"
#include "engine/render/shader_programs.hpp"

namespace engine {
namespace {


/// The shadow map's size in texels, and how far round the middle of the view it reaches, metres.
constexpr int shadow_map_size = 2048;
// The map spans twice this, so one texel covers 140 / 2048, about 0.07 m; a longer reach coarsens
// the shadows unless the map grows with it.
constexpr float shadow_reach = 70.0f;

/// Sky renderers fainter than this are not drawn.
constexpr float min_sky_alpha = 0.05f;

/// Blob shadows float this high over their object's foot, clear of the road's surface.
constexpr float blob_lift = 0.04f;

/// Fog starts and ends this far from the camera, in metres.
constexpr float fog_start = 80.0f;
// Also a culling distance: draw_items drops whatever lies wholly beyond it.
constexpr float fog_end = 600.0f;
/// The sky without a sky material.
constexpr glm::vec3 default_sky{0.45f, 0.65f, 0.9f};

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

/// The six planes bounding what `view_projection` shows, facing inwards and of unit normal.
std::array<glm::vec4, 6> view_planes(const glm::mat4& view_projection) {
    // GLM stores columns, so the transpose makes rows[i] the matrix's i-th row.
    const glm::mat4 rows = glm::transpose(view_projection);
    // A point is in view when -w <= x <= w in clip space, and likewise for y and z. Each bound is
    // a sum or difference of two rows: x >= -w becomes rows[3] + rows[0] giving zero or more.
    std::array<glm::vec4, 6> planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                       rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    // With a unit normal, the dot product plus w is a distance in world units, which `outside` can
    // compare with a radius.
    for (glm::vec4& plane : planes) plane /= glm::length(glm::vec3(plane));
    return planes;
}

/// Where part `part` of `mesh` lies in its indices, of which the GPU holds `index_count`: empty
/// past the last part.
std::pair<std::size_t, std::size_t> part_range(const MeshData& mesh, std::size_t part, std::size_t index_count) {
    // A mesh without a part table counts as a single part covering all its indices.
    if (mesh.parts.empty()) return {0, part == 0 ? index_count : 0};
    if (part >= mesh.parts.size()) return {0, 0};
    // A part runs from its own start to the next one's. With starts {0, 300} and 900 indices, part
    // 0 is 0 to 300 and part 1 is 300 to 900. Clamping keeps a start beyond what the GPU holds
    // from reading past the buffer.
    const std::size_t begin = std::min<std::size_t>(mesh.parts[part], index_count);
    const std::size_t end = part + 1 < mesh.parts.size() ? std::min<std::size_t>(mesh.parts[part + 1], index_count) : index_count;
    // Starts that run backwards give an empty range, so the caller's unsigned subtraction cannot
    // wrap.
    return {begin, std::max(begin, end)};
}

// True when the sphere lies wholly behind one plane. A sphere near a corner of the view can pass
// though nothing of it shows, which costs a draw but loses nothing.
bool outside(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    for (const glm::vec4& plane : planes)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return true;
    return false;
}


}  // namespace

// Needs a current context, and leaves the framebuffer that was bound as it found it. The programs
// and cache are held by reference, so both must outlive the pass.
ScenePass::ScenePass(const ShaderPrograms& programs, GpuCache& cache, ShadowQuality quality)
    : programs_(programs), cache_(cache), shadow_quality_(quality) {
    // Blob shadows keep a one-texel map, so the lit shader's shadow sampler is always complete.
    const int map_size = shadow_quality_ == ShadowQuality::shadow_map ? shadow_map_size : 1;
    glGenTextures(1, &shadow_texture_);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, map_size, map_size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // The default minifying filter wants mipmaps, and this texture has level 0 alone; without this
    // it would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison instead of the depth. GLES 3.0 also needs
    // this mode for a depth texture with linear filtering to be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow_framebuffer_);
    GLint bound = 0;
    // The screen's framebuffer is not number 0 on every platform, so the bound one is read back
    // and restored.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth alone, so colour writes and reads are switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    blob_mesh_ = std::make_shared<const MeshData>(make_plane(1.0f, 1.0f));
    // For the sky's triangle, which is drawn without any vertex attributes.
    glGenVertexArrays(1, &empty_vertex_array_);
    glGenBuffers(1, &instance_buffer_);
}

// The context that made these objects must still be current. Meshes and textures obtained through
// the cache are not touched here.
ScenePass::~ScenePass() {
    glDeleteVertexArrays(1, &empty_vertex_array_);
    glDeleteBuffers(1, &instance_buffer_);
    glDeleteFramebuffers(1, &shadow_framebuffer_);
    glDeleteTextures(1, &shadow_texture_);
}

// Walks depth first, parent before children. An inactive object returns before the recursion, so
// its whole subtree disappears with it. Reads lighting_.night_lights, which `draw` must have set
// beforehand.
void ScenePass::collect(GameObject& object, bool& light_found) {
    if (!object.active_self()) return;
    if (auto* camera = object.get_component<Camera>(); camera && camera->enabled()) cameras_.push_back(camera);
    if (auto* light = object.get_component<Light>(); light && light->enabled()) {
        // A night-only light fades with the night: intensity 2 at night_lights 0.25 gives 0.5.
        const float strength = light->intensity * (light->night_only ? lighting_.night_lights : 1.0f);
        if (light->kind == LightKind::directional) {
            // The first enabled directional light in tree order is the sun; later ones are
            // ignored, even if the first has no strength.
            if (!light_found) {
                light_found = true;
                lighting_.light_direction = glm::normalize(light->direction());
                lighting_.light_color = rgb(light->color) * strength;
            }
        } else if (strength > 0.0f && light->range > 0.0f) {
            // The cone is kept as cosines of half angles. A 60 degree spot has an outer cosine of
            // cos 30 = 0.866 and an inner one of cos 18 = 0.951. Other lamps get -2 and -1, since
            // no cosine falls below -1.
            const float half = glm::radians(std::clamp(light->spot_angle, 1.0f, 179.0f)) * 0.5f;
            const bool spot = light->kind == LightKind::spot;
            // Three vectors hold a whole lamp: position with range, colour with outer cosine,
            // direction with inner cosine. `choose_lamps` and `lamps_reaching` take the range from
            // the first one's w.
            lamps_.push_back({glm::vec4(object.transform().position(), light->range),
                              glm::vec4(rgb(light->color) * strength, spot ? std::cos(half) : -2.0f),
                              glm::vec4(glm::normalize(light->direction()), spot ? std::cos(half * 0.6f) : -1.0f)});
        }
    }
    if (auto* blob = object.get_component<BlobShadow>(); blob && blob->enabled()) {
        const glm::vec3 forward = object.transform().forward();
        // Heading alone is kept, so the blob lies flat however its object tilts. A forward of +Z
        // gives 0 and +X gives a quarter turn.
        const float yaw = std::atan2(forward.x, forward.z);
        // Applied right to left: scaled to size, turned, then moved to the object and lifted.
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), object.transform().position() + glm::vec3(0.0f, blob_lift, 0.0f)) *
                                glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0.0f, 1.0f, 0.0f)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(blob->size.x, 1.0f, blob->size.y));
        blobs_.push_back({model, std::clamp(blob->strength, 0.0f, 1.0f)});
    }
    auto* filter = object.get_component<MeshFilter>();
    auto* renderer = object.get_component<Renderer>();
    const bool drawn = filter && filter->mesh && renderer && renderer->enabled();
    // Null when there is nothing to draw or the cache has no mesh to give; the object is then
    // skipped, but its children are still visited.
    const GpuMesh* uploaded = drawn ? cache_.gpu_mesh(filter->mesh, filter->upload_only) : nullptr;
    if (uploaded && uploaded->index_count > 0) {
        const MeshData& data = *filter->mesh;
        const GpuMesh& gpu = *uploaded;
        const auto index_count = static_cast<std::size_t>(gpu.index_count);
        const GpuMesh* far = filter->far_mesh ? cache_.gpu_mesh(filter->far_mesh, filter->upload_only) : nullptr;
        const glm::mat4 model = object.transform().local_to_world();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(gpu.centre, 1.0f));
        const glm::mat3 m(model);
        // The longest axis scale keeps the sphere round a mesh that is stretched unevenly: radius
        // 2 under a scale of (1, 3, 1) becomes 6.
        const float radius = gpu.radius * std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
        const std::size_t parts = std::max<std::size_t>(data.parts.size(), 1);
        for (std::size_t part = 0; part < parts; ++part) {
            const auto [begin, end] = part_range(data, part, index_count);
            if (end <= begin) continue;
            // With fewer materials than parts the last one is reused: four parts and two materials
            // take materials 0, 1, 1, 1. No materials at all means a default colour and the white
            // texture.
            const Material* material = renderer->materials.empty()
                                           ? nullptr
                                           : renderer->materials[std::min(part, renderer->materials.size() - 1)].get();
            if (material && material->only_at_night && lighting_.night_lights <= 0.0f) continue;
            const Color color = material ? material->color : Color{};
            const unsigned tex =
                material && material->main_texture ? cache_.texture_for(material->main_texture->name) : cache_.white_texture();
            // Either a colour alpha below 1 or the shader's own flag sends the part to the blended
            // list, unless its renderer is a sky, which takes precedence below.
            const bool see_through = color.a < 1.0f || (material && material->shader && material->shader->see_through);
            // The item points at the cache's mesh rather than copying it, so that mesh must stay
            // where it is until the frame is drawn.
            DrawItem item{&gpu, model, {color.r, color.g, color.b, color.a}, tex};
            if (material) {
                item.emission = rgb(material->emission) * (material->glows_at_night ? lighting_.night_lights : 1.0f);
                item.double_sided = material->double_sided;
            }
            item.layers = renderer->layers;
            item.first_index = static_cast<int>(begin);
            item.index_count = static_cast<int>(end - begin);
            // Set even if the far mesh could not be had: `draw_items` then leaves the part out
            // from far_from on, rather than drawing the near mesh there.
            if (filter->far_mesh) {
                item.has_far = true;
                item.far_from = filter->far_from;
                if (far) {
                    const auto [far_begin, far_end] =
                        part_range(*filter->far_mesh, part, static_cast<std::size_t>(far->index_count));
                    item.far_mesh = far;
                    item.far_first_index = static_cast<int>(far_begin);
                    item.far_index_count = static_cast<int>(far_end - far_begin);
                }
            }
            // All parts carry the whole mesh's sphere, so they are culled and measured alike.
            item.world_centre = centre;
            item.world_radius = radius;
            (renderer->sky ? sky_items_ : see_through ? see_through_ : opaque_).push_back(item);
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) collect(object.child(i), light_found);
}

// Draws into whichever framebuffer is bound. The settings must be in lighting_ before the walk,
// which scales lights by night_lights, and the walk must finish before the shadow map and cameras
// use its lists.
void ScenePass::draw(Core& engine, int width, int height, const DrawQuality& quality) {
    stats_ = {};
    lamps_per_item_ = static_cast<std::size_t>(quality.lamps_per_item);
    min_item_pixels_ = quality.min_item_pixels;
    detail_reach_ = quality.detail_reach;
    const float scale = quality.resolution_scale;
    opaque_.clear();
    see_through_.clear();
    sky_items_.clear();
    lamps_.clear();
    blobs_.clear();
    cameras_.clear();

    const RenderSettings& settings = engine.service<RenderSettings>();
    // Reset so that last frame's sun does not linger when no directional light is found.
    lighting_ = {};
    lighting_.ambient = rgb(settings.ambient);
    lighting_.sky = (settings.skybox ? rgb(settings.skybox->color) : default_sky) * rgb(settings.sky_tint);
    // A little more glow than sky: a sky channel of 0.45 with a glow of 1.0 gives 0.45 * 0.45 +
    // 0.55 = 0.7525.
    lighting_.horizon = glm::mix(lighting_.sky, rgb(settings.horizon_glow), 0.55f);
    lighting_.night_lights = std::clamp(settings.night_lights, 0.0f, 1.0f);
    lighting_.ground_occlusion = std::clamp(settings.ground_occlusion, 0.0f, 1.0f);
    bool light_found = false;
    for (std::size_t i = 0; i < engine.root_count(); ++i) collect(engine.root(i), light_found);

    // Whatever no camera covers shows the sky colour rather than last frame's pixels.
    glDisable(GL_SCISSOR_TEST);
    // Clearing obeys the depth mask, so depth writes must be on or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClearColor(lighting_.sky.r, lighting_.sky.g, lighting_.sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Cameras of higher depth draw later, over the earlier ones; equal depths keep their tree
    // order.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // One map serves the whole frame, placed for the camera of lowest depth. This flag stays
    // false, and the lit shader is told so, when blobs are used or there is no camera or sunlight.
    shadow_ready_ = false;
    if (shadow_quality_ == ShadowQuality::shadow_map && !cameras_.empty() && glm::length(lighting_.light_color) > 0.0f)
        draw_shadow_map(*cameras_.front());
    check_gl("in the shadow map's pass");
    for (Camera* camera : cameras_) draw_camera(*camera, width, height, scale);
    // Leaves GL's default winding and no program for whatever draws next; `draw_opaque` set the
    // winding to clockwise.
    glUseProgram(0);
    glFrontFace(GL_CCW);
}

// Draws one view. Lighting comes first because it binds the lit program that `draw_opaque` relies
// on; the sky follows the opaque things so that hidden sky is not shaded, and see-through things
// come last to blend over both.
void ScenePass::draw_camera(Camera& camera, int width, int height, float scale) {
    const ViewRect& r = camera.rect;
    // The aspect is the screen's, whatever share of it the view is drawn at.
    const float full_w = std::round(r.width * static_cast<float>(width)), full_h = std::round(r.height * static_cast<float>(height));
    // An empty view is dropped here, before its height is divided by.
    if (full_w <= 0.0f || full_h <= 0.0f) return;
    // Drawn with that shape; the camera is left as the game has it.
    const float aspect = full_w / full_h;
    const float scaled_width = static_cast<float>(width) * scale, scaled_height = static_cast<float>(height) * scale;
    // Placed in the scaled frame: at width 1920 and scale 0.5, a rect with x 0.5 and width 0.5
    // starts at pixel 480 and is 480 wide.
    const int x = static_cast<int>(std::lround(r.x * scaled_width));
    const int y = static_cast<int>(std::lround(r.y * scaled_height));
    // A very small view still gets one pixel, as rounding could otherwise make it zero.
    const int w = std::max(static_cast<int>(std::lround(r.width * scaled_width)), 1);
    const int h = std::max(static_cast<int>(std::lround(r.height * scaled_height)), 1);

    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The scissor confines this to the view's own rectangle. Colour is kept, so a later camera
    // draws over what earlier ones left.
    glClear(GL_DEPTH_BUFFER_BIT);

    View view;
    view.view = camera.view_matrix();
    view.projection = camera.projection_matrix(aspect);
    view.view_projection = view.projection * view.view;
    view.eye = camera.transform().position();
    view.culling_mask = camera.culling_mask;
    view.far_plane = camera.far_plane;
    // Pixels that one metre covers at one metre's distance. With 1080 rows and a 60 degree field
    // of view: 1080 / (2 * 0.577), about 935. `draw_items` uses it to drop tiny things.
    view.pixels_per_metre = static_cast<float>(h) / (2.0f * std::tan(glm::radians(camera.field_of_view) * 0.5f));

    set_lighting(camera, view);
    draw_opaque(view);
    draw_sky(view);
    if (shadow_quality_ == ShadowQuality::blobs) draw_blobs(view);
    draw_see_through(view);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void ScenePass::set_lighting(const Camera& camera, const View& view) {
    const LitProgram& lit = programs_.lit;
    glUseProgram(lit.id);
    // A copy, so that a plan view's fixed noon does not spill into the next camera, nor into the
    // sky pass, which reads lighting_.
    SceneLighting lighting = lighting_;
    if (camera.plan_view) {
        // Noon's light from high up and a little aside, so that walls still read apart from roofs.
        lighting.light_direction = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
        lighting.light_color = glm::vec3(0.85f);
        lighting.ambient = glm::vec3(0.45f, 0.45f, 0.5f);
    }
    glUniform3fv(lit.light_direction, 1, glm::value_ptr(lighting.light_direction));
    glUniform3fv(lit.light_color, 1, glm::value_ptr(lighting.light_color));
    glUniform3fv(lit.ambient, 1, glm::value_ptr(lighting.ambient));
    glUniform1f(lit.ground_occlusion, lighting.ground_occlusion);
    glUniform3fv(lit.camera_position, 1, glm::value_ptr(view.eye));
    // Far things fade into the horizon, where they stand against the sky; a plan has no haze.
    glUniform3fv(lit.fog_color, 1, glm::value_ptr(lighting.horizon));
    // The plan's fog runs from 6000 to 12000 m.
    if (camera.plan_view) glUniform2f(lit.fog_range, fog_end * 10.0f, fog_end * 20.0f);
    else glUniform2f(lit.fog_range, fog_start, fog_end);
    // The shadow map holds the sun's shadows, not those of a plan's noon.
    glUniform1f(lit.shadowed, shadow_ready_ && !camera.plan_view ? 1.0f : 0.0f);
    glUniformMatrix4fv(lit.shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadow_matrix_));
    // The shadow map sits on unit 1. Unit 0 is made active again because the later texture binds
    // do not choose a unit themselves.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glActiveTexture(GL_TEXTURE0);
    // A limit of zero leaves no lamps chosen, so items in this view get an empty lamp mask.
    choose_lamps(view.eye, camera.lit_by_lamps ? max_lamps : 0);
}

void ScenePass::draw_opaque(const View& view) {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // "Or equal" matters to the sky, which is drawn at exactly the depth buffer's clear value of
    // 1.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside in our left-handed world; the view matrix
    // mirrors Z into GL's right-handed view space, so on screen their fronts turn clockwise.
    glFrontFace(GL_CW);
    // Nearest first, so that what stands behind fails the depth test before it is shaded; of the
    // things round the eye (the ground, the chunk it stands in) the small ones first.
    const glm::vec3 eye = view.eye;
    // Measured to the sphere's near side and never below zero, so everything whose sphere holds
    // the eye ties at 0 and is ordered by size.
    for (DrawItem& item : opaque_) item.distance = std::max(glm::distance(eye, item.world_centre) - item.world_radius, 0.0f);
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.world_radius < b.world_radius;
    });
    draw_items(opaque_, view, true);
}

void ScenePass::draw_sky(const View& view) {
    // Moved to the far plane, behind everything, and shaded only where the depth buffer still
    // holds its clear value.
    glDepthMask(GL_FALSE);
    // Collapses all depths to 1, which passes the test just where nothing nearer has been drawn.
    glDepthRangef(1.0f, 1.0f);
    glDisable(GL_CULL_FACE);
    const SkyProgram& sky = programs_.sky;
    glUseProgram(sky.id);
    // Dropping the view's translation leaves the turn alone, so the sky does not shift as the
    // camera moves. The inverse leads from the screen back to directions.
    const glm::mat4 turn_only = view.projection * glm::mat4(glm::mat3(view.view));
    glUniformMatrix4fv(sky.inverse_view_projection, 1, GL_FALSE, glm::value_ptr(glm::inverse(turn_only)));
    glUniform3fv(sky.sky, 1, glm::value_ptr(lighting_.sky));
    glUniform3fv(sky.horizon, 1, glm::value_ptr(lighting_.horizon));
    glUniform3fv(sky.sun_direction, 1, glm::value_ptr(lighting_.light_direction));
    glUniform3fv(sky.sun_color, 1, glm::value_ptr(lighting_.light_color));
    glBindVertexArray(empty_vertex_array_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    // Drawn here because these items need the same state: far-plane depth, no depth writes, no
    // culling. The lines after it restore that state for the blobs and see-through things.
    draw_sky_items(view);
    glDepthRangef(0.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void ScenePass::draw_see_through(const View& view) {
    // The sky and blobs switched programs. Uniforms belong to their program, so what
    // `set_lighting` sent is still in place.
    glUseProgram(programs_.lit.id);
    const glm::vec3 eye = view.eye;
    for (DrawItem& item : see_through_) item.distance = glm::distance(eye, item.world_centre);
    // Farthest first, since blending is right only over what already lies behind.
    std::stable_sort(see_through_.begin(), see_through_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Still tested against the opaque depths, but not written, so one see-through thing does not
    // cut out another.
    glDepthMask(GL_FALSE);
    draw_items(see_through_, view, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Filters the items for this view, groups them and draws them. The lit program must be in use and
// its lamps chosen. When `batched` is false the given order is kept, which blending depends on.
void ScenePass::draw_items(const std::vector<DrawItem>& items, const View& view, bool batched) {
    const std::array<glm::vec4, 6> planes = view_planes(view.view_projection);
    const LitProgram& lit = programs_.lit;
    glUniformMatrix4fv(lit.view_projection, 1, GL_FALSE, glm::value_ptr(view.view_projection));
    visible_.clear();
    keys_.clear();
    far_items_.clear();
    // Reserved whole, so that what visible_ points to stays put.
    far_items_.reserve(items.size());
    for (const DrawItem& item : items) {
        if (!(item.layers & view.culling_mask) || outside(planes, item.world_centre, item.world_radius)) continue;
        // Wholly past the end of the fog it would be drawn in the fog's colour alone.
        const float distance = glm::distance(view.eye, item.world_centre);
        if (distance - item.world_radius > fog_end) continue;
        // Drops what would look smaller than min_item_pixels_ across, written without a division.
        // At 935 pixels per metre, a radius of 0.5 m at 200 m is about 4.7 pixels. Taking the
        // larger of distance and radius keeps the comparison sensible close to the eye.
        if (2.0f * item.world_radius * view.pixels_per_metre < min_item_pixels_ * std::max(distance, item.world_radius))
            continue;
        const DrawItem* drawn = &item;
        // Measured to the near side: a far_from of 100 with detail_reach_ 0.5 switches at 50 m.
        // Without a usable far part the item is not drawn from there on.
        if (item.has_far && distance - item.world_radius >= item.far_from * detail_reach_) {
            if (!item.far_mesh || item.far_index_count == 0) continue;
            // A changed copy, since the item itself must keep its near range for other cameras.
            DrawItem& far = far_items_.emplace_back(item);
            far.mesh = item.far_mesh;
            far.first_index = item.far_first_index;
            far.index_count = item.far_index_count;
            drawn = &far;
        }
        // visible_ and keys_ grow in step, so one index serves both.
        visible_.push_back(drawn);
        // The key holds what a batch shares, including its lamps; the placement is left out,
        // because that is what varies between instances.
        keys_.push_back({drawn->mesh, drawn->first_index, drawn->index_count, drawn->texture, lamps_reaching(*drawn),
                         drawn->color, drawn->emission, drawn->double_sided});
    }
    // Else one by one, in the order given (back to front, for what is see-through).
    if (batched)
        batches_.group(keys_);
    else
        batches_.one_each(keys_.size());
    // Must follow the grouping and precede the loop below, which draws from the buffer filled here
    // in the same batch order.
    fill_instances();

    // What the program holds from the batch before, so that only what changes is set: the parts
    // of one object share its placement, and many things share a colour and a texture.
    const BatchKey* last = nullptr;
    const DrawItem* placed = nullptr;
    for (const DrawBatch& batch : batches_.batches()) {
        // A batch covers a run of `order`, whose entries index keys_ and visible_. Its first entry
        // speaks for the batch's shared state.
        const std::uint32_t first = batches_.order()[batch.first];
        const BatchKey& key = keys_[first];
        const DrawItem& item = *visible_[first];
        if (!last || key.color != last->color) glUniform4fv(lit.color, 1, glm::value_ptr(key.color));
        if (!last || key.emission != last->emission) glUniform3fv(lit.emission, 1, glm::value_ptr(key.emission));
        if (!last || key.texture != last->texture) glBindTexture(GL_TEXTURE_2D, key.texture);
        if (!last || key.double_sided != last->double_sided) {
            if (key.double_sided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
        }
        use_lamps(key.lamps);
        last = &key;
        if (batch.count == 1) {
            if (!placed || item.model != placed->model) place(item.model);
            placed = &item;
            submit(item);
        } else {
            submit_instances(item, batch);
        }
    }
    // The passes after draw with back faces culled.
    if (last && last->double_sided) glEnable(GL_CULL_FACE);
}

// Sets the placement as constant vertex attributes, which apply while those arrays are disabled.
// Thus the shader reads the same inputs for single and instanced draws. A matrix takes one
// location per column.
void ScenePass::place(const glm::mat4& model) {
    // The inverse transpose keeps normals at right angles to their surfaces under uneven scaling.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(model)));
    for (unsigned i = 0; i < 4; ++i) glVertexAttrib4fv(lit_model_attribute + i, glm::value_ptr(model[static_cast<int>(i)]));
    for (unsigned i = 0; i < 3; ++i)
        glVertexAttrib3fv(lit_normal_attribute + i, glm::value_ptr(normal_matrix[static_cast<int>(i)]));
}

// Packs the placements of all batches of two or more into one buffer, 16 floats of model and 9 of
// normal matrix each, a layout instance_floats must match. Batches of one are skipped, as `place`
// handles them.
void ScenePass::fill_instances() {
    instances_.clear();
    for (const DrawBatch& batch : batches_.batches()) {
        if (batch.count == 1) continue;
        for (std::size_t i = 0; i < batch.count; ++i) {
            const glm::mat4& model = visible_[batches_.order()[batch.first + i]]->model;
            const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(model)));
            const float* m = glm::value_ptr(model);
            const float* n = glm::value_ptr(normal_matrix);
            instances_.insert(instances_.end(), m, m + 16);
            instances_.insert(instances_.end(), n, n + 9);
        }
    }
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    // Giving the buffer new storage lets the driver keep the old contents for draws still under
    // way.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
                 GL_STREAM_DRAW);
    next_instance_ = 0;
}

// Must be called in the order `fill_instances` packed, since next_instance_ marks where this batch
// begins: after batches of 3, 1 and 2, the last starts at instance 3, the single one having taken
// no room.
void ScenePass::submit_instances(const DrawItem& item, const DrawBatch& batch) {
    constexpr GLsizei stride = instance_floats * sizeof(float);
    // Bound first, as the attribute settings below are recorded in the mesh's vertex array, along
    // with the buffer each one reads.
    glBindVertexArray(item.mesh->vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    // GLES 3.0 has no base instance for a draw, so the batch's start goes into the attribute
    // offsets.
    const std::size_t base = next_instance_ * instance_floats * sizeof(float);
    for (unsigned i = 0; i < 7; ++i) {
        const unsigned location = i < 4 ? lit_model_attribute + i : lit_normal_attribute + (i - 4);
        // Four columns of four floats, then three of three: for i = 5 the offset is 16 + 3 = 19
        // floats, or 76 bytes, past the base.
        const std::size_t offset = base + (i < 4 ? i * 4 : 16 + (i - 4) * 3) * sizeof(float);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, i < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        // Steps once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
    const bool narrow = item.mesh->short_indices;
    glDrawElementsInstanced(GL_TRIANGLES, item.index_count, narrow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<std::size_t>(item.first_index) *
                                                          (narrow ? sizeof(std::uint16_t) : sizeof(std::uint32_t))),
                            static_cast<GLsizei>(batch.count));
    // The mesh's other draws take their placement as one value again.
    for (unsigned i = 0; i < 7; ++i) glDisableVertexAttribArray(i < 4 ? lit_model_attribute + i : lit_normal_attribute + (i - 4));
    next_instance_ += batch.count;
    ++stats_.draw_calls;
    stats_.triangles += static_cast<long>(item.index_count / 3) * static_cast<long>(batch.count);
}

// Draws the opaque items' depths as the sun sees them and leaves shadow_matrix_ for
// `set_lighting`. The viewport is left at the map's size; `draw_camera` sets its own.
void ScenePass::draw_shadow_map(Camera& camera) {
    // Round the ground some way ahead of the camera, where the eye looks.
    const Transform& from = camera.transform();
    // 35 m ahead of the camera, then held at height zero so that the camera's own height does not
    // move the map.
    glm::vec3 middle = from.position() + from.forward() * (shadow_reach * 0.5f);
    middle.y = 0.0f;
    const glm::vec3 sun = glm::normalize(lighting_.light_direction);
    // lookAt breaks down when the up vector is parallel to the view direction, so a sun almost
    // overhead takes Z instead.
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The eye stands 140 m towards the sun and the depth range is 280 m, which puts the middle
    // halfway through it.
    const glm::mat4 view = glm::lookAt(middle - sun * (shadow_reach * 2.0f), middle, up);
    const glm::mat4 projection = glm::ortho(-shadow_reach, shadow_reach, -shadow_reach, shadow_reach, 0.0f, shadow_reach * 4.0f);
    shadow_matrix_ = projection * view;

    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    glViewport(0, 0, shadow_map_size, shadow_map_size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both faces are drawn, so a one-sided surface casts a shadow whichever way it faces the sun.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, so that lit surfaces do not shadow themselves
    // through rounding.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(programs_.depth.id);
    glUniformMatrix4fv(programs_.depth.view_projection, 1, GL_FALSE, glm::value_ptr(shadow_matrix_));
    const GLint model_at = programs_.depth.model;
    // Planes of the sun's box, not of the camera: something off screen can still throw its shadow
    // into view.
    const std::array<glm::vec4, 6> planes = view_planes(shadow_matrix_);
    for (const DrawItem& item : opaque_) {
        // What this camera does not draw casts no shadow in its view either.
        if (!(item.layers & camera.culling_mask) || outside(planes, item.world_centre, item.world_radius)) continue;
        glUniformMatrix4fv(model_at, 1, GL_FALSE, glm::value_ptr(item.model));
        submit(item);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    shadow_ready_ = true;
}

// Moves the chosen lamps to the front of lamps_. Their indices are the bits of the lamp masks, so
// the list must not be reordered until the view's items are drawn.
void ScenePass::choose_lamps(glm::vec3 eye, std::size_t most) {
    // The nearest first, measured to the edge of their reach: a far lamp of long reach still counts.
    for (Lamp& lamp : lamps_) lamp.distance = glm::distance(eye, glm::vec3(lamp.position_range)) - lamp.position_range.w;
    chosen_lamps_ = std::min(lamps_.size(), most);
    std::partial_sort(lamps_.begin(), lamps_.begin() + static_cast<std::ptrdiff_t>(chosen_lamps_), lamps_.end(),
                      [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
    // A mask no item yields, so the next `use_lamps` is sure to send its lamps. This and the
    // shifts by lamp index need max_lamps to stay below 32.
    lamps_in_use_ = ~0u;
}

unsigned ScenePass::lamps_reaching(const DrawItem& item) const {
    // Each pixel pays for every lamp it is given, so an item gets only the chosen lamps whose
    // reach touches it; the others add nothing there. At most lamps_per_item_ of them, the
    // nearest, measured to the edge of their reach.
    std::array<std::pair<float, std::size_t>, max_lamps> near{};
    std::size_t found = 0;
    for (std::size_t i = 0; i < chosen_lamps_; ++i) {
        const glm::vec4& lamp = lamps_[i].position_range;
        // Below zero when the two spheres overlap: 12 m apart with a lamp range of 8, an item of
        // radius 3 gives 1 and is not reached, one of radius 5 gives -1 and is.
        const float gap = glm::distance(glm::vec3(lamp), item.world_centre) - lamp.w - item.world_radius;
        if (gap < 0.0f) near[found++] = {gap, i};
    }
    if (found > lamps_per_item_) {
        std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(lamps_per_item_),
                          near.begin() + static_cast<std::ptrdiff_t>(found));
        found = lamps_per_item_;
    }
    // Lamps 0 and 3 give 1 + 8 = 9. A mask forgets the order by distance, so items reached by the
    // same lamps compare equal in their batch keys.
    unsigned reaching = 0;
    for (std::size_t i = 0; i < found; ++i) reaching |= 1u << near[i].second;
    return reaching;
}

// Sends the lamps of a mask to the lit program, which must be in use, and does nothing if that
// mask was sent last.
void ScenePass::use_lamps(unsigned reaching) {
    if (reaching == lamps_in_use_) return;
    lamps_in_use_ = reaching;
    // Packed without gaps for the shader's loop: mask 9 puts lamps 0 and 3 in slots 0 and 1.
    std::array<glm::vec4, max_lamps> position{}, color{}, direction{};
    GLint count = 0;
    for (std::size_t i = 0; i < chosen_lamps_; ++i) {
        if (!(reaching & (1u << i))) continue;
        position[count] = lamps_[i].position_range;
        color[count] = lamps_[i].color_cone;
        direction[count] = lamps_[i].direction_inner;
        ++count;
    }
    const LitProgram& lit = programs_.lit;
    glUniform1i(lit.lamp_count, count);
    // Only the lamps the shader reads: the loop stops at the count.
    if (count == 0) return;
    glUniform4fv(lit.lamp_position, count, glm::value_ptr(position[0]));
    glUniform4fv(lit.lamp_color, count, glm::value_ptr(color[0]));
    glUniform4fv(lit.lamp_direction, count, glm::value_ptr(direction[0]));
}

// Leaves the plain program in use. Depth and culling are those `draw_sky` has set.
void ScenePass::draw_sky_items(const View& view) {
    if (sky_items_.empty()) return;
    const PlainProgram& plain = programs_.plain;
    glUseProgram(plain.id);
    glUniformMatrix4fv(plain.view_projection, 1, GL_FALSE, glm::value_ptr(view.view_projection));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Well inside the far plane, wherever the camera stands.
    const float radius = view.far_plane * 0.8f;
    for (const DrawItem& item : sky_items_) {
        // Too faint to show against the sky, and a whole sky of blending to pay for.
        if (item.color.a < min_sky_alpha) continue;
        glm::mat3 turn(item.model);
        // Only the item's turn survives: each axis is brought to the same length, so its own scale
        // and position play no part. Centring it on the eye then keeps it from being approached.
        for (int i = 0; i < 3; ++i) turn[i] = glm::normalize(turn[i]) * radius;
        glm::mat4 model(turn);
        model[3] = glm::vec4(view.eye, 1.0f);
        glUniformMatrix4fv(plain.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniform4fv(plain.color, 1, glm::value_ptr(item.color));
        glUniform1f(plain.alpha_only, cache_.alpha_only(item.texture) ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        submit(item);
    }
    glDisable(GL_BLEND);
}

// Lays the dark spots over the opaque scene. They are tested against its depth, so nearer things
// cover them, but write none of their own.
void ScenePass::draw_blobs(const View& view) {
    if (blobs_.empty()) return;
    const GpuMesh& quad = cache_.upload(blob_mesh_);
    const std::array<glm::vec4, 6> planes = view_planes(view.view_projection);
    const PlainProgram& plain = programs_.plain;
    glUseProgram(plain.id);
    glUniformMatrix4fv(plain.view_projection, 1, GL_FALSE, glm::value_ptr(view.view_projection));
    const unsigned spot = cache_.texture_for("soft_spot");
    glUniform1f(plain.alpha_only, cache_.alpha_only(spot) ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, spot);
    glBindVertexArray(quad.vertex_array);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Blob& blob : blobs_) {
        const glm::vec3 centre(blob.model[3]);
        // The radius is the sum of both axis lengths, a generous bound: a 2 by 4 blob is tested
        // with 6, though its diagonal is about 4.5.
        if (outside(planes, centre, glm::length(glm::vec3(blob.model[0])) + glm::length(glm::vec3(blob.model[2])))) continue;
        glUniformMatrix4fv(plain.model, 1, GL_FALSE, glm::value_ptr(blob.model));
        // Black, with the strength as alpha: the blend darkens what is underneath.
        glUniform4f(plain.color, 0.0f, 0.0f, 0.0f, blob.strength);
        glDrawElements(GL_TRIANGLES, quad.index_count, quad.short_indices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
        ++stats_.draw_calls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one index range with whatever program, texture and placement the caller has set, and
// leaves the mesh's vertex array bound. The start is given in bytes: index 300 is byte 600 with
// 16-bit indices and 1200 with 32-bit ones.
void ScenePass::submit(const DrawItem& item) {
    glBindVertexArray(item.mesh->vertex_array);
    const bool narrow = item.mesh->short_indices;
    glDrawElements(GL_TRIANGLES, item.index_count, narrow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(item.first_index) *
                                                 (narrow ? sizeof(std::uint16_t) : sizeof(std::uint32_t))));
    ++stats_.draw_calls;
    stats_.triangles += item.index_count / 3;
}

}  // namespace engine
