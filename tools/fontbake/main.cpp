// fontbake FONT.ttf OUT.font: bakes the game's glyphs of a TrueType font into the file that
// the game loads without baking (the browser build's font is baked at build time, as baking
// takes most of a second in a browser page).
#include <cstdio>
#include <string>

#include "render/font.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontbake FONT.ttf OUT.font\n");
        return 2;
    }
    const auto font = engine::Font::Load(argv[1]);
    if (!font) return 1;
    std::string error;
    if (!font->WriteBaked(argv[2], error)) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
