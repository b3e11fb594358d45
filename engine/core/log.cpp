/*
 * Keeps one process-wide list of sinks and passes each line to them in the order they were added;
 * LogCapture is a sink that stores lines for as long as it lives.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

struct Sink {
    int id;
    LogSink sink;
};

// Built on the first call, so sinks can be added during static initialisation too.
std::vector<Sink>& sinks() {
    static std::vector<Sink> all;
    return all;
}

}  // namespace

void log_line(std::string_view line) {
    // A sink may remove itself while we write; go by a copy.
    auto current = sinks();
    for (auto& s : current) s.sink(line);
}

int add_log_sink(LogSink sink) {
    static int next_id = 1;
    sinks().push_back({next_id, std::move(sink)});
    return next_id++;
}

void remove_log_sink(int id) {
    auto& all = sinks();
    all.erase(std::remove_if(all.begin(), all.end(), [id](const Sink& s) { return s.id == id; }),
              all.end());
}

LogCapture::LogCapture() : id_(add_log_sink([this](std::string_view l) { lines_.emplace_back(l); })) {}

// The sink holds this object's address, so it must not stay registered any longer.
LogCapture::~LogCapture() { remove_log_sink(id_); }

bool LogCapture::contains(std::string_view line) const { return count(line) > 0; }

int LogCapture::count(std::string_view line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace engine
