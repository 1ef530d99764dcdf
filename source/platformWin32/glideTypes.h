// The parts of the Glide board libraries the Voodoo2 probe calls: the hardware record their
// queries fill, the name of the hardware text, and the functions' types.
#pragma once

#include "platform/types.h"

// One board of the hardware record: its type, then its Voodoo configuration.
struct GlideBoardRecord
{
   S32 type;
   S32 frameBufferMegabytes;
   S32 fbiRevision;
   S32 texelUnits;
   S32 sliDetected;
   // The rest of the library's per-board record (the texel units' own configurations), which
   // the probe does not read but the library writes.
   S32 texelUnitRecords[27];
};

// The hardware configuration the board queries fill.
struct GlideHardwareRecord
{
   static constexpr U32 MostBoards = 4;
   S32 boardCount;
   GlideBoardRecord boards[MostBoards];
};

// The name of the hardware text asked of "_grGetString@4".
constexpr U32 GlideHardwareString = 0xA1;

typedef S32 (*GlideQueryFunction)(GlideHardwareRecord* hardware);
typedef void (*GlideCallFunction)();
typedef const char* (*GlideGetStringFunction)(U32 name);
