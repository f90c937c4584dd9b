#pragma once
// Steps a stream through a request's clips and pauses: the pause before each clip, the
// clip to its end, and an optional pause after the last one; a looping sequence starts
// over. It runs as its own routine on the persistent routine host.
#include <cstddef>
#include <memory>
#include <vector>

#include "loop/routine.h"
#include "sound/audio_clip.h"

namespace Korvane::Audio {

class AudioHandler;
class AudioStream;

class AudioSequenceStream final : public engine::Enumerator,
                                  public std::enable_shared_from_this<AudioSequenceStream> {
    struct Key {};

  public:
    /// Takes `handler`'s clips, pauses and loop flag, becomes the stream's running sequence
    /// and starts at once: its first step runs inside this call.
    static std::shared_ptr<AudioSequenceStream> Create(const std::shared_ptr<AudioStream>& stream,
                                                       const AudioHandler& handler);
    AudioSequenceStream(Key, const std::shared_ptr<AudioStream>& stream,
                        const AudioHandler& handler);

    /// One step: a pause, the next clip, a new pass or the end (which completes the stream).
    bool MoveNext() override;
    engine::Instruction Current() const override { return current_wait; }
    /// Back to the pause before the first clip.
    void Reset() override;
    /// Stops its routine and forgets it.
    void StopRoutine();

    /// The stream whose source it plays on.
    std::weak_ptr<AudioStream> stream;
    /// The request's clips in order; entries may be missing and are skipped.
    std::vector<engine::AudioClipPtr> clips;
    /// Seconds to wait before each clip; one more entry is a pause after the last.
    std::vector<float> intervals;
    /// Seconds of one pass, fixed when the sequence was made.
    float length = 0;
    /// Start again from the first clip after the last; may change while it runs.
    bool loop = false;
    /// The next clip.
    std::size_t index = 0;
    /// The pause before the clip at `index` is still due.
    bool delayNow = true;
    engine::RoutineHandle routine;
    /// What the routine host waits on before the next step.
    engine::Instruction current_wait;
};

}  // namespace Korvane::Audio
