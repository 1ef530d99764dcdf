// The gain curve: 128 steps that turn a linear volume into the gain handed to OpenAL, and the
// way back.
#pragma once

#include "platform/types.h"

namespace GainCurve
{
constexpr U32 StepCount = 128;
// The curve's values, index 0 to 127.
extern const F32 Steps[StepCount];

// 0 at or below 0, 1 at or above 1, else the step of floor(128 v).
F32 linearToGain(F32 volume);
// 0 at or below 0, 1 at or above 1, else the step found by a binary search, over 128.
F32 gainToLinear(F32 gain);
} // namespace GainCurve
