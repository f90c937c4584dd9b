// Draws a top-down map of a level to PNG, for its authors:
//
//   levelmap LEVEL OUTPUT.png [--seed N] [--scale PIXELS_PER_UNIT] [--row UNITS]
//
// LEVEL is the level's number, as "current_level" counts: a hand-made level, or past them
// the generated level, laid out by the seed. The level is built by the game's own scene
// start, so the map shows what the player meets.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless_host.h"
#include "base/log.h"
#include "levels/level_map.h"
#include "levels/level_scan.h"
#include "render/png_file.h"
#include "save/save_file.h"
#include "sdk/global_constants.h"

namespace {

bool Number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

int Usage() {
    std::fprintf(stderr,
                 "usage: levelmap LEVEL OUTPUT.png [--seed N] [--scale PIXELS_PER_UNIT] "
                 "[--row UNITS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    double level = 0.0, seed = 1.0;
    if (!Number(argv[1], level) || level < 1 || level != static_cast<int>(level)) {
        std::fprintf(stderr, "levelmap: LEVEL is a level number from 1, not '%s'\n", argv[1]);
        return 2;
    }
    const std::string output = argv[2];
    levels::MapSettings map;
    for (int i = 3; i < argc; i += 2) {
        const std::string option = argv[i];
        double v = 0.0;
        if (i + 1 >= argc || !Number(argv[i + 1], v) || v <= 0.0) return Usage();
        if (option == "--seed") seed = v;
        else if (option == "--scale") map.pixelsPerUnit = static_cast<float>(v);
        else if (option == "--row") map.rowLength = static_cast<float>(v);
        else return Usage();
    }

    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    heartstring::HostSettings settings;
    settings.seed = static_cast<std::uint64_t>(seed);
    heartstring::HeadlessHost host(settings);
    auto save = engine::SaveFile::Open(LumetraSDK::GlobalConstants::LocalSaveFilePath);
    if (!save || !save->Save(LumetraSDK::GlobalConstants::CurrentLevel, static_cast<int>(level)) ||
        !save->Sync()) {
        std::fprintf(stderr, "levelmap: cannot store the level number in the save\n");
        return 1;
    }
    if (!host.LoadFirstScene()) return 1;
    host.Step(1);  // the level is built as the scene starts
    const levels::LevelScan scan = levels::ScanWorld(host.GetWorld());
    if (scan.things.empty()) {
        std::fprintf(stderr, "levelmap: the scene built no level\n");
        return 1;
    }
    const levels::Picture picture = levels::DrawLevelMap(scan, map);
    std::string error;
    if (!engine::WritePng(output, picture.rgba, picture.size, error)) {
        std::fprintf(stderr, "levelmap: %s\n", error.c_str());
        return 1;
    }
    std::printf("levelmap: %s (%d x %d) shows %s\n", output.c_str(), picture.size.x,
                picture.size.y, scan.name.c_str());
    return 0;
}
