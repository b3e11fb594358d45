#pragma once
/// The diagnostic log: plain lines, handed to every registered sink in order.
/// The game writes its diagnostic texts here; tests and the scenario runner read them through a sink.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Receives each line written to the log.
using LogSink = std::function<void(std::string_view line)>;

/// Writes a line to every sink (and to nothing when there is none).
void log_line(std::string_view line);

/// Registers a sink; the returned id removes it again.
int add_log_sink(LogSink sink);
void remove_log_sink(int id);

/// Collects every line written while it lives; what tests read the log through.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    /// True when some line equals `line` exactly.
    bool contains(std::string_view line) const;
    /// How many lines equal `line` exactly.
    int count(std::string_view line) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int id_;
};

}  // namespace engine
