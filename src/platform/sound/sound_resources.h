#pragma once
// Sound clips by resource path. Clips are searched in a list of folders: the build's
// generated clips first (the game's sounds are synthesized at build time, never
// committed), then folders added with AddRoot, then the resource folder of
// engine::Resources. A file found under an earlier folder hides the file of the same
// relative path under a later one, and a clip made in memory (Provide) hides them all. Decoded clips are kept, so a folder listed again (the
// sound registry does so at every level start) costs no decoding.
#include <string>
#include <string_view>
#include <vector>

#include "sound/audio_clip.h"

namespace engine::SoundResources {

/// Searches `folder` after the build's generated clips and the folders added before it,
/// and before the resource folder. Adding a folder twice has no further effect.
void AddRoot(std::string folder);
/// Stops searching a folder added with AddRoot.
void RemoveRoot(std::string_view folder);
/// Every folder searched, in order.
std::vector<std::string> Roots();

/// Hands over a clip made in memory under its resource path, without extension
/// ("Sounds/shoot"): LoadClip and LoadFolder find it before any file of that path. A host
/// without the build's clip files (the browser page) synthesizes the game's clips at
/// start-up and gives them here. A null clip takes the path's clip back.
void Provide(std::string path, AudioClipPtr clip);

/// The clip at `path`, without extension ("Sounds/shoot" finds Sounds/shoot.wav or .ogg),
/// or null with an error logged.
AudioClipPtr LoadClip(std::string_view path);
/// Every clip directly in `folder` ("Sounds/", "Sounds/MultiLanguage/English/"), not
/// those of its sub-folders, sorted by file name. A file that does not decode is left out
/// with an error naming it; a folder that exists nowhere gives an empty list.
std::vector<AudioClipPtr> LoadFolder(std::string_view folder);

}  // namespace engine::SoundResources
