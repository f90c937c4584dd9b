// Checks what a bot run left behind: the analytics file starts with the first level's
// start, the save holds the hearts the bot earned, and the recording has the music all the
// way through with the shots and the ropes' snaps louder on top of it.
//
// usage: bot_run_check SAVE_DIR WAV_FILE LOG_FILE MIN_HEARTS
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++g_failures;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckAnalytics(const std::string& file) {
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    const auto line = nlohmann::json::parse(first, nullptr, false);
    Check(!line.is_discarded() && line.value("event", "") == "level_start" &&
              line.contains("params") && line["params"].value("level_number", 0) == 1,
          "the analytics file starts with level_start of level 1 (" + first + ")");
    int lines = first.empty() ? 0 : 1, losses = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.empty()) continue;
        ++lines;
        const auto event = nlohmann::json::parse(l, nullptr, false);
        losses += !event.is_discarded() && event.value("event", "") == "level_finish" &&
                  event.contains("params") && event["params"].value("result", "") == "lose";
    }
    Check(losses == 0, std::to_string(lines) + " analytics lines, " + std::to_string(losses) +
                           " of them a lost level");
}

void CheckSave(const std::string& file, int minHearts) {
    const auto save = nlohmann::json::parse(ReadAll(file), nullptr, false);
    int hearts = -1;
    if (!save.is_discarded() && save.contains("values") && save["values"].contains("heartstmp")) {
        const auto& v = save["values"]["heartstmp"];
        if (v.value("type", "") == "int" && v["value"].is_number_integer()) hearts = v["value"];
    }
    Check(hearts >= minHearts, "the save holds heartstmp = " + std::to_string(hearts) +
                                   ", at least " + std::to_string(minHearts));
}

// Loudness of the recording in windows of kWindow seconds (RMS of both channels, 0..1).
constexpr double kWindow = 0.05;

bool ReadLoudness(const std::string& file, std::vector<double>& rms) {
    const std::string wav = ReadAll(file);
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(wav[at])) |
               std::uint32_t(std::uint8_t(wav[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(wav[at + 2])) << 16 |
               std::uint32_t(std::uint8_t(wav[at + 3])) << 24;
    };
    auto u16 = [&](std::size_t at) {
        return std::uint16_t(std::uint8_t(wav[at]) | std::uint8_t(wav[at + 1]) << 8);
    };
    if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
        return false;
    int channels = 0, rate = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::string id = wav.substr(at, 4);
        const std::size_t size = u32(at + 4), body = at + 8;
        if (body + size > wav.size()) return false;
        if (id == "fmt " && size >= 16) {
            if (u16(body) != 1) return false;  // PCM only
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            if (channels < 1 || rate < 1 || bits != 16) return false;
            const std::size_t perWindow = static_cast<std::size_t>(rate * kWindow) * channels;
            const std::size_t samples = size / 2;
            for (std::size_t s = 0; s + perWindow <= samples; s += perWindow) {
                double sum = 0;
                for (std::size_t i = 0; i < perWindow; ++i) {
                    const double v = std::int16_t(u16(body + 2 * (s + i))) / 32768.0;
                    sum += v * v;
                }
                rms.push_back(std::sqrt(sum / perWindow));
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// The bot's shots, from its log lines "bot: shot N at frame F (first end) ...".
struct Shot {
    long long frame;
    bool second;  // the shot that ends a rope, whose end snaps on arrival
};

std::vector<Shot> Shots(const std::string& log) {
    std::vector<Shot> shots;
    const std::regex line("bot: shot [0-9]+ at frame ([0-9]+) \\((first|second) end\\)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        shots.push_back({std::stoll((*it)[1]), (*it)[2] == "second"});
    return shots;
}

// The loudest window of [from, to), windows from the start of the recording.
double Peak(const std::vector<double>& rms, std::size_t from, std::size_t to) {
    double peak = 0;
    for (std::size_t i = from; i < std::min(to, rms.size()); ++i) peak = std::max(peak, rms[i]);
    return peak;
}

void CheckSound(const std::string& file, const std::string& log) {
    std::vector<double> rms;
    if (!ReadLoudness(file, rms)) return Check(false, file + " is a 16-bit PCM WAV file");
    const double seconds = rms.size() * kWindow;
    Check(seconds >= 55.0, "the recording lasts " + std::to_string(seconds) + " s");
    // The music starts with the level; from its first second on, hardly a window is silent.
    const std::size_t from = static_cast<std::size_t>(1.0 / kWindow);
    std::size_t silent = 0;
    for (std::size_t i = from; i < rms.size(); ++i) silent += rms[i] < 0.002;
    const std::size_t windows = rms.size() > from ? rms.size() - from : 0;
    Check(windows > 0 && silent * 50 <= windows, "sound throughout: " + std::to_string(silent) +
                                                     " of " + std::to_string(windows) +
                                                     " windows silent");
    std::vector<double> sorted(rms.begin() + std::min(from, rms.size()), rms.end());
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];

    // The effects stand well above the music: "shoot" in the 0.3 s after each release, and
    // "Rubber" when a rope's second end arrives, 0.4 to 3 s after the shot that sent it.
    const double loud = 3.0 * median;
    const std::vector<Shot> shots = Shots(log);
    int shootHeard = 0, ropeEnds = 0, rubberHeard = 0;
    for (const Shot& shot : shots) {
        const auto at = static_cast<std::size_t>(shot.frame / 60.0 / kWindow);
        shootHeard += Peak(rms, at, at + 6) > loud;
        if (!shot.second) continue;
        ++ropeEnds;
        rubberHeard += Peak(rms, at + 8, at + 60) > loud;
    }
    Check(ropeEnds >= 2, std::to_string(shots.size()) + " shots, " + std::to_string(ropeEnds) +
                             " of them ending a rope");
    Check(shootHeard == static_cast<int>(shots.size()), std::to_string(shootHeard) +
                                                            " shots heard above a music level of " +
                                                            std::to_string(median));
    Check(rubberHeard == ropeEnds,
          std::to_string(rubberHeard) + " ropes heard snapping on their second end");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bot_run_check SAVE_DIR WAV_FILE LOG_FILE MIN_HEARTS\n");
        return 2;
    }
    const std::string dir = argv[1];
    CheckAnalytics(dir + "/analytics.ndjson");
    CheckSave(dir + "/LocalSave.es3", std::atoi(argv[4]));
    CheckSound(argv[2], ReadAll(argv[3]));
    return g_failures ? 1 : 0;
}
