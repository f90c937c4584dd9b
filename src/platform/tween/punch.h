#pragma once
// The shape of a punch: a kick toward the punch that swings back and forth around the
// start, each swing smaller than the last, and settles where it began.
#include "tween/ease.h"

namespace engine {

/// Offset at time fraction `t` (0..1) as a multiple of the punch. `vibrato` swings out and
/// back (at least 1); the backward swings reach `elasticity` (0..1) times as far as the
/// forward ones (0: never past the start). `ease` shapes each swing. 0 at both ends.
float PunchWave(float t, int vibrato, float elasticity, Ease ease);

}  // namespace engine
