// The gain curve of the audio layer.
#include "audio/gainCurve.h"

// Converts between a linear volume and a gain through one table, indexed directly one way and
// searched the other way. The values must stay in ascending order, or the search in gainToLinear
// goes astray. A volume between 0 and 1 comes back from the round trip rounded down to a multiple
// of 1/128.
const F32 GainCurve::Steps[StepCount] = {
   0.0f,   0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.01f,  0.011f, 0.012f, 0.013f, 0.014f, 0.015f, 0.016f,
   0.02f,  0.021f, 0.022f, 0.023f, 0.024f, 0.025f, 0.03f,  0.031f, 0.032f, 0.033f, 0.034f, 0.04f,  0.041f,
   0.042f, 0.043f, 0.044f, 0.05f,  0.051f, 0.052f, 0.053f, 0.054f, 0.06f,  0.061f, 0.062f, 0.063f, 0.064f,
   0.07f,  0.071f, 0.072f, 0.073f, 0.08f,  0.081f, 0.082f, 0.083f, 0.084f, 0.09f,  0.091f, 0.092f, 0.093f,
   0.094f, 0.1f,   0.101f, 0.102f, 0.103f, 0.11f,  0.111f, 0.112f, 0.113f, 0.12f,  0.121f, 0.122f, 0.123f,
   0.124f, 0.13f,  0.131f, 0.132f, 0.14f,  0.141f, 0.142f, 0.143f, 0.15f,  0.151f, 0.152f, 0.16f,  0.161f,
   0.162f, 0.17f,  0.171f, 0.172f, 0.18f,  0.181f, 0.19f,  0.191f, 0.192f, 0.2f,   0.201f, 0.21f,  0.211f,
   0.22f,  0.221f, 0.23f,  0.231f, 0.24f,  0.25f,  0.251f, 0.26f,  0.27f,  0.271f, 0.28f,  0.29f,  0.3f,
   0.301f, 0.31f,  0.32f,  0.33f,  0.34f,  0.35f,  0.36f,  0.37f,  0.38f,  0.39f,  0.4f,   0.41f,  0.43f,
   0.5f,   0.6f,   0.65f,  0.7f,   0.75f,  0.8f,   0.85f,  0.9f,   0.95f,  0.97f,  0.99f,
};

F32 GainCurve::linearToGain(F32 volume)
{
   if (volume <= 0.0f)
      return 0.0f;
   if (volume >= 1.0f)
      return 1.0f;
   // The volume is below 1 here, so the index is at most 127; 0.5 gives index 64 and gain 0.123.
   return Steps[U32(volume * F32(StepCount))];
}

F32 GainCurve::gainToLinear(F32 gain)
{
   if (gain <= 0.0f)
      return 0.0f;
   if (gain >= 1.0f)
      return 1.0f;
   U32 lo = 0, hi = StepCount, mid = StepCount / 2;
   while (Steps[mid] != gain)
   {
      if (Steps[mid] < gain)
         lo = mid;
      else
         hi = mid;
      U32 next = lo + (hi - lo) / 2;
      // Without an exact match, mid has settled on the largest step below the gain: 0.45 ends at
      // index 116 (0.43) and returns 0.90625.
      if (next == mid)
         break;
      mid = next;
   }
   return F32(mid) / F32(StepCount);
}
