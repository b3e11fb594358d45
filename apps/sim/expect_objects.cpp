// Expectations on objects in the world: where they stand and how they turn, their components,
// materials and lights, the sky and animation parameters.

#include <cmath>
#include <functional>
#include <optional>

#include "apps/sim/measures.hpp"
#include "apps/sim/steps.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/euler_angles.hpp"
#include "engine/render/scene_view.hpp"

namespace busline::sim {

namespace {

void expect_position(Run& r, const Args& a) {
    auto* o = r.object(a[0]);
    if (!o) return;
    const glm::dvec3 want{number(a[1]), number(a[2]), number(a[3])};
    const glm::vec3 at = o->transform().position();
    // The straight-line distance over all three axes is held against the tolerance, not each axis
    // alone. Being 3 m off on one axis and 4 m on another makes 5 m, which passes within 5 and
    // fails within 4.
    const double off = glm::distance(glm::dvec3(at), want);
    r.expect(off <= number(a[4]), "expected '" + a[0] + "' at " + a[1] + " " + a[2] + " " + a[3] + " within " + a[4] +
                                      ", got " + vector_text(at) + " (" + number_text(off) + " m away)");
}

void expect_heading(Run& r, const Args& a) {
    auto* o = r.object(a[0]);
    if (!o) return;
    const double heading = heading_of(o->transform());
    // A plain subtraction would put headings of 359 and 1 degrees 358 apart, so the gap is left to
    // headings_apart. A gap equal to the tolerance passes.
    r.expect(headings_apart(heading, number(a[1])) <= number(a[2]),
             "expected '" + a[0] + "' heading " + a[1] + " within " + a[2] + ", got " + number_text(heading));
}

void expect_rotation(Run& r, const Args& a) {
    auto* o = r.object(a[0]);
    if (!o) return;
    // The wanted angles become a quaternion because different sets of three angles can describe
    // the same turn; comparing angle by angle would fail some rotations that are equal.
    const glm::quat want = engine::euler_rotation(
        glm::vec3(float(number(a[1])), float(number(a[2])), float(number(a[3]))));
    // This is the rotation relative to the parent, so turning a parent does not change the
    // outcome.
    const glm::quat& is = o->transform().local_rotation;
    const double apart = angle_between(is, want);
    // The single angle between the two rotations decides. The three angles read back from the
    // quaternion serve the message only, and may differ from the wanted ones even when the
    // rotations agree.
    r.expect(apart <= number(a[4]), "expected '" + a[0] + "' turned " + a[1] + " " + a[2] + " " + a[3] + " within " +
                                        a[4] + ", got " + vector_text(engine::euler_angles(is)) + " (" +
                                        number_text(apart) + " degrees apart)");
}

/// The first component on OBJECT whose class is named `name`; a miss names the classes there.
engine::Component* component_named(Run& r, const std::string& object_name, const std::string& name) {
    auto* o = r.object(object_name);
    if (!o) return nullptr;
    // Collected while searching, so that a miss can tell the scenario's writer which names would
    // have worked.
    std::string classes;
    for (std::size_t i = 0; i < o->component_count(); ++i) {
        // The name must match in full, and the first match wins: a second component of the same
        // class on the object cannot be reached by this step.
        if (class_name(o->component(i)) == name) return &o->component(i);
        classes += (classes.empty() ? "" : ", ") + class_name(o->component(i));
    }
    r.fail("'" + object_name + "' has no " + name + " (it has " + (classes.empty() ? "none" : classes) + ")");
    return nullptr;
}

void expect_enabled(Run& r, const Args& a) {
    // A null result has already been reported by component_named, so nothing more is recorded
    // here.
    if (auto* c = component_named(r, a[0], a[1]))
        r.expect(c->enabled(), "expected the " + a[1] + " of '" + a[0] + "' enabled, but it is disabled");
}

void expect_disabled(Run& r, const Args& a) {
    // A component that is absent does not pass as disabled: component_named fails the step
    // instead.
    if (auto* c = component_named(r, a[0], a[1]))
        r.expect(!c->enabled(), "expected the " + a[1] + " of '" + a[0] + "' disabled, but it is enabled");
}

/// The materials to look at: entry `index` of the renderer on OBJECT, or all of them.
std::vector<engine::Material*> materials(Run& r, const std::string& object_name, std::optional<int> index) {
    auto* renderer = r.component<engine::Renderer>(object_name, "renderer");
    if (!renderer) return {};
    // The cast turns a negative index into a huge number, so -1 is refused here along with indices
    // past the end. With 3 materials, 0 to 2 are accepted.
    if (index && std::size_t(*index) >= renderer->materials.size()) {
        r.fail("'" + object_name + "' has " + std::to_string(renderer->materials.size()) + " materials, no entry " +
                 std::to_string(*index));
        return {};
    }
    // These pointers are borrowed from the renderer's own list and must not be kept beyond the
    // check.
    std::vector<engine::Material*> chosen;
    // Empty slots are skipped. An index that names an empty slot is in range but chooses nothing,
    // and so ends in the failure below.
    for (std::size_t i = 0; i < renderer->materials.size(); ++i)
        if ((!index || std::size_t(*index) == i) && renderer->materials[i])
            chosen.push_back(renderer->materials[i].get());
    // Callers return silently on an empty list, so a list that comes out empty has to be reported
    // here.
    if (chosen.empty()) r.fail("'" + object_name + "' has no material");
    return chosen;
}

// Names the subject of a failure message: one numbered entry, or "a material" when any of them
// would have done.
std::string which(const std::string& object_name, std::optional<int> index) {
    return index ? "material " + std::to_string(*index) + " of '" + object_name + "'"
                 : "a material of '" + object_name + "'";
}

/// Holds when one of the materials chosen reads `want`; a miss lists what they read.
void expect_material_reads(Run& r, const std::string& object_name, std::optional<int> index, const std::string& what,
                           const std::function<std::string(const engine::Material&)>& read,
                           const std::string& want) {
    const auto chosen = materials(r, object_name, index);
    if (chosen.empty()) return;
    std::string got;
    for (const auto* m : chosen) {
        const std::string value = read(*m);
        // The first match settles the step with one passing verdict. With materials "Body" and
        // "Glass", wanting "Glass" passes at the second, while wanting "Roof" falls through and
        // lists both.
        if (value == want) return r.expect(true, "");
        got += (got.empty() ? "\"" : ", \"") + value + "\"";
    }
    r.expect(false, "expected " + which(object_name, index) + " to " + what + " \"" + want + "\", got " + got);
}

std::string material_name(const engine::Material& m) { return m.name; }
// A material without a shader reads as "none", so a step can ask for exactly that.
std::string shader_name(const engine::Material& m) { return m.shader ? m.shader->name : "none"; }

// These four steps differ in two choices only: whether one entry or all are looked at, and whether
// the material's name or its shader's is read. The indexed forms take the wanted name one argument
// later.
void expect_material(Run& r, const Args& a) { expect_material_reads(r, a[0], std::nullopt, "be", material_name, a[1]); }
void expect_material_at(Run& r, const Args& a) { expect_material_reads(r, a[0], whole(a[1]), "be", material_name, a[2]); }
void expect_shader(Run& r, const Args& a) { expect_material_reads(r, a[0], std::nullopt, "use the shader", shader_name, a[1]); }
void expect_shader_at(Run& r, const Args& a) { expect_material_reads(r, a[0], whole(a[1]), "use the shader", shader_name, a[2]); }

// Expects `rgba` to hold five texts: red, green, blue, alpha and then the tolerance.
void expect_colour_of(Run& r, const std::string& object_name, std::optional<int> index, const Args& rgba) {
    const auto chosen = materials(r, object_name, index);
    if (chosen.empty()) return;
    const double tolerance = number(rgba[4]);
    std::string got;
    for (const auto* m : chosen) {
        const auto& c = m->color;
        // All four channels must be close enough in the same material; a red from one and a green
        // from another do not add up to a match. Wanting 0.5 within 0.1, a channel of 0.45 passes
        // and one of 0.3 does not.
        if (std::fabs(c.r - number(rgba[0])) <= tolerance && std::fabs(c.g - number(rgba[1])) <= tolerance &&
            std::fabs(c.b - number(rgba[2])) <= tolerance && std::fabs(c.a - number(rgba[3])) <= tolerance)
            return r.expect(true, "");
        got += (got.empty() ? "" : ", ") + colour_text(c);
    }
    r.expect(false, "expected " + which(object_name, index) + " coloured " + rgba[0] + " " + rgba[1] + " " + rgba[2] +
                        " " + rgba[3] + " within " + rgba[4] + ", got " + got);
}

// Drops the object's name, so that red stands at index 0 as expect_colour_of needs it.
void expect_colour(Run& r, const Args& a) { expect_colour_of(r, a[0], std::nullopt, Args(a.begin() + 1, a.end())); }
// Here both the object's name and the entry's index are dropped, for the same reason.
void expect_colour_at(Run& r, const Args& a) { expect_colour_of(r, a[0], whole(a[1]), Args(a.begin() + 2, a.end())); }

void expect_light(Run& r, const Args& a) {
    // The tolerance is inclusive and applies both ways, so a light too bright fails just as one
    // too dim does.
    if (auto* l = r.component<engine::Light>(a[0], "light"))
        r.expect(std::fabs(l->intensity - number(a[1])) <= number(a[2]),
                 "expected the light of '" + a[0] + "' at intensity " + a[1] + " within " + a[2] + ", got " +
                     number_text(l->intensity));
}

void expect_sky(Run& r, const Args& a) {
    if (!r.running()) return;
    const auto& sky = r.engine->render_settings().skybox;
    // The null test comes first, as a level may have no sky; that fails the step and is reported
    // as "none".
    r.expect(sky && sky->name == a[0],
             "expected the sky \"" + a[0] + "\", got " + (sky ? "\"" + sky->name + "\"" : std::string("none")));
}

void expect_parameter(Run& r, const Args& a) {
    // Any word but "true" would count as false here; the step's pattern offers just these two.
    if (auto* anim = r.component<engine::Animator>(a[0], "animation state machine"))
        r.expect(anim->get_bool(a[1]) == (a[2] == "true"), "expected the parameter \"" + a[1] + "\" of '" + a[0] +
                                                               "' " + a[2] + ", got " +
                                                               (anim->get_bool(a[1]) ? "true" : "false"));
}

}  // namespace

// Placeholders and alternatives such as true|false arrive in Args in the order written, while
// fixed words such as "within" are left out. Changing a row's placeholders therefore shifts the
// indices its function reads.
StepRows object_expectations() {
    return {
        {"expect position <object> <metres> <metres> <metres> within <tolerance>", expect_position},
        {"expect heading <object> <degrees> within <tolerance>", expect_heading},
        {"expect rotation <object> <degrees> <degrees> <degrees> within <tolerance>", expect_rotation},
        {"expect enabled <object> <component>", expect_enabled},
        {"expect disabled <object> <component>", expect_disabled},
        {"expect material <object> <name>", expect_material},
        {"expect material <object> <n> <name>", expect_material_at},
        {"expect shader <object> <name>", expect_shader},
        {"expect shader <object> <n> <name>", expect_shader_at},
        {"expect colour <object> <share> <share> <share> <share> within <tolerance>", expect_colour},
        {"expect colour <object> <n> <share> <share> <share> <share> within <tolerance>", expect_colour_at},
        {"expect light <object> <intensity> within <tolerance>", expect_light},
        {"expect sky <name>", expect_sky},
        {"expect parameter <object> <name> true|false", expect_parameter},
    };
}

}  // namespace busline::sim
