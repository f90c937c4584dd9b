// The sound queue: a list of sound names and pause entries becomes one request whose
// intervals hold, for each clip, the pause to wait before it, plus possibly one trailing
// pause after the last clip.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "audio/audio_controller_base.h"
#include "audio/audio_handler.h"
#include "base/log.h"

namespace Korvane::Audio {
namespace {

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Plain decimal text: optional blanks, an optional sign, digits with an optional point
// ("2", "-0.5", "2.", ".25"), optional blanks. Anything else is refused, an empty text
// included: the number parser alone would also take hexadecimal, exponents, "inf" and
// "nan", and a pause must stay a finite number of seconds someone wrote down.
bool ParsePause(const std::string& text, float& seconds) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    const std::size_t begin = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++digits;
    }
    const std::size_t end = i;
    while (i < n && IsBlank(text[i])) ++i;
    if (digits == 0 || i != n) return false;
    // The text is a plain decimal now; too many digits still overflow to infinity.
    const std::string number = text.substr(begin, end - begin);
    errno = 0;
    const float value = std::strtof(number.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(value)) return false;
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
