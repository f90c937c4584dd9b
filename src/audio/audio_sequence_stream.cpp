/*
 * Works as a step machine: each MoveNext call does one thing and leaves in current_wait what must
 * pass before the next call, while index and delayNow hold the position. The stream owns the
 * sequence and the sequence refers back weakly, so the two do not keep each other alive. The end
 * goes through the stream's CompleteStream, which in turn stops this routine.
 */
#include "audio/audio_sequence_stream.h"

#include "audio/audio_handler.h"
#include "audio/audio_stream.h"
#include "audio/audio_waits.h"
#include "core/coroutine_handler.h"

namespace Korvane::Audio {

std::shared_ptr<AudioSequenceStream> AudioSequenceStream::Create(
    const std::shared_ptr<AudioStream>& stream, const AudioHandler& handler) {
    auto sequence = std::make_shared<AudioSequenceStream>(Key{}, stream, handler);
    // Known to the stream before its first step, which may already stop the stream.
    stream->sequence_playing = sequence;
    const engine::RoutineHandle handle = CoroutineHandler::Start(sequence);
    // With no clips, no pauses and no loop, the first step already completes the stream and clears
    // sequence_playing; the handle is then not stored.
    if (stream->sequence_playing == sequence) sequence->routine = handle;
    return sequence;
}

AudioSequenceStream::AudioSequenceStream(Key, const std::shared_ptr<AudioStream>& stream,
                                         const AudioHandler& handler)
    : stream(stream),
      clips(handler.audio_clips),
      intervals(handler.intervals),
      length(handler.CalculateFullLength()),
      loop(handler.loop) {}

bool AudioSequenceStream::MoveNext() {
    current_wait = engine::Instruction::NextFrame();
    const auto s = stream.lock();
    if (!s) return false;
    engine::AudioSource* source = s->GetSource();

    // Clips A and B with intervals {0, 1.5, 2} step as wait 0, A, wait 1.5, B, wait 2, end.
    // Without the third interval the end follows B directly.
    if (delayNow && index < intervals.size()) {
        const float pause = intervals[index];
        current_wait = source && source->IgnoreListenerPause()
                           ? engine::Instruction::RealSeconds(pause)
                           : engine::Instruction::GameSeconds(pause);
        delayNow = false;
        return true;
    }
    if (index >= clips.size()) {
        if (loop) {
            // current_wait is still NextFrame, so even a looping sequence without clips takes a
            // frame per pass instead of spinning.
            Reset();
            return true;
        }
        s->CompleteStream();
        return false;
    }
    if (const engine::AudioClipPtr& clip = clips[index]; clip && source) {
        source->SetClip(clip);
        source->Play();
        current_wait = engine::Instruction::Poll(std::make_shared<WaitForEndAudioSource>(source));
    }
    delayNow = true;
    ++index;
    return true;
}

void AudioSequenceStream::Reset() {
    index = 0;
    delayNow = true;
}

void AudioSequenceStream::StopRoutine() {
    CoroutineHandler::Stop(routine);
    routine = {};
}

}  // namespace Korvane::Audio
