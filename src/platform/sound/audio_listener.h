#pragma once
// The one listener of the game: a global pause and a master volume over every source.
// A new sound system starts it unpaused at full volume.
namespace engine::AudioListener {

/// While paused every source is held where it is, silent but still counted as playing,
/// except the sources that ignore the listener pause.
void SetPause(bool paused);
bool IsPaused();
/// Master volume, 0 to 1 (values outside are clamped; non-finite ones are refused).
void SetVolume(float volume);
float Volume();
/// Unpaused, full volume.
void Reset();

}  // namespace engine::AudioListener
