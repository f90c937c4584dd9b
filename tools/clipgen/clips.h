#pragma once
// The game's clips, synthesized: the same build always makes the same samples.
#include <span>
#include <vector>

namespace clipgen {

/// Sample frames per second of every generated clip, in Hz.
constexpr int kRate = 44100;

/// "Tandrelle": the level music, a cheerful loop of 16 bars at 120 beats per minute
/// (32 s) in C major. Interleaved stereo; its end runs on into its start.
std::vector<float> MakeTandrelle();
/// "shoot": the bow's twang and the arrow's whoosh. Mono.
std::vector<float> MakeShoot();
/// "Tension": the bowstring drawn, a rising creak. Mono.
std::vector<float> MakeTension();
/// "Rubber": an elastic snap with a pitch-bent boing. Mono.
std::vector<float> MakeRubber();
/// "Yay": a short cheer of a synthesized voice, for the English voice folder. Mono.
std::vector<float> MakeYay();

/// How one clip is made and where the game finds it.
struct ClipRecipe {
    /// Resource path without extension, as the game loads it ("Sounds/shoot").
    const char* path;
    /// 1 (mono) or 2 (interleaved stereo).
    int channels;
    /// Kept as Ogg Vorbis on disk (the way voice lines usually ship) rather than WAV.
    bool ogg;
    std::vector<float> (*make)();
};

/// Every clip of the game, in one list: the build-time tool writes them as files, and a
/// host without those files (the browser page) synthesizes them at start-up.
std::span<const ClipRecipe> Recipes();

}  // namespace clipgen
