// Bakes the web page's glyphs on the desktop while the page is built: the page's first start then
// reads them from its packed data instead of baking them on the phone, which would hold up its
// first frame. The font keeps what it bakes in $XDG_CACHE_HOME/busline, which the build points
// into the page's data.
//
//   busline-bake-glyphs TEXT_FONT ICON_FONT

#include <iostream>

#include "engine/ui/font.hpp"
#include "src/platform/icons.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: busline-bake-glyphs TEXT_FONT ICON_FONT\n";
        return 2;
    }
    engine::Font font;
    for (const std::string& error : {font.load(argv[1]), font.load_icons(argv[2], busline::icons::code_points())}) {
        if (error.empty()) continue;
        std::cerr << "busline-bake-glyphs: " << error << '\n';
        return 1;
    }
    return 0;
}
