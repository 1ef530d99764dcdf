// The statistics of one scene tick: what was drawn, tested for collision, binned and emitted.
// The tick hands the record to every object it advances; the scene window's debug banner
// shows the record of the last completed tick.
#pragma once

#include "platform/types.h"

struct h2dDebugStats
{
   U32 objectsPotentialRender = 0; // "PotRender"
   U32 objectsActualRender = 0;    // "ActRender"
   F32 objectsHitPercRender = 0;   // "RenderHit"
   U32 objectsLayerSorted = 0;     // "SortedObj"
   U32 objectsPotentialCollisions = 0; // "PotCol"
   U32 objectsActualCollisions = 0;    // "ActCol"
   F32 objectsHitPercCollisions = 0;   // "ColHit"
   U32 objectsContacts = 0;            // "Contacts"
   U32 particlesFree = 0;              // "ParFree"
   U32 particlesUsed = 0;              // "ParUsed"
   U32 objectBinRelocations = 0;       // "BinReloc"
   U32 objectBinSearches = 0;          // "BinSearch"
   U32 objectBinCollisions = 0;        // "BinCollis"
   // The live particles of the scene's effects as the tick goes: each effect adds its own before
   // the tick moves anything, and its emitters add what they emit and take off what expires. The
   // scene's bound on particles reads it; the banner does not show it.
   U32 particlesLive = 0;

   void reset() { *this = h2dDebugStats(); }
};
