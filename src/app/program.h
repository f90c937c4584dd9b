#pragma once
// What every host program (the window, headless, the browser page) does the same way
// around the game: where the save lives, the start level, the bot and the clips made in
// memory.
#include <string>

#include "app/headless_host.h"
#include "app/options.h"

namespace heartstring {

/// Puts the save folder of `options` (--save-dir) into `settings`, or `fallback` when the
/// option is absent (the platform's folder; a failure there is only logged, as the game
/// still plays without keeping progress). False with `error` set when --save-dir cannot
/// be used.
bool ChooseSaveFolder(const Options& options, const std::string& fallback,
                      HostSettings& settings, std::string& error);

/// Puts the scene of --scene into `settings` (the build's first scene without it). False
/// with `error` set when no such scene exists.
bool ChooseStartScene(const Options& options, HostSettings& settings, std::string& error);

/// Stores --level into the save before the storage module first opens it. False with
/// `error` set when the save cannot be written.
bool StoreStartLevel(const Options& options, std::string& error);

/// With --bot, hands the pointer to the built-in player (after the host set up its own).
void InstallBot(const Options& options);

/// Synthesizes the game's sound clips and hands them to the sound loader, for a host that
/// has no clip files of the build (the browser page, the game under node).
void ProvideGeneratedClips();

}  // namespace heartstring
