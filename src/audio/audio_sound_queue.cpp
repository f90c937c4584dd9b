// The sound queue: a list of sound names and pause entries becomes one request whose
// intervals hold, for each clip, the pause to wait before it, plus possibly one trailing
// pause after the last clip.
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "audio/audio_controller_base.h"
#include "audio/audio_handler.h"
#include "base/log.h"

namespace Korvane::Audio {
namespace {

// A decimal number in the current number format, with optional surrounding blanks; false
// for anything else (an empty text included).
bool ParsePause(const std::string& text, float& seconds) {
    const char* begin = text.c_str();
    while (*begin && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    if (!*begin) return false;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE) return false;
    while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end) return false;
    seconds = value;
    return true;
}

std::string JoinEntries(const std::vector<std::string>& entries) {
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ", ";
        out += entries[i];
    }
    return out;
}

}  // namespace

std::shared_ptr<AudioHandler> AudioControllerBase::Play(const std::vector<std::string>& sound) {
    StaticInit();
    if (sound.empty()) {
        LogMessage("ArgumentNull - Audio clip names can not be empty!", true);
        return std::make_shared<AudioHandler>();
    }
    if (sound.size() == 1) {
        // A lone entry is a name, even when it starts like a pause.
        engine::AudioClipPtr clip = GetSound(sound.front());
        if (!clip) return std::make_shared<AudioHandler>();
        return std::make_shared<AudioHandler>(std::vector<engine::AudioClipPtr>{std::move(clip)});
    }

    const std::string pausePrefix = PAUSE;
    std::vector<engine::AudioClipPtr> clips;
    std::vector<float> intervals;
    float pause = 0;
    for (const std::string& entry : sound) {
        if (entry.starts_with(pausePrefix)) {
            float seconds = 0;
            if (ParsePause(entry.substr(pausePrefix.size()), seconds)) pause += seconds;
            continue;
        }
        engine::Log::Info("go to find sound");
        engine::AudioClipPtr clip = GetSound(entry);
        if (!clip) continue;  // the registry has said so
        engine::Log::Info("____" + clip->Name());
        intervals.push_back(pause);
        clips.push_back(std::move(clip));
        pause = 0;
    }
    if (clips.empty()) {
        LogMessage("No sound was found for a queue! Sound Names: " + JoinEntries(sound), true);
        return std::make_shared<AudioHandler>();
    }
    if (pause > 0) intervals.push_back(pause);
    auto handler = std::make_shared<AudioHandler>(std::move(clips));
    handler->intervals = std::move(intervals);
    return handler;
}

}  // namespace Korvane::Audio
