// Checks what a long bot run left behind: the analytics file shows the first levels won in
// turn (a level may be lost and played again before it is won, but none is skipped), and
// the save has moved on to a later level with money banked.
//
// usage: bot_levels_check SAVE_DIR LEVELS_WON MIN_CURRENT_LEVEL
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++g_failures;
}

void CheckFinishes(const std::string& file, int levelsWon) {
    std::ifstream in(file);
    Check(in.good(), "the analytics file " + file + " is there");
    int playing = 1;  // the level being played, as the finishes tell it
    int losses = 0;
    int repeats = 0;
    std::string order;
    nlohmann::json last;
    bool inTurn = true;
    for (std::string l; std::getline(in, l);) {
        const auto event = nlohmann::json::parse(l, nullptr, false);
        if (event.is_discarded() || event.value("event", "") != "level_finish" ||
            !event.contains("params"))
            continue;
        const auto& params = event["params"];
        const int level = params.value("level_number", 0);
        const std::string result = params.value("result", "");
        order += " " + std::to_string(level) + ":" + result;
        // The same finish told twice over (the archer touched two tiles as it came down)
        // is one finish.
        if (event["params"] == last) {
            ++repeats;
            continue;
        }
        last = event["params"];
        if (level != playing || (result != "win" && result != "lose")) inTurn = false;
        if (!inTurn) continue;
        if (result == "win")
            ++playing;
        else
            ++losses;
    }
    Check(inTurn, "levels finish in turn, each won before the next:" + order);
    Check(playing > levelsWon, "levels 1 to " + std::to_string(levelsWon) + " won in turn (" +
                                   std::to_string(playing - 1) + " won, " + std::to_string(losses) +
                                   " lost and played again, " + std::to_string(repeats) +
                                   " told twice)");
}

// An int of the save, or `missing` when it is not there as one.
int SavedInt(const nlohmann::json& save, const char* key, int missing) {
    if (save.is_discarded() || !save.contains("values") || !save["values"].contains(key))
        return missing;
    const auto& v = save["values"][key];
    if (v.value("type", "") != "int" || !v.contains("value") || !v["value"].is_number_integer())
        return missing;
    return v["value"];
}

void CheckSave(const std::string& file, int minLevel) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto save = nlohmann::json::parse(text, nullptr, false);
    const int level = SavedInt(save, "current_level", -1);
    const int money = SavedInt(save, "money", -1);
    Check(level >= minLevel, "the save is at current_level " + std::to_string(level) +
                                 ", at least " + std::to_string(minLevel));
    Check(money > 0, "the save holds money = " + std::to_string(money));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bot_levels_check SAVE_DIR LEVELS_WON MIN_CURRENT_LEVEL\n");
        return 2;
    }
    const std::string dir = argv[1];
    CheckFinishes(dir + "/analytics.ndjson", std::atoi(argv[2]));
    CheckSave(dir + "/LocalSave.es3", std::atoi(argv[3]));
    return g_failures ? 1 : 0;
}
