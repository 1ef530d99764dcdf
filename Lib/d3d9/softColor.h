// Colours as the software device's pixel pipeline computes them: four floats in one vector,
// red, green, blue and alpha, each lane computed with the very operations a channel on its own
// would get, so a vector of channels rounds exactly as four separate channels do.
#pragma once

#include "platform/types.h"

typedef F32 SoftColor __attribute__((vector_size(16)));
typedef S32 SoftLanes __attribute__((vector_size(16)));

constexpr U32 softRed = 0, softGreen = 1, softBlue = 2, softAlpha = 3;

inline SoftColor softSplat(F32 value)
{
   return SoftColor{value, value, value, value};
}

inline F32 clamp01(F32 value)
{
   return value < 0 ? 0 : (value > 1 ? 1 : value);
}

// Each lane held to [0, 1] as clamp01 holds one channel (a NaN stays a NaN).
inline SoftColor clamp01(SoftColor value)
{
   const SoftColor zero = softSplat(0), one = softSplat(1);
   return value < zero ? zero : (value > one ? one : value);
}

// A channel of `bits` bits as a float in [0, 1]: value / (2^bits - 1), looked up. The tables
// are made by the compiler, whose float division rounds as the processor's does.
struct SoftChannelTables
{
   F32 bits4[16], bits5[32], bits6[64], bits8[256];
};

constexpr SoftChannelTables makeSoftChannelTables()
{
   SoftChannelTables made = {};
   auto fill = [](F32* table, U32 bits) {
      for (U32 value = 0; value < (1u << bits); value++)
         table[value] = F32(value) / F32((1u << bits) - 1);
   };
   fill(made.bits4, 4);
   fill(made.bits5, 5);
   fill(made.bits6, 6);
   fill(made.bits8, 8);
   return made;
}

inline constexpr SoftChannelTables softChannels = makeSoftChannelTables();

inline SoftColor unpackColor(U32 color)
{
   const F32* byte = softChannels.bits8;
   return SoftColor{byte[(color >> 16) & 255], byte[(color >> 8) & 255], byte[color & 255], byte[color >> 24]};
}
