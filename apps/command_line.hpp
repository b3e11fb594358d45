#pragma once
/// The command line of busline and busline-sim, read one way: options in order with their
/// values, the plain words between them, and the values both programs take read and refused
/// alike, each refusal a sentence to print after "PROGRAM: ".

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/layout.hpp"

namespace busline::app {

struct Arguments {
    struct Option {
        std::string name;
        /// Empty for an option that takes none.
        std::string value;
    };
    /// In the order given: some options act on the next one (busline's --wait on its --tap).
    std::vector<Option> options;
    /// The words that are no option (busline-sim's scenario files).
    std::vector<std::string> words;
    /// --help or -h was given.
    bool help = false;
};

/// Reads `argv` against the program's options: `flags` take no value, `valued` take the next
/// word, which may not be empty. Nothing, with `error` set, for an unknown option or a missing
/// value.
std::optional<Arguments> read_arguments(int argc, char** argv, const std::vector<std::string>& flags,
                                        const std::vector<std::string>& valued, std::string& error);

// Each of these reads the value of its option into the last argument; on a value that is not one
// it leaves that alone and says what the option takes.
std::string read_level(const std::string& value, int& level);
std::string read_time_of_day(const std::string& value, float& time_of_day);
std::string read_size(const std::string& value, int& width, int& height);
std::string read_safe_area(const std::string& value, engine::SafeArea& insets);
/// Empty when the insets leave room on the screen.
std::string check_room(const engine::SafeArea& insets, int width, int height);

}  // namespace busline::app
