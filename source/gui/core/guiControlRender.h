// Drawing helpers for controls: bevelled boxes, framed fills, bitmap-array bars and frames, and
// the border a profile asks for. Rectangles are in canvas coordinates.
#pragma once

#include "math/mColor.h"
#include "math/mRect.h"

class GuiControlProfile;
struct TextureEntry;

void drawRaisedBox(const RectI& bounds, GuiControlProfile* profile);
void drawSunkenBox(const RectI& bounds, GuiControlProfile* profile);
void drawShallowSunkenBox(const RectI& bounds, GuiControlProfile* profile);
// An outline in the frame colour around a fill of the inner rectangle.
void drawFramedFill(const RectI& bounds, const ColorI& frameColor, const ColorI& fillColor);
void drawProfileFramedFill(const RectI& bounds, GuiControlProfile* profile);
// Left cap, stretched middle and right cap from the cell group of the state (counting from 1).
void drawThreeCellBar(const RectI& bounds, S32 state, GuiControlProfile* profile);
// Corners, stretched edges and centre from the nine-cell group of the state (counting from 1).
void drawNineCellFrame(const RectI& bounds, S32 state, GuiControlProfile* profile);
// A nine-cell frame from the group starting at that cell.
void drawNineCellFrameAt(const RectI& bounds, S32 firstCell, GuiControlProfile* profile);
// A frame of eight cells of the texture, given as top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right: corners unscaled, edges stretched between them.
void drawCellFrame(const RectI& bounds, const RectI* const cells[8], const TextureEntry* texture);
// The border style of the profile's border value; nothing for values without one.
void drawProfileBorder(const RectI& bounds, GuiControlProfile* profile);
