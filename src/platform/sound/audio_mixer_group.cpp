/*
 * Makes mixer groups and guards their gain, which the mixer reads afresh for each block it
 * renders.
 */
#include "sound/audio_mixer_group.h"

#include <cmath>

#include "base/log.h"

namespace engine {

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Create(std::string name, float gain) {
    auto group = std::make_shared<AudioMixerGroup>(Key{}, std::move(name));
    // Through the setter, a bad gain is logged and 1 stays.
    group->SetGain(gain);
    return group;
}

void AudioMixerGroup::SetGain(float gain) {
    if (!std::isfinite(gain) || gain < 0) {
        Log::Error("AudioMixerGroup '" + _name + "': gain " + std::to_string(gain) +
                   " is not a non-negative number");
        return;
    }
    _gain = gain;
}

}  // namespace engine
