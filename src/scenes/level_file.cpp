/*
 * Turns the JSON text of the levels file into one LevelFile, or into one message that lists what
 * is wrong with it. The parsed document goes down through the small read functions, which share a
 * Reader: they note a fault there and carry on, so one load can report several faults. Once every
 * value has been read without a fault, the roads are indexed and each level is checked against
 * them. A LevelFile is handed out only if both passes leave the Reader without faults, so a partly
 * filled one never gets past this code. The rest picks the default path, keeps the last default
 * load in memory and works out where the bus starts.
 */
#include "src/scenes/level_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/install_paths.hpp"
#include "src/gameplay/level_table.hpp"
#include "src/scenes/level_reader.hpp"

#ifndef BUSLINE_ASSETS_DIR
#error "BUSLINE_ASSETS_DIR must name the source tree's assets folder"
#endif

namespace busline::scenes {

using namespace level_reading;

namespace {

// Both counts are exact: a file with fewer or more entries is refused. level_count is also the
// highest number a level may give itself.
constexpr std::size_t spawn_count = 15;
constexpr std::size_t level_count = 20;
constexpr int max_cars = 8;

// Looks up position and yaw before giving up on either, so a file that lacks both hears about both
// at once.
std::optional<Placement> read_placement(Reader& r, const json& v, const std::string& place) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place, {"position", "yaw"});
    const json* position = r.member(v, place, "position");
    auto yaw = r.number_member(v, place, "yaw");
    if (!position) return std::nullopt;
    const std::string at = key_place(place, "position");
    if (!r.array(*position, at)) return std::nullopt;
    if (position->size() != 3) {
        r.fault(at, "should be [x, y, z], not " + std::to_string(position->size()) + " numbers");
        return std::nullopt;
    }
    glm::vec3 p{0.0f};
    // Starts false when yaw could not be read, yet the loop still runs, so bad coordinates are
    // reported along with it.
    bool ok = static_cast<bool>(yaw);
    for (int i = 0; i < 3; ++i) {
        auto c = r.number((*position)[i], index_place(at, i));
        ok = ok && c;
        if (c) p[i] = *c;
    }
    if (!ok) return std::nullopt;
    if (p.y != 0.0f) {
        r.fault(index_place(at, 1), "the ground is flat at y = 0, not " + show(p.y));
        return std::nullopt;
    }
    return Placement{p, *yaw};
}

// An empty name or a width out of range is noted but the road is still returned. The noted fault
// alone makes the load fail, and meanwhile the name can still be compared with the other roads.
std::optional<Road> read_road(Reader& r, const json& v, const std::string& place) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place, {"name", "width", "points"});
    auto name = r.text_member(v, place, "name");
    auto width = r.number_member(v, place, "width");
    auto points = r.points(v, place, "points", 2);
    if (name && name->empty()) r.fault(key_place(place, "name"), "is empty");
    // The range leaves out 0 and includes 50: a width of 50 passes, 0 and 50.1 do not.
    if (width && !(*width > 0.0f && *width <= 50.0f))
        r.fault(key_place(place, "width"), show(*width) + " m is not a road's width (0 to 50 m)");
    if (!name || !width || !points) return std::nullopt;
    return Road{*name, *width, std::move(*points)};
}

// Serves stations and zones alike. With tag_required false a missing tag means "stand", but a tag
// that is present must still be a string; with it true a missing tag is a fault.
std::optional<RouteFeature> read_feature(Reader& r, const json& v, const std::string& place, bool tag_required) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place, {"tag", "at"});
    auto at = r.number_member(v, place, "at");
    std::optional<std::string> tag = std::string("stand");
    if (tag_required || v.contains("tag")) tag = r.text_member(v, place, "tag");
    if (!at || !tag) return std::nullopt;
    return RouteFeature{*tag, *at};
}

// Serves hazards (tagged) and the path7 object (not tagged). Without tagging, the tag is fixed to
// "path7", and a "tag" member in the file counts as an unknown field.
std::optional<RoadsideFeature> read_roadside(Reader& r, const json& v, const std::string& place, bool tagged) {
    if (!r.object(v, place)) return std::nullopt;
    if (tagged)
        r.only(v, place, {"tag", "at", "offset"});
    else
        r.only(v, place, {"at", "offset"});
    auto at = r.number_member(v, place, "at");
    auto offset = r.number_member(v, place, "offset");
    std::optional<std::string> tag = std::string("path7");
    if (tagged) tag = r.text_member(v, place, "tag");
    if (!at || !offset || !tag) return std::nullopt;
    return RoadsideFeature{*tag, *at, *offset};
}

