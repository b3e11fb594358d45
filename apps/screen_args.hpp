#pragma once
/// The screen a program plays or draws on, as its command line gives it: `--size WxH` in pixels
/// and `--safe-area L,T,R,B`, the insets of a phone's notch, rounded corners and home bar.

#include <string>

#include "engine/ui/layout.hpp"

namespace busline::app {

struct Screen {
    int width = 1280, height = 720;
    engine::SafeArea safe_area;
};

/// Reads "WIDTHxHEIGHT" (each 64 to 8192) into `screen`; what is wrong, or empty.
std::string read_screen_size(const std::string& text, Screen& screen);
/// Reads "L,T,R,B", four insets in pixels of 0 or more, into `screen`; what is wrong, or empty.
std::string read_safe_area(const std::string& text, Screen& screen);
/// Whether the insets leave room on the screen, once both are read; what is wrong, or empty.
std::string check_screen(const Screen& screen);

}  // namespace busline::app
