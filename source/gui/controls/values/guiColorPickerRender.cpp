// GuiColorPickerCtrl's drawing: gradient bars and shaded quads for each display mode, the
// selector lines through the picked point, and the read-back of the pixel under it.
#include "gui/controls/values/guiColorPickerCtrl.h"

#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"

namespace
{
const ColorI HueTable[7] = {
   ColorI(255, 0, 255), ColorI(0, 0, 255), ColorI(0, 255, 255), ColorI(0, 255, 0),
   ColorI(255, 255, 0), ColorI(255, 0, 0), ColorI(0, 0, 0),
};
const ColorI BrightnessTable[9] = {
   ColorI(255, 255, 255), ColorI(255, 255, 255), ColorI(255, 0, 255), ColorI(0, 0, 255), ColorI(0, 255, 255),
   ColorI(0, 255, 0),     ColorI(255, 255, 0),   ColorI(255, 0, 0),   ColorI(0, 0, 0),
};
const ColorI White(255, 255, 255, 255);
const ColorI Black(0, 0, 0, 255);
const ColorI Clear(0, 0, 0, 0);
// The selector lines are white at three-quarters opacity.
const ColorI SelectorColor = ColorF(1.0f, 1.0f, 1.0f, 0.75f).toColorI();

void vertex(S32 x, S32 y, const ColorI& color)
{
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glVertex2i(x, y);
}

// A blended quad shading between its corners: top left, top right, bottom right, bottom left.
void drawShadedQuad(const RectI& rect, const ColorI& topLeft, const ColorI& topRight, const ColorI& bottomRight,
                    const ColorI& bottomLeft)
{
   const S32 left = rect.point.x, top = rect.point.y;
   const S32 right = left + rect.extent.x, bottom = top + rect.extent.y;
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glBegin(GL_QUADS);
   vertex(left, top, topLeft);
   vertex(right, top, topRight);
   vertex(right, bottom, bottomRight);
   vertex(left, bottom, bottomLeft);
   glEnd();
   glDisable(GL_BLEND);
}

// The field divided into (count - 1) equal segments along its width (across) or height, the
// last taking what the division leaves, each shading from one table colour to the next.
void drawGradientBars(const RectI& field, const ColorI* table, S32 count, bool across)
{
   const S32 length = across ? field.extent.x : field.extent.y;
   const S32 segment = (length - 1) / (count - 1);
   for (S32 i = 0; i < count - 1; i++)
   {
      const S32 start = i * segment;
      const S32 size = i == count - 2 ? length - start : segment;
      const ColorI& from = table[i];
      const ColorI& to = table[i + 1];
      if (across)
         drawShadedQuad(RectI(field.point.x + start, field.point.y, size, field.extent.y), from, to, to, from);
      else
         drawShadedQuad(RectI(field.point.x, field.point.y + start, field.extent.x, size), from, from, to, to);
   }
}
} // namespace

void GuiColorPickerCtrl::renderSelector(const RectI& field, bool horizontalPair, bool verticalPair)
{
   const Point2I p = field.point + mSelectorPos;
   const S32 gap = 2 * mSelectorGap;
   const S32 left = field.point.x, top = field.point.y;
   const S32 right = left + field.extent.x, bottom = top + field.extent.y;
   if (horizontalPair)
   {
      if (p.x != left)
         dgl::drawLine(left, p.y - 1, p.x - gap, p.y - 1, SelectorColor);
      if (p.x != right)
         dgl::drawLine(p.x + gap, p.y - 1, right, p.y - 1, SelectorColor);
   }
   if (verticalPair)
   {
      if (p.y != top + 1)
         dgl::drawLine(p.x, top, p.x, p.y - gap - 1, SelectorColor);
      if (p.y != bottom)
         dgl::drawLine(p.x, p.y + gap, p.x, bottom, SelectorColor);
   }
}

void GuiColorPickerCtrl::renderField(const RectI& field)
{
   switch (mDisplayMode)
   {
   case HorizColor:
      drawGradientBars(field, HueTable, 7, true);
      renderSelector(field, false, true);
      break;
   case VertColor:
      drawGradientBars(field, HueTable, 7, false);
      renderSelector(field, true, false);
      break;
   case HorizBrightnessColor:
   {
      const RectI bars(field.point.x, field.point.y + 1, field.extent.x, field.extent.y - 2);
      drawGradientBars(bars, BrightnessTable, 9, true);
      drawShadedQuad(bars, Clear, Clear, Black, Black);
      const S32 bottom = bars.point.y + bars.extent.y;
      dgl::drawLine(bars.point.x, bottom, bars.point.x + bars.extent.x, bottom, Black);
      renderSelector(field, true, true);
      break;
   }
   case VertBrightnessColor:
      drawGradientBars(field, BrightnessTable, 9, false);
      drawShadedQuad(field, Clear, Black, Black, Clear);
      renderSelector(field, true, true);
      break;
   case BlendColor:
      drawShadedQuad(field, White, mBaseColor.toColorI(), Black, Black);
      renderSelector(field, true, true);
      break;
   case HorizAlpha:
      drawShadedQuad(field, Black, White, White, Black);
      renderSelector(field, false, true);
      break;
   case VertAlpha:
      drawShadedQuad(field, Black, Black, White, White);
      renderSelector(field, true, false);
      break;
   case Dropper:
      break;
   default:
      // The swatch, and any mode this control does not know.
      dgl::drawRectFill(field, mBaseColor.toColorI());
      break;
   }
}

void GuiColorPickerCtrl::readPickColor(const Point2I& offset)
{
   const GuiCanvas* root = getRoot();
   if (!root)
      return;
   U8 pixel[3] = {0, 0, 0};
   glReadBuffer(GL_BACK);
   glReadPixels(offset.x + mSelectorPos.x + 1, root->getExtent().y - offset.y - mSelectorPos.y - 1, 1, 1, GL_RGB,
                GL_UNSIGNED_BYTE, pixel);
   mPickColor = ColorI(pixel[0], pixel[1], pixel[2]).toColorF();
   mPickColor.alpha = 1.0f;
}

void GuiColorPickerCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, getExtent());
   if (mProfile && mProfile->mBorder)
      dgl::drawRect(bounds, mProfile->mBorderColor);
   renderField(RectI(offset + Point2I(1, 1), getExtent() - Point2I(1, 1)));
   if (mUpdateColor)
   {
      mUpdateColor = false;
      if (mDisplayMode != Pallet)
      {
         readPickColor(offset);
         if (mActionOnMove)
            onAction();
      }
   }
   renderChildren(offset, updateRect);
}
