// Draws the harbour's tiles: water shaded from waves that repeat across a cell, foam painted
// over it, and the quay's kerb and planks.
#include "harbourTiles.h"

#include <cmath>

#include "palette.h"

namespace
{
constexpr F32 Size = F32(HarbourTileSize);
constexpr F32 Turn = 6.2831853f;
constexpr U32 WaterFrames = 4;

// The quay's lines and nails stay within about ninety levels of the planks: a display device that
// samples the pictures half a pixel off then blurs them without changing them much.
const ArtColour PlankGap = {0.56f, 0.39f, 0.21f, 1};
const ArtColour Nail = {0.56f, 0.46f, 0.34f, 1};
const ArtColour Kerb = {0.60f, 0.60f, 0.58f, 1};
const ArtColour KerbJoint = {0.38f, 0.38f, 0.37f, 1};
const ArtColour Iron = {0.16f, 0.18f, 0.20f, 1};

// A wave of whole periods across and down the cell, moved along by the phase.
F32 wave(F32 x, F32 y, F32 across, F32 down, F32 phase)
{
   return std::sin(Turn * (across * x + down * y) / Size + phase);
}

// Open water: the sea's blue lightened and darkened by three crossing waves, with a glint
// where the two larger ones crest together.
ArtImage drawWater(U32 frame)
{
   const F32 phase = Turn * F32(frame) / F32(WaterFrames);
   ArtImage tile(HarbourTileSize, HarbourTileSize);
   tile.shade(
      [phase](F32 x, F32 y)
      {
         const F32 first = wave(x, y, 2, 1, phase);
         const F32 second = wave(x, y, -1, 3, -phase);
         const F32 ripple = 0.035f * first + 0.025f * second + 0.015f * wave(x, y, 3, 0, 2 * phase);
         const F32 glint = std::fmax(0.0f, first + second - 1.7f) * 0.4f;
         return ArtColour{SeaBlue.r + ripple + glint * 0.5f, SeaBlue.g + ripple + glint * 0.5f,
                          SeaBlue.b + ripple + glint * 0.3f, 1};
      });
   return tile;
}

// Two wavy streaks of foam in the middle of the cell, thickest in their middle and clear of the
// cell's edges. They drift along and fade and come back over the four frames.
ArtImage drawWhitecap(U32 frame)
{
   ArtImage tile = drawWater(frame);
   const F32 drift = 1.5f * F32(frame) - 2.0f;
   const F32 strength = 0.9f - 0.2f * std::fabs(F32(frame) - 1.5f);
   const struct
   {
      F32 x, y, halfLength;
   } streaks[] = {{17, 14, 11}, {23, 26, 8}};
   for (const auto& streak : streaks)
   {
      const F32 middle = streak.x + drift;
      tile.paint(
         [&](F32 x, F32 y)
         {
            const F32 along = (x - middle) / streak.halfLength;
            const F32 body = 1 - along * along;
            const F32 crest = streak.y + 1.6f * std::sin(along * Turn * 0.5f);
            return body > 0 && std::fabs(y - crest) < 1.3f * body + 0.2f;
         },
         withAlpha(Foam, strength));
   }
   return tile;
}

// Water against the quay wall below the cell: a band of foam along the bottom edge whose top
// rises and falls along the wall from frame to frame, and a few flecks above it.
ArtImage drawQuaySideWater(U32 frame)
{
   const F32 phase = Turn * F32(frame) / F32(WaterFrames);
   ArtImage tile = drawWater(frame);
   tile.paint(
      [phase](F32 x, F32 y)
      {
         const F32 height = 4.5f + 1.5f * wave(x, 0, 2, 0, phase) + 1.0f * wave(x, 0, 3, 0, -phase);
         return y > Size - height;
      },
      withAlpha(Foam, 0.8f));
   for (U32 fleck = 0; fleck < 4; fleck++)
   {
      const F32 x = std::fmod(7.0f + 11.0f * F32(fleck) + 2.0f * F32(frame), Size - 4) + 2;
      const F32 y = Size - 10.0f - F32((fleck * 3 + frame) % 4);
      tile.fillEllipse(x, y, 1.2f, 0.8f, withAlpha(Foam, 0.6f));
   }
   return tile;
}

// Planks running across the cell, twenty pixels a plank with a gap along its bottom, the gaps
// at 9 and 29 pixels down; the plank across the cell's bottom edge goes on at the top of the
// cell below, so its joint is at the same place in both. A joint in each plank with a nail
// either side.
void drawPlanks(ArtImage& tile)
{
   tile.shade(
      [](F32 x, F32 y)
      {
         // Grain along the planks, no finer than a few pixels, for the reason the lines are soft.
         const F32 grain = 0.03f * std::sin(y * 1.2f + 2.0f * std::sin(x * 0.16f)) + 0.015f * std::sin(x * 0.31f + y * 0.5f);
         return ArtColour{DeckWood.r + grain, DeckWood.g + grain, DeckWood.b + grain, 1};
      });
   for (U32 plank = 0; plank < 3; plank++)
   {
      const F32 top = 20.0f * F32(plank) - 10;
      const F32 joint = plank % 2 == 0 ? 27.0f : 8.0f;
      tile.fillRect(0, top + 19, Size, top + 20, PlankGap);
      tile.fillRect(joint, top, joint + 1, top + 19, PlankGap);
      tile.fillRect(joint - 3, top + 6, joint - 2, top + 7, Nail);
      tile.fillRect(joint + 3, top + 6, joint + 4, top + 7, Nail);
   }
}

// The quay's edge: a stone kerb, lit along its top and with a joint halfway, over planks.
ArtImage drawQuayEdge()
{
   ArtImage tile(HarbourTileSize, HarbourTileSize);
   drawPlanks(tile);
   tile.fillRect(0, 0, Size, 9, Kerb);
   tile.fillRect(0, 0, Size, 1, {0.78f, 0.78f, 0.75f, 1});
   tile.fillRect(0, 9, Size, 10, KerbJoint);
   tile.fillRect(0, 0, 1, 9, KerbJoint);
   tile.fillRect(20, 0, 21, 9, KerbJoint);
   return tile;
}

// A mooring bollard on the quay's edge, its shadow falling down the planks.
ArtImage drawQuayBollard()
{
   ArtImage tile = drawQuayEdge();
   tile.fillEllipse(21, 22, 6, 5, {0, 0, 0, 0.3f});
   tile.fillEllipse(20, 20, 5.5f, 5.5f, Iron);
   tile.fillEllipse(20, 20, 3.5f, 3.5f, {0.26f, 0.28f, 0.31f, 1});
   tile.fillEllipse(18.5f, 18.5f, 1.5f, 1.5f, {0.50f, 0.52f, 0.55f, 1});
   return tile;
}

ArtImage drawQuayPlanks()
{
   ArtImage tile(HarbourTileSize, HarbourTileSize);
   drawPlanks(tile);
   return tile;
}
} // namespace

ArtImage drawHarbourTile(U32 cell)
{
   if (cell < WaterFrames)
      return drawWater(cell);
   if (cell < 2 * WaterFrames)
      return drawWhitecap(cell - WaterFrames);
   if (cell < 3 * WaterFrames)
      return drawQuaySideWater(cell - 2 * WaterFrames);
   switch (cell - 3 * WaterFrames)
   {
   case 0:
      return drawQuayEdge();
   case 1:
      return drawQuayBollard();
   default:
      return drawQuayPlanks();
   }
}