std::optional<TrafficLoop> read_traffic(Reader& r, const json& v, const std::string& place) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place, {"points", "cars", "speed_kmh"});
    auto points = r.points(v, place, "points", 3);
    auto speed = r.number_member(v, place, "speed_kmh");
    const json* cars = r.member(v, place, "cars");
    // A plain count, not an optional: GCC 12 warns wrongly about an optional<int> read here.
    const int count = cars ? r.whole(*cars, key_place(place, "cars"), 1, max_cars).value_or(0) : 0;
    if (speed && (*speed < min_speed || *speed > max_speed))
        r.fault(key_place(place, "speed_kmh"),
                show(*speed) + " km/h is outside " + show(min_speed) + ".." + show(max_speed));
    if (!points || !speed || count == 0) return std::nullopt;
    return TrafficLoop{std::move(*points), count, *speed};
}

/// Reads the optional list `key` of `level`, each entry by `read`.
template <class T, class Read>
std::vector<T> read_list(Reader& r, const json& level, const std::string& place, const char* key, bool required,
                         Read read) {
    std::vector<T> out;
    const json* list = r.member(level, place, key, required);
    const std::string at = key_place(place, key);
    if (!list || !r.array(*list, at)) return out;
    // An entry that cannot be read is left out, which shifts the ones after it. Each such entry
    // has also noted a fault, so in a file that loads, item i of the result is entry i of the JSON
    // list.
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto item = read((*list)[i], index_place(at, i))) out.push_back(std::move(*item));
    return out;
}

// Gives nullopt only when the value is not an object. Otherwise the level comes back even after
// faults, with defaults in the members that failed, so the caller must ask the Reader whether the
// values can be used.
std::optional<Level> read_level(Reader& r, const json& v, const std::string& place) {
    if (!r.object(v, place)) return std::nullopt;
    r.only(v, place,
           {"level", "prefix", "environment", "seed", "route", "stations", "stand", "zones", "hazards", "traffic", "path7"});
    Level level;
    if (const json* n = r.member(v, place, "level"))
        level.number = r.whole(*n, key_place(place, "level"), 1, static_cast<int>(level_count)).value_or(0);
    if (auto prefix = r.text_member(v, place, "prefix")) level.prefix = *prefix;
    if (auto environment = r.text_member(v, place, "environment")) {
        if (*environment == "forest" || *environment == "snow")
            level.environment = *environment == "snow" ? zo_EName::Snow : zo_EName::Forest;
        else
            r.fault(key_place(place, "environment"), "\"" + *environment + "\" is neither \"forest\" nor \"snow\"");
    }
    if (const json* seed = r.member(v, place, "seed"))
        level.seed = static_cast<std::uint32_t>(
            r.whole(*seed, key_place(place, "seed"), 0, std::numeric_limits<int>::max()).value_or(0));
    if (const json* route = r.member(v, place, "route"); route && r.object(*route, key_place(place, "route"))) {
        const std::string at = key_place(place, "route");
        r.only(*route, at, {"points", "speed_kmh"});
        if (auto points = r.points(*route, at, "points", 2)) level.route = std::move(*points);
        const json* speeds = r.member(*route, at, "speed_kmh");
        if (speeds && r.array(*speeds, key_place(at, "speed_kmh")))
            for (std::size_t i = 0; i < speeds->size(); ++i)
                if (auto s = r.number((*speeds)[i], index_place(key_place(at, "speed_kmh"), i)))
                    level.speed_kmh.push_back(*s);
    }
    level.stations = read_list<RouteFeature>(r, v, place, "stations", true, [&](const json& s, const std::string& at) {
        return read_feature(r, s, at, false);
    });
    // An absent stand is no fault here and leaves level.stand empty.
    if (const json* stand = r.member(v, place, "stand", false)) {
        const std::string at = key_place(place, "stand");
        if (r.object(*stand, at)) {
            r.only(*stand, at, {"at"});
            level.stand = r.number_member(*stand, at, "at");
        }
    }
    level.zones = read_list<RouteFeature>(r, v, place, "zones", false, [&](const json& z, const std::string& at) {
        return read_feature(r, z, at, true);
    });
    level.hazards =
        read_list<RoadsideFeature>(r, v, place, "hazards", false,
                                   [&](const json& h, const std::string& at) { return read_roadside(r, h, at, true); });
    level.traffic = read_list<TrafficLoop>(
        r, v, place, "traffic", false, [&](const json& t, const std::string& at) { return read_traffic(r, t, at); });
    if (const json* path7 = r.member(v, place, "path7", false))
        level.path7 = read_roadside(r, *path7, key_place(place, "path7"), false);
    return level;
}

