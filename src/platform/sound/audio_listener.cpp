/*
 * Holds the listener's pause flag and master volume in two process-wide variables, which setters
 * write and readers return without notifying anyone.
 */
#include "sound/audio_listener.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log.h"

namespace engine {
namespace {
bool g_paused = false;
float g_volume = 1.0f;
}  // namespace

void AudioListener::SetPause(bool paused) {
    g_paused = paused;
}
bool AudioListener::IsPaused() {
    return g_paused;
}

void AudioListener::SetVolume(float volume) {
    // Clamping would let a NaN through, so it is refused and the old volume stays.
    if (!std::isfinite(volume)) {
        Log::Error("AudioListener: volume " + std::to_string(volume) + " is not a number");
        return;
    }
    g_volume = std::clamp(volume, 0.0f, 1.0f);
}
float AudioListener::Volume() {
    return g_volume;
}

void AudioListener::Reset() {
    g_paused = false;
    g_volume = 1.0f;
}

}  // namespace engine
