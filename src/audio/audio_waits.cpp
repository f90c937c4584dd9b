#include "audio/audio_waits.h"

#include "audio/audio_controller_base.h"
#include "audio/audio_stream.h"

namespace Korvane::Audio {

bool WaitForEndAudioSource::KeepWaiting() {
    const engine::AudioSource* s = source.Get();
    if (!s) return false;
    // A paused source still has its clip to play, also when it was paused before the mixer
    // played its first sample; a stopped one rests at sample 0.
    return s->IsPlaying() || s->IsPaused() || s->TimeSamples() != 0;
}

std::shared_ptr<WaitForEndAudio> WaitForEndAudio::Create(
    const std::shared_ptr<AudioStream>& stream) {
    auto wait = std::make_shared<WaitForEndAudio>();
    if (stream && stream->IsPlaying()) {
        wait->isPlaying = true;
        std::weak_ptr<WaitForEndAudio> weak = wait;
        stream->OnStop.Add([weak] {
            if (auto w = weak.lock()) w->isPlaying = false;
        });
    }
    return wait;
}

bool WaitForEndAudio::KeepWaiting() {
    return isPlaying || !AudioControllerBase::IsValidPlay();
}

}  // namespace Korvane::Audio
