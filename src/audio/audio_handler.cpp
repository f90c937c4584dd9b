/*
 * Carries a play request from its settings to a running sound. The setters fill plain fields until
 * Start finds the group, joins a running duplicate or obtains a stream, and keeps the resulting
 * handle in playingSound. From then on isSoundStarted decides where a setter's value goes: to the
 * handle while the sound plays, to the fields otherwise. Once the sound has ended, the same
 * request can be changed and started again.
 */
#include "audio/audio_handler.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_controller_base.h"
#include "audio/audio_stream.h"
#include "audio/audio_stream_container.h"
#include "audio/playing_sound.h"
#include "base/log.h"
#include "loop/time.h"

namespace Korvane::Audio {
namespace {
// Called on a copy: a callback may add to the list it came from.
void CallAll(const CallbackList& callbacks) {
    const CallbackList copy = callbacks;
    // Empty callbacks are skipped because calling an empty std::function throws.
    for (const Callback& callback : copy)
        if (callback) callback();
}
}  // namespace

bool AudioHandler::isSoundStarted() const {
    return playingSound && playingSound->IsPlaying();
}

// --- starting -------------------------------------------------------------------------------

std::shared_ptr<PlayingSound> AudioHandler::Start(engine::AudioSource* source, float fade_time) {
    // One clip with a list of intervals is not single: it is played as a sequence, because its
    // pauses have to be timed.
    const bool single = audio_clips.size() <= 1 && intervals.empty();
    // The emptiness test comes first because front() on an empty vector is undefined. With several
    // clips a null first one passes, as the others may still play.
    if (audio_clips.empty() || (single && !audio_clips.front())) {
        CallAll(complete_action);
        CallAll(stop_action);
        playingSound = PlayingSound::Empty();
        return playingSound;
    }
    if (!AudioControllerBase::IsValidPlay()) {
        CallAll(stop_action);
        playingSound = PlayingSound::Empty();
        return playingSound;
    }
    const std::shared_ptr<AudioStreamContainer> group =
        AudioControllerBase::GetGroup(stream_group_id);
    if (!group) {
        playingSound = PlayingSound::Empty();
        return playingSound;
    }
    if (!duplicates_allowed) {
        // The search goes by clip name and only within the request's group. The first match ends
        // it, so a request for A and B joins a running B when A is not playing.
        for (const engine::AudioClipPtr& clip : audio_clips) {
            if (!clip) continue;
            std::shared_ptr<PlayingSound> running = group->GetPlaying(clip->Name());
            if (!running) continue;
            // The running sound keeps its own settings; it only gains this request's callbacks.
            for (const Callback& c : CallbackList(complete_action)) running->OnComplete(c);
            for (const Callback& c : CallbackList(stop_action)) running->OnStop(c);
            playingSound = running;
            return playingSound;
        }
    }
    // This has to follow the duplicate search: releasing the group earlier would stop the very
    // sound that the search is meant to find and keep.
    if (group->solo_playing) group->Release();

    std::shared_ptr<AudioStream> stream =
        source && source->IsAlive() ? AudioStream::Create(source, group, true) : group->GetEmpty();
    if (!stream) {
        playingSound = PlayingSound::Empty();
        return playingSound;
    }
    playingSound = stream->Play(*this, single, fade_time);
    // The stream holds them now; the stop callbacks stay for a later start.
    complete_action.clear();
    return playingSound;
}

std::shared_ptr<PlayingSound> AudioHandler::Playing() {
    if (isSoundStarted()) return playingSound;
    return Start();
}

std::shared_ptr<PlayingSound> AudioHandler::StartPhrase(
    std::function<void(bool)> animation_action) {
    // The voice group is set only before the start; on a running sound Group would change nothing
    // and log a warning.
    if (!isSoundStarted()) Group(1);
    const std::shared_ptr<AudioStreamContainer> group =
        AudioControllerBase::GetGroup(stream_group_id);
    // The mute test precedes the callback, so a muted line never switches the animation on.
    if (group && group->IsMuted()) return nullptr;
    if (animation_action) {
        animation_action(true);
        // Registered before Start, because a request with nothing to play completes inside Start;
        // the animation then still gets its false.
        OnComplete([animation_action] { animation_action(false); });
    }
    if (isSoundStarted()) return playingSound;
    Start();
    return playingSound;
}

AudioHandler::operator float() {
    if (isSoundStarted()) return playingSound->TimeLeft();
    const std::shared_ptr<PlayingSound> started = Start();
    // Start returns a handle on each of its paths, but an empty one may have no stream, which
    // counts as length 0.
    return started->stream ? started->stream->length() : 0.0f;
}

// --- forwarding setters ---------------------------------------------------------------------

AudioHandler& AudioHandler::Volume(float value) {
    // Only negative values are replaced: -0.5 becomes 1, while 0 stays 0 and plays silently.
    const float v = value < 0 ? 1.0f : value;
    if (isSoundStarted())
        playingSound->Volume(v);
    else
        volume = v;
    return *this;
}

// While the sound plays, only the handle changes. The field keeps its earlier value, and a later
// Start of this request uses that one.
AudioHandler& AudioHandler::Loop(bool value) {
    if (isSoundStarted())
        playingSound->Loop(value);
    else
        loop = value;
    return *this;
}

AudioHandler& AudioHandler::Pitch(float value) {
    if (isSoundStarted())
        playingSound->Pitch(value);
    else
        pitch = value;
    return *this;
}

AudioHandler& AudioHandler::MixerGroup(std::shared_ptr<engine::AudioMixerGroup> value) {
    if (isSoundStarted())
        playingSound->MixerGroup(std::move(value));
    else
        mixer_group = std::move(value);
    return *this;
}

AudioHandler& AudioHandler::OnComplete(Callback value) {
    if (isSoundStarted())
        playingSound->OnComplete(std::move(value));
    else
        complete_action.push_back(std::move(value));
    return *this;
}

AudioHandler& AudioHandler::OnStop(Callback value) {
    if (isSoundStarted())
        playingSound->OnStop(std::move(value));
    else
        stop_action.push_back(std::move(value));
    return *this;
}

// --- before-start setters -------------------------------------------------------------------

bool AudioHandler::CheckAllowSetBefore(const std::string& variable_name) const {
    // The test is whether the sound plays now, not whether it was ever started, so changes are
    // accepted again after it ends.
    if (!isSoundStarted()) return true;
    engine::Log::Warning(std::string(log_prefix) + "Can't be changed " + variable_name +
                         " after start");
    return false;
}

// The index is not checked here; one outside the table shows up in Start, which then returns the
// empty handle.
AudioHandler& AudioHandler::Group(int index) {
    if (CheckAllowSetBefore("Group")) stream_group_id = index;
    return *this;
}

AudioHandler& AudioHandler::AllowDuplicate(bool value) {
    if (CheckAllowSetBefore("AllowDuplicate")) duplicates_allowed = value;
    return *this;
}

AudioHandler& AudioHandler::IgnorePause(bool value) {
    if (CheckAllowSetBefore("Ignore Pause")) ignore_pause = value;
    return *this;
}

AudioHandler& AudioHandler::StartTime(float value) {
    if (CheckAllowSetBefore("StartTime")) start_time = value;
    return *this;
}

AudioHandler& AudioHandler::Intervals(std::vector<float> value) {
    if (CheckAllowSetBefore("Intervals")) intervals = std::move(value);
    return *this;
}

AudioHandler& AudioHandler::AddIntervals(const std::vector<float>& value) {
    // The empty case is tested first, so adding nothing to a running sound logs no warning.
    if (value.empty() || !CheckAllowSetBefore("Intervals")) return *this;
    if (intervals.empty()) {
        intervals = value;
        return *this;
    }
    // Only the common part is added: {1, 2, 3} plus {0.5, 0.5} gives {1.5, 2.5, 3}, and {1} plus
    // {0.5, 2} gives {1.5}.
    const std::size_t both = std::min(intervals.size(), value.size());
    for (std::size_t i = 0; i < both; ++i) intervals[i] += value[i];
    return *this;
}

AudioHandler& AudioHandler::Source(engine::AudioSource*) {
    return *this;
}

AudioHandler& AudioHandler::Stream(const std::shared_ptr<AudioStream>&) {
    return *this;
}

// --- getters --------------------------------------------------------------------------------

std::string AudioHandler::GetFirstClipName() const {
    if (audio_clips.empty() || !audio_clips.front()) return "NULL";
    return audio_clips.front()->Name();
}

// Clips of 2 s and 3 s at pitch 2 with intervals {0.5, 1} and a frame of 0.02 s give 0.5 + 1 +
// 0.02 = 1.52 and 1 + 1.5 + 0.02 = 2.52, together 4.04. Pitch counts by size alone, so -2 gives
// the same; pitch 0 makes the length infinite.
float AudioHandler::CalculateFullLength() const {
    float carried = 0;
    float sum = 0;
    for (std::size_t i = 0; i < audio_clips.size(); ++i) {
        if (i < intervals.size()) carried += intervals[i];
        // The pause of a missing clip is kept for the next present one: with {1, 0.5} and a null
        // first clip, the second waits 1.5 s.
        if (!audio_clips[i]) continue;
        // One frame per clip: the frame a sequence spends at each clip boundary.
        sum +=
            carried + audio_clips[i]->LengthSeconds() / std::abs(pitch) + engine::Time::DeltaTime();
        carried = 0;
    }
    // The carried part is above 0 here only when the list ends in missing clips, whose pauses
    // still count.
    return carried + sum;
}

}  // namespace Korvane::Audio
