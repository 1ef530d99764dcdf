// The caption bar forms and panes share: its size from the profile's first two bitmap cells
// and font, and the bar of cells 2, 3 and 4 (left cap, stretched middle, right cap) drawn across
// it.
#pragma once

#include "math/mPoint2.h"

class GFont;
class GuiControlProfile;

// Builds the profile's bitmap array; with cells, the larger of cells 0 and 1 on each axis, at
// least the font's height high; 20 x 20 without.
Point2I captionBarSize(GuiControlProfile* profile, GFont* font);
// The bar from x0 to the right end of a control at offset of that width, centred vertically in
// a caption bar of that height.
void drawCaptionBar(GuiControlProfile* profile, S32 x0, const Point2I& offset, S32 width, S32 barHeight);
