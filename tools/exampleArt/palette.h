// The colours the example game's pictures share.
#pragma once

#include "artImage.h"

// Colours are red, green, blue and alpha floats from 0 to 1; withAlpha takes its colour by value,
// leaving the shared constants unchanged.
const ArtColour White = {1, 1, 1, 1};
const ArtColour HullRed = {0.78f, 0.18f, 0.14f, 1};
const ArtColour DeckWood = {0.86f, 0.66f, 0.40f, 1};
const ArtColour SeaBlue = {0.10f, 0.38f, 0.62f, 1};
const ArtColour DeepBlue = {0.05f, 0.22f, 0.45f, 1};
const ArtColour Foam = {0.90f, 0.96f, 1.0f, 0.85f};

inline ArtColour withAlpha(ArtColour colour, F32 alpha)
{
   colour.a = alpha;
   return colour;
}
