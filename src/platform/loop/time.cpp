/*
 * Holds the game clocks and their settings in one shared state. Starting a frame advances real
 * time by the frame length and game time by that length times the scale; the fixed-step flag then
 * only changes which length is reported as the delta. Setters reject unusable step lengths and
 * scales before they reach the clocks.
 */
#include "loop/time.h"

#include <cmath>
#include <string>

#include "base/log.h"

namespace engine::Time {
namespace {
constexpr float kDefaultFixedDelta = 1.0f / 60.0f;
constexpr int kDefaultTargetFrameRate = 60;

struct Clocks {
    double gameTime = 0;
    double unscaledTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float fixedDelta = kDefaultFixedDelta;
    float scale = 1;
    std::int64_t frameCount = 0;
    int targetFrameRate = kDefaultTargetFrameRate;
    bool inFixedStep = false;
};

// Built on first use, so the clocks can be read before any explicit reset.
Clocks& State() {
    static Clocks clocks;
    return clocks;
}
}  // namespace

double GameTime() {
    return State().gameTime;
}
double UnscaledTime() {
    return State().unscaledTime;
}
float DeltaTime() {
    return State().inFixedStep ? State().fixedDelta : State().delta;
}
float UnscaledDeltaTime() {
    return State().unscaledDelta;
}
float FixedDeltaTime() {
    return State().fixedDelta;
}

void SetFixedDeltaTime(float seconds) {
    // The finite test is needed for NaN, which would pass the comparison with zero.
    if (!std::isfinite(seconds) || seconds <= 0) {
        Log::Error("Time: fixed step must be a positive number of seconds, got " +
                   std::to_string(seconds));
        return;
    }
    State().fixedDelta = seconds;
}

float TimeScale() {
    return State().scale;
}

void SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Error("Time: time scale must be zero or positive, got " + std::to_string(scale));
        return;
    }
    State().scale = scale;
}

std::int64_t FrameCount() {
    return State().frameCount;
}
int TargetFrameRate() {
    return State().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
bool InFixedStep() {
    return State().inFixedStep;
}

void ResetClocks() {
    // Restores the settings too: scale, fixed step length and target frame rate return to their
    // defaults.
    State() = Clocks{};
}

void BeginFrame(float unscaledDelta) {
    // A hitch in the host (a stalled clock, a bad timer read) must not push the game
    // backwards in time or poison every clock with NaN.
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) {
        Log::Error("Time: frame length must be zero or positive, got " +
                   std::to_string(unscaledDelta));
        // The frame still counts, but both clocks stand still for it.
        unscaledDelta = 0;
    }
    Clocks& c = State();
    ++c.frameCount;
    c.unscaledDelta = unscaledDelta;
    // The scale is read once here, so a change made during a frame affects game time from the next
    // one. A 0.02 s frame at scale 0.5 advances game time by 0.01 s.
    c.delta = unscaledDelta * c.scale;
    c.unscaledTime += unscaledDelta;
    c.gameTime += c.delta;
}

// A plain flag, not a counter: one leave ends the step however often it was entered.
void EnterFixedStep() {
    State().inFixedStep = true;
}
void LeaveFixedStep() {
    State().inFixedStep = false;
}

}  // namespace engine::Time
