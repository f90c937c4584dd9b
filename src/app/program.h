#pragma once
// What every host program (the window, headless, the browser page) does the same way
// around the game: where the save lives, the start level, the bot and the clips made in
// memory.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "app/options.h"

namespace heartstring {

/// Reads the command line into `options`. A bad one is reported (with the usage) on
/// stderr as `program`'s, --help prints the usage: then the answer is the status to exit
/// with; empty when the program goes on.
std::optional<int> ReadCommandLine(int argc, char** argv, const char* program, Options& options);

/// Runs the game headless for `frames` frames (or until it asks to stop), then sends the
/// quit notice, which syncs the save.
void RunHeadless(HeadlessHost& host, std::optional<long long> frames);

/// The status to exit with once the game has quit: the game's own when it asked to stop
/// with one, 1 when the last save failed; each reason is told on stderr as `program`'s.
int QuitStatus(const char* program);

/// Puts the save folder of `options` (--save-dir) into `settings`, or `fallback` when the
/// option is absent (the platform's folder; a failure there is only logged, as the game
/// still plays without keeping progress). False with `error` set when --save-dir cannot
/// be used.
bool ChooseSaveFolder(const Options& options, const std::string& fallback, HostSettings& settings,
                      std::string& error);

/// Puts the scene of --scene into `settings` (the build's first scene without it). False
/// with `error` set when no such scene exists.
bool ChooseStartScene(const Options& options, HostSettings& settings, std::string& error);

/// Stores --level into the save before the storage module first opens it. False with
/// `error` set when the save cannot be written.
bool StoreStartLevel(const Options& options, std::string& error);

/// With --bot, hands the pointer to the built-in player (after the host set up its own).
void InstallBot(const Options& options);

/// Makes the clips that take long (the music) over later frames, a slice at a time.
class LateClips {
  public:
    LateClips();
    ~LateClips();
    /// Works for about `budgetMs` milliseconds of real time; true once every clip is made.
    bool Step(double budgetMs);
    /// Clips still to make.
    std::size_t Pending() const;

  private:
    friend std::unique_ptr<LateClips> ProvideGeneratedClips(bool);
    struct Job;
    std::vector<std::unique_ptr<Job>> _jobs;
};

/// Synthesizes the game's sound clips and hands them to the sound loader, for a host that
/// has no clip files of the build (the browser page, the game under node). With `later`,
/// the clips that take long are handed over silent at once and made by the answer's Step
/// over the following frames, so the first frame does not wait for the music; without,
/// everything is made now and the answer has nothing left to do.
std::unique_ptr<LateClips> ProvideGeneratedClips(bool later = false);

}  // namespace heartstring