/// Line and column (both from 1) of byte `offset` of `text`.
std::string line_and_column(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// A null file is what marks a failed load; the message goes with it.
LevelFileLoad fail(std::string message) { return {nullptr, std::move(message)}; }

// Works in two passes, values first and then the rules that span roads and levels, with a stop
// between them if anything was noted.
LevelFileLoad read_document(const std::filesystem::path& path, const json& doc) {
    Reader r(path.string());
    if (!r.object(doc, "the document")) return fail(r.message());
    // The empty place makes top-level members appear by their bare key, "depot" rather than
    // ".depot".
    r.only(doc, "", {"depot", "spawn_points", "roads", "levels"});
    auto file = std::make_shared<LevelFile>();
    file->source = path;
    if (const json* depot = r.member(doc, "", "depot"))
        if (auto d = read_placement(r, *depot, "depot")) file->depot = *d;

    if (const json* spawns = r.member(doc, "", "spawn_points"); spawns && r.array(*spawns, "spawn_points")) {
        if (spawns->size() != spawn_count)
            r.fault("spawn_points", "has " + std::to_string(spawns->size()) + " spawn points; the level table needs " +
                                        std::to_string(spawn_count));
        for (std::size_t i = 0; i < spawns->size(); ++i)
            if (auto s = read_placement(r, (*spawns)[i], index_place("spawn_points", i)))
                file->spawn_points.push_back(*s);
    }

    std::set<std::string> names;
    if (const json* roads = r.member(doc, "", "roads"); roads && r.array(*roads, "roads")) {
        if (roads->empty()) r.fault("roads", "needs at least one road");
        for (std::size_t i = 0; i < roads->size(); ++i) {
            auto road = read_road(r, (*roads)[i], index_place("roads", i));
            if (!road) continue;
            if (!names.insert(road->name).second)
                r.fault(key_place(index_place("roads", i), "name"), "\"" + road->name + "\" names an earlier road too");
            file->roads.push_back(std::move(*road));
        }
    }

    if (const json* levels = r.member(doc, "", "levels"); levels && r.array(*levels, "levels")) {
        if (levels->size() != level_count)
            r.fault("levels", "has " + std::to_string(levels->size()) + " levels, not " + std::to_string(level_count));
        std::map<std::string, int> prefixes;
        // Entries past the twentieth are not read; the wrong count has already been noted for
        // them.
        for (std::size_t i = 0; i < levels->size() && i < level_count; ++i) {
            const std::string place = index_place("levels", i);
            auto level = read_level(r, (*levels)[i], place);
            if (!level) continue;
            // Position decides the number: entry 3 must say level 4. LevelFile::level relies on
            // this order when it looks a level up by index.
            const int expected = static_cast<int>(i) + 1;
            if (level->number != 0 && level->number != expected)
                r.fault(key_place(place, "level"), "says " + std::to_string(level->number) + ", but entry " +
                                                       std::to_string(i) + " is level " + std::to_string(expected));
            level->number = expected;
            // emplace keeps the first owner of a prefix, so a repeat can name the level that
            // already has it.
            if (auto [it, fresh] = prefixes.emplace(level->prefix, expected); !fresh)
                r.fault(key_place(place, "prefix"), "\"" + level->prefix + "\" is level " + std::to_string(it->second) +
                                                        "'s already (object names must stay unique)");
            file->levels.push_back(std::move(*level));
        }
    }
    // The checks below measure along the routes and need the whole file read without a fault.
    if (!r.clean()) return fail(r.message());
    // Built only now because file->roads is complete and stays unchanged from here on.
    const world::RoadIndex roads(file->roads);
    for (std::size_t i = 0; i < file->levels.size(); ++i)
        check_level(r, *file, roads, file->levels[i], index_place("levels", i));
    if (!r.clean()) return fail(r.message());
    return {std::move(file), {}};
}

}  // namespace

