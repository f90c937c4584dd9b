#pragma once
// Game clocks. The frame loop advances them; everything else only reads them.
// Inside a fixed step, DeltaTime() answers the fixed step length, as behaviours expect.
#include <cstdint>

namespace engine::Time {
/// Seconds of scaled game time since the game started.
double GameTime();
/// Seconds of real time since the game started (ignores the time scale).
double UnscaledTime();
/// Scaled length of the current frame in seconds (the fixed step inside a fixed step).
float DeltaTime();
/// Real length of the current frame in seconds.
float UnscaledDeltaTime();
/// Length of one fixed step in seconds of game time (1/60 by default).
float FixedDeltaTime();
/// Seconds of game time per fixed step; zero, negative or non-finite values are refused.
void SetFixedDeltaTime(float seconds);
/// Multiplier of game time against real time; 1 is normal speed, 0 freezes game time.
float TimeScale();
/// Negative or non-finite values are refused with an error and leave the scale unchanged.
void SetTimeScale(float scale);
/// Frames begun since the game started; 0 during scene load before the first frame.
std::int64_t FrameCount();
/// Frames per second the desktop host aims for; 0 or less means the display's rate.
int TargetFrameRate();
/// Frames per second; 0 or less hands the choice back to the display.
void SetTargetFrameRate(int fps);
/// True while fixed-step hooks run.
bool InFixedStep();

/// Frame loop only: restart every clock at 0 with default settings.
void ResetClocks();
/// Frame loop only: begin a frame lasting `unscaledDelta` real seconds; game time moves on
/// by the scaled length of the frame.
void BeginFrame(float unscaledDelta);
/// Frame loop only: enter or leave a fixed step. Game time already moved on with the frame,
/// so entering a step does not advance it; it only switches DeltaTime() to the fixed step.
void EnterFixedStep();
void LeaveFixedStep();
}  // namespace engine::Time
