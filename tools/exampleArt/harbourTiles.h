// The tiles of the harbour's tile layer, one sheet of square cells in a row:
//    0-3   open water, the four frames of its ripples moving along
//    4-7   open water with a whitecap breaking, four frames
//    8-11  water lapping at the quay wall along the cell's bottom edge, four frames
//    12    the quay's edge: a stone kerb along the top over planks
//    13    the quay's edge with a mooring bollard
//    14    quay planks
// The water's ripples repeat every cell across and down in every frame, so any water cells
// laid side by side join without seams; the fourth frame leads back to the first.
#pragma once

#include "artImage.h"

constexpr U32 HarbourTileSize = 40;
constexpr U32 HarbourTileCount = 15;

ArtImage drawHarbourTile(U32 cell);
