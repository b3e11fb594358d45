/*
 * Reduces transforms and components to plain numbers and names that expectations can compare. The
 * angle functions fold their result so that equal directions compare as equal however they are
 * written, and the class name comes from the object's run-time type.
 */
#include "apps/sim/measures.hpp"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/euler_angles.hpp"

namespace busline::sim {

double heading_of(const engine::Transform& transform) { return engine::euler_angles(transform.rotation()).y; }

double headings_apart(double a, double b) {
    // 725 and 0 leave 5 after whole turns are dropped; 359 and 1 leave 358, folded to 2 below.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

double angle_between(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the min below
    // keeps rounding above 1 from making acos return NaN.
    const double cosine = std::fabs(double(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0 * std::acos(std::min(cosine, 1.0)));
}

std::string class_name(const engine::Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, so the result must go back through free, not delete.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                           std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

}  // namespace busline::sim
