// The Win32-shaped basic types and numeric constants the platform layer is written against.
#pragma once

#include <cstdint>

typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int32_t BOOL;
typedef uint16_t WCHAR;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
