#pragma once
// Wait objects of the audio library, polled once per frame by the routine host.
#include <memory>

#include "loop/routine.h"
#include "scene/object.h"
#include "sound/audio_source.h"

namespace Korvane::Audio {

class AudioStream;

/// Waits until a source has stopped: while it plays, while it is paused (wherever it
/// stands), and while it rests past its start. A source that no longer exists ends the wait.
class WaitForEndAudioSource final : public engine::WaitObject {
  public:
    explicit WaitForEndAudioSource(engine::AudioSource* source) : source(source) {}
    bool KeepWaiting() override;

    engine::Handle<engine::AudioSource> source;
};

/// Waits until a stream has stopped, and while the play gate is closed.
class WaitForEndAudio final : public engine::WaitObject {
  public:
    /// Subscribes to the stream's stop when it is busy; an idle or missing stream gives a
    /// wait that only follows the play gate.
    static std::shared_ptr<WaitForEndAudio> Create(const std::shared_ptr<AudioStream>& stream);
    bool KeepWaiting() override;

    bool isPlaying = false;
};

}  // namespace Korvane::Audio
