// The translation tables between Windows virtual keys, keyboard scan codes and key codes.
#include "platformWin32/winKeyCodes.h"

#include <array>

namespace
{
// Used in both directions: virtual key to key code in the first table, key code to scan code in
// the second.
struct Pair
{
   U8 from;
   U16 to;
};

// Virtual keys with a key code, written virtual key -> key code; runs of neighbours are
// filled in by the table builder below.
constexpr Pair VirtualKeyPairs[] = {
   {0x08, 1},   {0x09, 2},   {0x0D, 3},   {0x10, 6},   {0x11, 4},   {0x12, 5},   {0x13, 7},   {0x14, 8},
   {0x1B, 9},   {0x20, 10},  {0x21, 12},  {0x22, 11},  {0x23, 13},  {0x24, 14},  {0x25, 15},  {0x26, 16},
   {0x27, 17},  {0x28, 18},  {0x2A, 19},  {0x2D, 20},  {0x2E, 21},  {0x2F, 22},  {0x5B, 119}, {0x5C, 120},
   {0x5D, 121}, {0x6A, 80},  {0x6B, 81},  {0x6C, 82},  {0x6D, 83},  {0x6E, 84},  {0x6F, 85},  {0x90, 111},
   {0x91, 112}, {0xA0, 117}, {0xA1, 118}, {0xA2, 113}, {0xA3, 114}, {0xA4, 115}, {0xA5, 116}, {0xBA, 65},
   {0xBB, 61},  {0xBC, 67},  {0xBD, 60},  {0xBE, 68},  {0xBF, 69},  {0xC0, 59},  {0xDB, 62},  {0xDC, 64},
   {0xDD, 63},  {0xDE, 66},  {0xE2, 128},
};
// Runs: first virtual key, count, first key code (digits, letters, keypad digits, F1 to F24).
struct Run
{
   U8 firstVirtualKey;
   U8 count;
   U16 firstKeyCode;
};
// The second run maps 0x41 to 33 and so on up to 0x5A, which gets 33 + 25 = 58. No run overlaps a
// pair above; if one did, the run would win, because it is written later.
constexpr Run VirtualKeyRuns[] = {{0x30, 10, 23}, {0x41, 26, 33}, {0x60, 10, 70}, {0x70, 24, 87}};

// Key code -> scan code, for every key that has both.
constexpr Pair ScanCodePairs[] = {
   {1, 0x0E},   {2, 0x0F},   {3, 0x1C},   {7, 0xC5},   {8, 0x3A},   {9, 0x01},   {10, 0x39},  {11, 0xD1},
   {12, 0xC9},  {13, 0xCF},  {14, 0xC7},  {15, 0xCB},  {16, 0xC8},  {17, 0xCD},  {18, 0xD0},  {19, 0xB7},
   {20, 0xD2},  {21, 0xD3},  {23, 0x0B},  {24, 0x02},  {25, 0x03},  {26, 0x04},  {27, 0x05},  {28, 0x06},
   {29, 0x07},  {30, 0x08},  {31, 0x09},  {32, 0x0A},  {33, 0x1E},  {34, 0x30},  {35, 0x2E},  {36, 0x20},
   {37, 0x12},  {38, 0x21},  {39, 0x22},  {40, 0x23},  {41, 0x17},  {42, 0x24},  {43, 0x25},  {44, 0x26},
   {45, 0x32},  {46, 0x31},  {47, 0x18},  {48, 0x19},  {49, 0x10},  {50, 0x13},  {51, 0x1F},  {52, 0x14},
   {53, 0x16},  {54, 0x2F},  {55, 0x11},  {56, 0x2D},  {57, 0x15},  {58, 0x2C},  {59, 0x29},  {60, 0x0C},
   {61, 0x0D},  {62, 0x1A},  {63, 0x1B},  {64, 0x2B},  {65, 0x27},  {66, 0x28},  {67, 0x33},  {68, 0x34},
   {69, 0x35},  {70, 0x52},  {71, 0x4F},  {72, 0x50},  {73, 0x51},  {74, 0x4B},  {75, 0x4C},  {76, 0x4D},
   {77, 0x47},  {78, 0x48},  {79, 0x49},  {80, 0x37},  {81, 0x4E},  {82, 0xB3},  {83, 0x4A},  {84, 0x53},
   {85, 0xB5},  {86, 0x9C},  {87, 0x3B},  {88, 0x3C},  {89, 0x3D},  {90, 0x3E},  {91, 0x3F},  {92, 0x40},
   {93, 0x41},  {94, 0x42},  {95, 0x43},  {96, 0x44},  {97, 0x57},  {98, 0x58},  {99, 0x64},  {100, 0x65},
   {101, 0x66}, {111, 0x45}, {112, 0x46}, {113, 0x1D}, {114, 0x9D}, {115, 0x38}, {116, 0xB8}, {117, 0x2A},
   {118, 0x36}, {119, 0xDB}, {120, 0xDC}, {121, 0xDD}, {128, 0x56},
};

// The arrays start zeroed, so 0 stands for a key without a translation and cannot serve as a key
// code or scan code. Key codes 4, 5 and 6, the side-neutral control, alt and shift, have no scan
// code for this reason; 113 to 118 carry them for each side.
struct Tables
{
   std::array<U16, 256> virtualKeyToKeyCode{};
   std::array<U16, 256> scanCodeToKeyCode{};
   std::array<U8, 256> keyCodeToScanCode{};

   constexpr Tables()
   {
      for (const Pair& pair : VirtualKeyPairs)
         virtualKeyToKeyCode[pair.from] = pair.to;
      for (const Run& run : VirtualKeyRuns)
         for (U32 i = 0; i < run.count; i++)
            virtualKeyToKeyCode[run.firstVirtualKey + i] = U16(run.firstKeyCode + i);
      // One list fills both directions, so a scan code must appear once: a repeated one would keep
      // just the last key code. Scan codes must also stay below 256, or the index leaves the array
      // and the constant no longer compiles.
      for (const Pair& pair : ScanCodePairs)
      {
         keyCodeToScanCode[pair.from] = U8(pair.to);
         scanCodeToKeyCode[pair.to] = pair.from;
      }
   }
};

// Built at compile time, so it is ready for code that runs while the program loads, such as the
// installing of the layout reader.
constexpr Tables KeyTables;
} // namespace

U16 Input::translateVirtualKey(U32 virtualKey)
{
   return KeyTables.virtualKeyToKeyCode[virtualKey & 0xFF];
}

U16 Input::keyCodeFromScanCode(U32 scanCode)
{
   // Extended keys have entries of their own: 0x1C gives 3, while 0x9C gives 86.
   return KeyTables.scanCodeToKeyCode[scanCode & 0xFF];
}

U8 Input::scanCodeFromKeyCode(U32 keyCode)
{
   // Checked rather than masked as above: masking would turn 257 into key code 1 and return 0x0E,
   // another key's scan code.
   return keyCode < 256 ? KeyTables.keyCodeToScanCode[keyCode] : 0;
}
