// The engine's fixed-width types and their limits. Every file and wire format is read and
// written through these, never through long or pointer-sized integers.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::int8_t S8;
typedef std::uint8_t U8;
typedef std::int16_t S16;
typedef std::uint16_t U16;
typedef std::int32_t S32;
typedef std::uint32_t U32;
typedef std::int64_t S64;
typedef std::uint64_t U64;
typedef float F32;
typedef double F64;

typedef char UTF8;
typedef char16_t UTF16;
typedef U32 UTF32;

static_assert(sizeof(F32) == 4 && sizeof(F64) == 8, "IEEE floats expected");

constexpr S8 S8_MIN = INT8_MIN;
constexpr S8 S8_MAX = INT8_MAX;
constexpr U8 U8_MAX = UINT8_MAX;
constexpr S16 S16_MIN = INT16_MIN;
constexpr S16 S16_MAX = INT16_MAX;
constexpr U16 U16_MAX = UINT16_MAX;
constexpr S32 S32_MIN = INT32_MIN;
constexpr S32 S32_MAX = INT32_MAX;
constexpr U32 U32_MAX = UINT32_MAX;
constexpr F32 F32_MAX = 3.402823466e+38F;
constexpr F32 F32_MIN = 1.175494351e-38F;

// Number of elements of a fixed array.
template <typename T, std::size_t N>
constexpr U32 arrayLength(const T (&)[N])
{
   return U32(N);
}

// Version string printed by the program and reported to scripts.
#define QUORREL_VERSION_STRING "Halvix Studio 1.1.5 (Dunmar 1.4.2)"
// Version number reported to scripts and in server queries.
#define QUORREL_VERSION_NUMBER 1430
