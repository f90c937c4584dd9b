// Lays out a level's row of multiplier tiles and writes it as a template:
//
//   heartgen TILE OUTPUT [RESOURCES]
//
// TILE is the resource path of the tile template ("Templates/MultiplierTile"), OUTPUT the
// file to write (for example resources/Templates/MultiplierRow.json), RESOURCES the
// resource folder (the game's own by default).
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless_host.h"
#include "game/objects/heart_generator.h"
#include "scene/fields.h"
#include "scene/scene_writer.h"
#include "scene/world.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: heartgen TILE OUTPUT [RESOURCES]\n");
        return 2;
    }
    heartstring::HostSettings settings;
    if (argc == 4) settings.resourceRoot = argv[3];
    heartstring::HeadlessHost host(settings);
    const std::string tile = argv[1];
    const std::string scene =
        R"({"format": 1, "objects": [{"name": "Multiplier Tiles", "components": [)"
        R"({"type": "HeartGenerator", "fields": {"_heart": {"template": ")" +
        tile + R"("}}}]}]})";
    std::string error;
    const engine::Template* row =
        host.GetWorld().LoadTemplateFromText("MultiplierRow", scene, &error);
    if (!row) {
        std::fprintf(stderr, "heartgen: %s\n", error.c_str());
        return 1;
    }
    engine::GameObject* root = engine::Instantiate(*row);
    auto* generator = root ? root->GetComponent<game::HeartGenerator>() : nullptr;
    // Laid out switched off, so that the tiles do not wake: the file then holds the tiles as
    // authored, and each level's copy builds its own look.
    root->SetActive(false);
    if (!generator || generator->Generate() != game::HeartGenerator::kTileCount) {
        std::fprintf(stderr, "heartgen: could not lay out the tiles of '%s'\n", tile.c_str());
        return 1;
    }
    nlohmann::json file = engine::WriteSceneJson({root});
    file["objects"][0].erase("active");
    // Strong colours in turn, so that neighbouring tiles stand apart and the row still reads
    // against the haze when the archer is high up.
    static const double kColours[][4] = {{0.30, 0.78, 0.25, 1}, {0.15, 0.45, 0.95, 1},
                                         {0.60, 0.25, 0.90, 1}, {0.95, 0.25, 0.55, 1},
                                         {1.00, 0.55, 0.10, 1}, {0.95, 0.80, 0.10, 1}};
    auto& tiles = file["objects"][0]["children"];
    for (std::size_t i = 0; i < tiles.size(); ++i)
        for (auto& component : tiles[i]["components"])
            if (component["type"] == "PropLook") {
                const double* c = kColours[i % std::size(kColours)];
                component["fields"]["_color"] = {c[0], c[1], c[2], c[3]};
            }
    if (!engine::SaveSceneJson(file, argv[2], &error)) {
        std::fprintf(stderr, "heartgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("heartgen: wrote %d tiles to %s\n", game::HeartGenerator::kTileCount, argv[2]);
    return 0;
}
