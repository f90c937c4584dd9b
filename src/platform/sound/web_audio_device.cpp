/*
 * Plays the mixer's stereo frames through the browser. The C++ side and the page share one object,
 * `Module.heartstringAudio`, whose ring is filled by Submit and emptied by the script processor's
 * callback. FramesWanted must come before each Submit: it says how many frames to render and
 * decides whether Submit queues or drops them.
 */
#include "sound/web_audio_device.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "base/log.h"

// The page's side: one audio context with a ring of interleaved stereo frames, drained by
// a script processor. The context resumes on the first touch, click or key, as browsers
// require, and follows the page's visibility.
// clang-format off
EM_JS(int, heartstring_audio_open, (int deviceFrames, int ringFrames), {
    var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    var a = {};
    try { a.ctx = new Context({latencyHint: "interactive"}); } catch (e) { return 0; }
    a.ring = new Float32Array(2 * ringFrames);
    a.mask = ringFrames - 1;
    a.read = 0;
    a.write = 0;
    a.underruns = 0;
    a.node = a.ctx.createScriptProcessor(deviceFrames, 0, 2);
    a.node.onaudioprocess = function(e) {
        var l = e.outputBuffer.getChannelData(0), r = e.outputBuffer.getChannelData(1);
        // `read` and `write` only ever grow, so their difference is the number of frames queued.
        var n = Math.min(l.length, a.write - a.read);
        for (var i = 0; i < n; ++i) {
            // The mask wraps the index, which works because the ring's size is a power of two:
            // with 4096 frames, frame 4097 lands in slot 1.
            var at = ((a.read + i) & a.mask) * 2;
            l[i] = a.ring[at];
            r[i] = a.ring[at + 1];
        }
        for (var j = n; j < l.length; ++j) { l[j] = 0; r[j] = 0; }
        a.read += n;
        if (n < l.length && a.ctx.state === "running") a.underruns += l.length - n;
    };
    a.node.connect(a.ctx.destination);
    a.wanted = !document.hidden;
    a.sync = function() {
        // The listeners stay on the page after closing, so this keeps a later touch from resuming
        // a closed context.
        if (a.closed) return;
        if (a.wanted && !document.hidden) { if (a.ctx.state !== "running") a.ctx.resume(); }
        else if (a.ctx.state === "running") a.ctx.suspend();
    };
    a.unlock = function() { a.wanted = true; a.sync(); };
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function(type) {
        // Capturing on the window sees the gesture before the page's own elements can stop it.
        window.addEventListener(type, a.unlock, {capture: true, passive: true});
    });
    document.addEventListener("visibilitychange", a.sync);
    Module.heartstringAudio = a;
    return a.ctx.sampleRate | 0;
});

EM_JS(int, heartstring_audio_running, (), {
    var a = Module.heartstringAudio;
    return a && a.ctx.state === "running" ? 1 : 0;
});

EM_JS(int, heartstring_audio_queued, (), {
    var a = Module.heartstringAudio;
    return a ? a.write - a.read : 0;
});

// Frames beyond the free room are dropped. The pointer is a byte address, so it is shifted by 2 to
// index floats.
EM_JS(void, heartstring_audio_submit, (const float* stereo, int frames), {
    var a = Module.heartstringAudio;
    if (!a) return;
    var room = a.mask + 1 - (a.write - a.read);
    var n = Math.min(frames, room);
    var src = HEAPF32.subarray(stereo >> 2, (stereo >> 2) + 2 * n);
    for (var i = 0; i < n; ++i) {
        var at = ((a.write + i) & a.mask) * 2;
        a.ring[at] = src[2 * i];
        a.ring[at + 1] = src[2 * i + 1];
    }
    a.write += n;
});

EM_JS(double, heartstring_audio_underruns, (), {
    var a = Module.heartstringAudio;
    return a ? a.underruns : 0;
});

// The object stays in place, so the underrun count can still be read afterwards.
EM_JS(void, heartstring_audio_close, (), {
    var a = Module.heartstringAudio;
    if (!a || a.closed) return;
    a.closed = true;
    a.node.disconnect();
    a.ctx.close();
});
// clang-format on

namespace engine {

WebAudioDevice::WebAudioDevice(const WebAudioSettings& settings) : _settings(settings) {
    // Written as a negation so that NaN gets the default too.
    if (!(_settings.aheadSeconds > 0)) _settings.aheadSeconds = 0.16f;
    // Rounded up to a power of two: 2048 stays, 3000 becomes 4096.
    int deviceFrames = 256;
    while (deviceFrames < std::clamp(_settings.deviceFrames, 256, 16384)) deviceFrames *= 2;
    _settings.deviceFrames = deviceFrames;
    // The ring holds several times what is kept queued, so a burst never overwrites.
    const int ahead = static_cast<int>(
        std::max(_settings.aheadSeconds, _settings.maxAheadSeconds) * 96000);
    // The context's rate is not known yet, hence the 96000 above. The default 0.6 seconds give
    // 57600 frames, four times that is 230400, and the ring becomes 262144.
    int ring = 4096;
    while (ring < 4 * std::max(ahead, deviceFrames)) ring *= 2;
    const int rate = heartstring_audio_open(deviceFrames, ring);
    if (rate <= 0) {
        Log::Warning("WebAudioDevice: this browser has no Web Audio; the game is silent");
        return;
    }
    _ok = true;
    _frequency = rate;
    _clock = NullAudioDevice(rate);
}

WebAudioDevice::~WebAudioDevice() {
    Close();
}

bool WebAudioDevice::Running() const {
    return _ok && heartstring_audio_running() != 0;
}

int WebAudioDevice::FramesWanted(float unscaledSeconds) {
    // The clock always runs, so that a switch between playing and discarding neither
    // skips nor repeats time.
    const int byClock = _clock.FramesWanted(unscaledSeconds);
    _discard = !Running();
    if (_discard) return byClock;
    // A slow frame counts at once and fades by 2 % a call, halving in about 35 calls.
    if (unscaledSeconds > 0) _slowest = std::max(unscaledSeconds, _slowest * 0.98f);
    const float callback = static_cast<float>(_settings.deviceFrames) / _frequency;
    // With the defaults at 48000 Hz, frames of 0.1 seconds give 0.15 + 0.043 seconds, or 9248
    // frames. At 60 frames a second the sum is below 0.16, so the minimum holds.
    const float seconds =
        std::clamp(_settings.slowFrameFactor * _slowest + callback, _settings.aheadSeconds,
                   std::max(_settings.aheadSeconds, _settings.maxAheadSeconds));
    const int ahead = static_cast<int>(std::lround(seconds * _frequency));
    // Zero while the queue is longer than a target that has just shrunk.
    return std::max(0, ahead - heartstring_audio_queued());
}

void WebAudioDevice::Submit(const float* stereo, int frames) {
    if (!_ok || _discard || frames <= 0) return;
    heartstring_audio_submit(stereo, frames);
}

bool WebAudioDevice::Close() {
    const bool wasOpen = _ok;
    if (_ok) heartstring_audio_close();
    // From here on FramesWanted goes by the clock alone and Submit drops what it gets.
    _ok = false;
    return wasOpen;
}

std::int64_t WebAudioDevice::Underruns() const {
    return static_cast<std::int64_t>(heartstring_audio_underruns());
}

}  // namespace engine
