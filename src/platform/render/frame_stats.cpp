/*
 * Adds three systems to the frame loop whose clock stamps bound the physics and rope stages, and
 * sums the times until EndFrame turns them into running averages.
 */
#include "render/frame_stats.h"

namespace engine {
namespace {
// An average of 10 and a new value of 20 give 10.6; the first value is taken whole, so the average
// need not climb from 0.
float Blend(float average, float value, bool first) {
    // About the last half second at 60 frames per second.
    return first ? value : average + (value - average) * 0.06f;
}
}  // namespace

FrameStats::FrameStats(FrameLoop& loop) : _loop(loop) {
    _ids[0] = loop.AddSystem(FrameStage::Physics, [this] { _physicsStart = Clock::now(); });
    _ids[1] = loop.AddSystem(FrameStage::Rope, [this] {
        _ropeStart = Clock::now();
        // Added up rather than set, so repeated steps within one frame all count.
        _physicsAccum += std::chrono::duration<double>(_ropeStart - _physicsStart).count();
    });
    _ids[2] = loop.AddSystem(FrameStage::Contacts, [this] {
        _ropeAccum += std::chrono::duration<double>(Clock::now() - _ropeStart).count();
    });
}

FrameStats::~FrameStats() {
    // The systems hold `this`, so they must leave the loop before the object goes.
    for (int id : _ids) _loop.RemoveSystem(id);
}

void FrameStats::EndFrame(float frameSeconds, float renderSeconds) {
    _lastPhysics = static_cast<float>(_physicsAccum * 1000.0);
    _lastRope = static_cast<float>(_ropeAccum * 1000.0);
    _frame = Blend(_frame, frameSeconds * 1000.0f, _first);
    _physics = Blend(_physics, _lastPhysics, _first);
    _rope = Blend(_rope, _lastRope, _first);
    _render = Blend(_render, renderSeconds * 1000.0f, _first);
    _first = false;
    _physicsAccum = _ropeAccum = 0.0;
}

}  // namespace engine