// Levels are stored in number order, so level 1 is element 0. The pointer points into this
// LevelFile and is good only as long as the file object lives and its list is not changed.
const Level* LevelFile::level(int number) const {
    if (number < 1 || number > static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<std::size_t>(number - 1)];
}

LevelFileLoad load_level_file(const std::filesystem::path& path) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some platforms and fail only on reading, so it
    // is ruled out first. With the error_code form a path that does not exist gives false instead
    // of throwing, and the open below reports it.
    if (std::filesystem::is_directory(path, ec)) return fail(path.string() + ": is a folder, not a levels file");
    // Binary mode keeps line endings as they are, so the parser's byte positions match the text
    // that line_and_column counts through.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path.string() + ": cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    try {
        const json doc = json::parse(text);
        return read_document(path, doc);
    } catch (const json::parse_error& e) {
        // The library's text starts with its own code and position; ours says where in the file.
        std::string why = e.what();
        if (const auto colon = why.find(": ", why.find("column")); colon != std::string::npos)
            why = why.substr(colon + 2);
        // The parser counts bytes from 1 and line_and_column takes an offset from 0, so byte 7
        // becomes offset 6. Byte 0 is kept at 0, since subtracting from it would wrap to a huge
        // number.
        return fail(path.string() + ":" + line_and_column(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + why);
    } catch (const json::out_of_range& e) {
        // A number too large for a double ("number overflow parsing '1e309'"): the library gives
        // no place, so the number is looked for in the text.
        std::string why = e.what();
        const auto open = why.find('\''), close = why.rfind('\'');
        // Needs two separate quotes; with one, open and close are equal and the library's own text
        // is used instead.
        if (open != std::string::npos && close > open) {
            const std::string number = why.substr(open + 1, close - open - 1);
            const auto at = text.find(number);
            if (at != std::string::npos)
                return fail(path.string() + ":" + line_and_column(text, at) + ": the number " + number +
                            " is too large");
        }
        return fail(path.string() + ": " + why);
    } catch (const std::exception& e) {
        return fail(path.string() + ": " + e.what());
    }
}

std::filesystem::path default_level_file_path() {
    const char* dir = std::getenv("BUSLINE_ASSETS_DIR");
    // An empty variable counts as unset. Whether the file exists is not asked, so a variable that
    // names a folder without levels.json leads to a load error, not to the next choice.
    if (dir && *dir) return std::filesystem::path(dir) / "levels.json";
    if (const auto installed = engine::installed_data_dir(data_folder); !installed.empty())
        return installed / "levels.json";
    return std::filesystem::path(BUSLINE_ASSETS_DIR) / "levels.json";
}

// Holds one load at a time, failures included: a file mended on disk under the same path is not
// read again in this run. The reference stays valid but its contents are replaced when the path
// changes, so copy the shared pointer to keep an earlier file.
const LevelFileLoad& default_level_file() {
    static std::filesystem::path cached_path;
    static LevelFileLoad cached;
    const std::filesystem::path path = default_level_file_path();
    if (path != cached_path) {
        cached = load_level_file(path);
        cached_path = path;
    }
    return cached;
}

Placement bus_start(const LevelFile& file, int level) {
    const LevelSetup* setup = level_setup(level);
    // The depot is the answer for a level without a setup or spawn point, and also when the index
    // lies beyond the list, such as 15 with fifteen points.
    if (!setup || !setup->spawn_child) return file.depot;
    const auto index = static_cast<std::size_t>(*setup->spawn_child);
    if (index >= file.spawn_points.size()) return file.depot;
    const Placement& spawn = file.spawn_points[index];
    return {spawn.position, setup->takes_rotation ? spawn.yaw : file.depot.yaw};
}

}  // namespace busline::scenes
