// Colours as the software device's pixel pipeline computes them: four floats in one vector,
// red, green, blue and alpha, each lane computed with the very operations a channel on its own
// would get, so a vector of channels rounds exactly as four separate channels do.
#pragma once

#include "platform/types.h"

#include <emmintrin.h>

typedef F32 SoftColor __attribute__((vector_size(16)));
typedef S32 SoftLanes __attribute__((vector_size(16)));

constexpr U32 softRed = 0, softGreen = 1, softBlue = 2, softAlpha = 3;

inline SoftColor softSplat(F32 value)
{
   return SoftColor{value, value, value, value};
}

// The red, green and blue of rgb with the alpha of alpha, put together in registers (writing a
// single lane would go through memory and stall the next read of the whole vector).
inline SoftColor withAlpha(SoftColor rgb, SoftColor alpha)
{
   return __builtin_shufflevector(rgb, alpha, 0, 1, 2, 7);
}

inline F32 clamp01(F32 value)
{
   return value < 0 ? 0 : (value > 1 ? 1 : value);
}

// Each lane held to [0, 1] as clamp01 holds one channel: max(0, x) gives x unless 0 > x, and
// min(1, x) gives x unless 1 < x, so a NaN or a -0 stays what it is.
inline SoftColor clamp01(SoftColor value)
{
   return SoftColor(_mm_min_ps(_mm_set1_ps(1), _mm_max_ps(_mm_setzero_ps(), __m128(value))));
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

// An A8R8G8B8 word as red, green, blue and alpha in [0, 1]: each byte / 255, as bits8 holds
// it, the four divided at once.
inline SoftColor unpackColor(U32 color)
{
   const __m128i zero = _mm_setzero_si128();
   const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(S32(color)), zero);
   const SoftColor bgra = SoftColor(_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
   return __builtin_shufflevector(bgra, bgra, 2, 1, 0, 3) / softSplat(255);
}
