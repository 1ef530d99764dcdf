// The two argument forms of the tile layer's methods: a tile position (or a world point, a pan,
// a count pair) as one argument of two words, or as two arguments; the further arguments follow.
#pragma once

#include "platform/types.h"

#include <string>

struct h2dTilePairArgument
{
   std::string first;
   std::string second;
   // The index of the first argument after the pair.
   S32 next = 0;

   S32 firstInt() const;
   S32 secondInt() const;
   F32 firstFloat() const;
   F32 secondFloat() const;
};

// Reads the pair from argv[2] on; true when a form fits and the number of arguments after the
// pair lies in [minExtra, maxExtra]. Otherwise prints "h2dTileLayer::<method>() - Invalid number
// of parameters!" and answers false.
bool h2dReadTilePair(S32 argc, const char** argv, S32 minExtra, S32 maxExtra, const char* method,
                     h2dTilePairArgument& pair);
