#pragma once
/// What the level file's reader and its rules share: the reader that notes each fault with its
/// place, how numbers and places are written in messages, and the bounds both hold values to.
/// Only src/scenes/level_file.cpp and src/scenes/level_rules.cpp include it.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "src/scenes/level_file.hpp"

namespace busline::scenes::level_reading {

using nlohmann::json;

inline constexpr float min_speed = 5.0f;
inline constexpr float max_speed = 110.0f;
/// No coordinate or distance in the file goes further.
inline constexpr double world_reach = 100000.0;

/// A number for a message: whole metres stay whole, others get one decimal.
inline std::string show(double value) {
    std::ostringstream out;
    if (!(std::abs(value) < 1e12))
        out << value;
    else if (std::abs(value - std::round(value)) < 0.05)
        out << std::llround(value);
    else
        out << std::fixed << std::setprecision(1) << value;
    return out.str();
}

inline std::string show(glm::vec2 p) { return "(" + show(p.x) + ", " + show(p.y) + ")"; }

inline std::string key_place(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
}
inline std::string index_place(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

/// Reads typed values out of the parsed document, noting each fault with its place.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    void fault(const std::string& place, const std::string& why) {
        faults_.push_back(file_ + ": " + place + ": " + why);
    }
    bool clean() const { return faults_.empty(); }
    /// The first faults, one a line; a file with a fault repeated a thousand times says so in a
    /// count rather than a thousand lines.
    std::string message() const {
        constexpr std::size_t shown = 10;
        std::string all;
        for (std::size_t i = 0; i < faults_.size() && i < shown; ++i) all += (all.empty() ? "" : "\n") + faults_[i];
        if (faults_.size() > shown)
            all += "\n" + file_ + ": and " + std::to_string(faults_.size() - shown) + " more faults like these";
        return all;
    }

    /// Notes the members of `object` that are not in `known`: a misspelt name would else be dropped.
    void only(const json& object, const std::string& place, std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                fault(key_place(place, it.key()), "unknown field");
    }
    const json* member(const json& object, const std::string& place, const char* key, bool required = true) {
        auto it = object.find(key);
        if (it != object.end()) return &*it;
        if (required) fault(key_place(place, key), "missing");
        return nullptr;
    }
    bool is(bool holds, const json& value, const std::string& place, const char* what) {
        if (!holds) fault(place, std::string("should be ") + what + ", not " + value.type_name());
        return holds;
    }
    bool object(const json& v, const std::string& place) { return is(v.is_object(), v, place, "an object"); }
    bool array(const json& v, const std::string& place) { return is(v.is_array(), v, place, "an array"); }
    /// A number within the world's reach: nothing the file places is 100 km away.
    std::optional<float> number(const json& v, const std::string& place) {
        if (!is(v.is_number(), v, place, "a number")) return std::nullopt;
        const double value = v.get<double>();
        if (!(std::abs(value) <= world_reach)) {
            fault(place, show(value) + " is out of reach (" + show(world_reach) + " at most either way)");
            return std::nullopt;
        }
        return static_cast<float>(value);
    }
    /// A whole number from `low` to `high`.
    std::optional<int> whole(const json& v, const std::string& place, int low, int high) {
        if (!is(v.is_number_integer(), v, place, "a whole number")) return std::nullopt;
        // Above the signed range the number must not be read as a signed one (it would wrap).
        const std::string shown = v.is_number_unsigned() ? std::to_string(v.get<unsigned long long>())
                                                         : std::to_string(v.get<long long>());
        if (!v.is_number_unsigned() || v.get<unsigned long long>() <= static_cast<unsigned long long>(high)) {
            const long long value = v.get<long long>();
            if (value >= low && value <= high) return static_cast<int>(value);
        }
        fault(place, shown + " is not from " + std::to_string(low) + " to " + std::to_string(high));
        return std::nullopt;
    }
    std::optional<std::string> text(const json& v, const std::string& place) {
        if (!is(v.is_string(), v, place, "a string")) return std::nullopt;
        return v.get<std::string>();
    }
    std::optional<float> number_member(const json& object, const std::string& place, const char* key) {
        const json* v = member(object, place, key);
        return v ? number(*v, key_place(place, key)) : std::nullopt;
    }
    std::optional<std::string> text_member(const json& object, const std::string& place, const char* key) {
        const json* v = member(object, place, key);
        return v ? text(*v, key_place(place, key)) : std::nullopt;
    }
    std::optional<glm::vec2> point(const json& v, const std::string& place) {
        if (!array(v, place)) return std::nullopt;
        if (v.size() != 2) {
            fault(place, "should be a point [x, z], not " + std::to_string(v.size()) + " numbers");
            return std::nullopt;
        }
        auto x = number(v[0], index_place(place, 0));
        auto z = number(v[1], index_place(place, 1));
        if (!x || !z) return std::nullopt;
        return glm::vec2(*x, *z);
    }
    /// A list of at least `least` points.
    std::optional<std::vector<glm::vec2>> points(const json& object, const std::string& place, const char* key,
                                                 std::size_t least) {
        const json* v = member(object, place, key);
        const std::string at = key_place(place, key);
        if (!v || !array(*v, at)) return std::nullopt;
        if (v->size() < least) {
            fault(at, "needs at least " + std::to_string(least) + " points, has " + std::to_string(v->size()));
            return std::nullopt;
        }
        std::vector<glm::vec2> out;
        bool ok = true;
        for (std::size_t i = 0; i < v->size(); ++i) {
            auto p = point((*v)[i], index_place(at, i));
            ok = ok && p;
            if (p) out.push_back(*p);
            if (p && out.size() > 1 && glm::distance(out[out.size() - 2], *p) < 0.1f) {
                fault(index_place(at, i), "repeats the point before it");
                ok = false;
            }
        }
        return ok ? std::optional(std::move(out)) : std::nullopt;
    }

private:
    std::string file_;
    std::vector<std::string> faults_;
};

/// Checks a level read without a fault against the rules that make it playable, noting each
/// fault in `r`: what the level's numbers alone cannot say (the route on the roads, the stops
/// along it, the speeds by the zones). `roads` indexes the file's roads.
void check_level(Reader& r, const LevelFile& file, const world::RoadIndex& roads, const Level& level,
                 const std::string& place);

}  // namespace busline::scenes::level_reading
