// GuiProgressCtrl: the fraction, read from text and the console variable, and the bar drawn
// under the label.
#include "gui/controls/values/guiProgressCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/stringStack.h"
#include "dgl/dgl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(GuiProgressCtrl);

namespace
{
F32 fractionOf(const char* text)
{
   return std::clamp(text ? strToFloat(text) : 0.0f, 0.0f, 1.0f);
}
} // namespace

const char* GuiProgressCtrl::getValue()
{
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%g", mProgress);
   return buffer;
}

void GuiProgressCtrl::setValue(const char* value)
{
   mProgress = fractionOf(value);
   markDirty();
}

void GuiProgressCtrl::preRender()
{
   const char* value = getVariable();
   if (!value)
      return;
   const F32 progress = fractionOf(value);
   if (progress != mProgress)
   {
      mProgress = progress;
      markDirty();
   }
}

void GuiProgressCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, getExtent());
   const S32 filled = filledWidth(mProgress, getExtent().x);
   if (mProfile && filled > 0)
      dgl::drawRectFill(RectI(offset, Point2I(filled, getExtent().y)), mProfile->mFillColor);
   if (mProfile && mProfile->mBorder)
      dgl::drawRect(bounds, mProfile->mBorderColor);
   Parent::onRender(offset, updateRect);
}
