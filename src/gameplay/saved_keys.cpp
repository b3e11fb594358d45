/*
 * Bounds a stored bus index to the caller's list: with 3 buses, 2 passes, while 3 or -1 is logged
 * and becomes 0.
 */
#include "src/gameplay/saved_keys.hpp"

#include "engine/core/log.hpp"
#include "engine/store/store.hpp"

namespace busline::keys {

int saved_bus_index(const engine::Store& store, const char* key, int bus_count) {
    const int stored = store.get(key);
    if (stored >= 0 && stored < bus_count) return stored;
    engine::log_line(std::string("stored ") + key + " " + std::to_string(stored) + " names no bus (0.." +
                     std::to_string(bus_count - 1) + "): bus 0 instead");
    return 0;
}

}  // namespace busline::keys
