// GuiConsoleTextCtrl: the expression view. The expression is evaluated as a returned value, so
// showing it never assigns any script variable.
#include "gui/controls/console/guiConsoleTextCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/core/guiProfile.h"

// Each preRender runs the stored expression as script, keeps the value as text in mResult and then
// resizes the control to fit it; onRender only draws that kept text. Measuring and drawing both
// need mFont, which is taken from the profile on waking or when an expression is set, and dropped
// on sleeping.
IMPLEMENT_CONSOLE_CLASS(GuiConsoleTextCtrl);

void GuiConsoleTextCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("GuiConsoleTextCtrl");
   addField("expression", TypeCaseString, FieldOffset(mConsoleExpression, GuiConsoleTextCtrl));
   endGroup("GuiConsoleTextCtrl");
}

void GuiConsoleTextCtrl::setExpression(const char* expression)
{
   mConsoleExpression = expression ? StringTable::insert(expression, true) : nullptr;
   if (mProfile)
   {
      // The font is read while a reference to the profile is held; afterwards mFont keeps its own
      // handle to it.
      mProfile->addReference();
      mFont = mProfile->mFont;
      mProfile->releaseReference();
   }
   markDirty();
}

bool GuiConsoleTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->mFont;
   return true;
}

void GuiConsoleTextCtrl::onSleep()
{
   Parent::onSleep();
   // autoSize and onRender both test for a null font, so they skip the text until the next wake.
   mFont = nullptr;
}

void GuiConsoleTextCtrl::preRender()
{
   // A null or empty expression is not run, and mResult and mHasResult keep what they held.
   if (mConsoleExpression && mConsoleExpression[0])
   {
      // The expression "$a + 1" runs as "return $a + 1;", which makes its value the result of the
      // call.
      mResult = Con::evaluatef("return %s;", mConsoleExpression);
      mHasResult = true;
   }
   autoSize();
}

void GuiConsoleTextCtrl::autoSize()
{
   if (!mHasResult || !mProfile || mFont.isNull())
      return;
   const S32 padded = 2 * TextPadding;
   Point2I extent = getExtent();
   if (mProfile->mAutoSizeWidth)
   {
      // A value 40 pixels wide gives a control 40 + 2 * 2 = 44 wide.
      extent.x = S32(mFont->getStrWidth(mResult.c_str())) + padded;
      if (mProfile->mAutoSizeHeight)
         extent.y = S32(mFont->getHeight()) + padded;
   }
   else if (mProfile->mAutoSizeHeight)
      extent.y = S32(mFont->getHeight()) + padded;
   else
      return;
   resize(getPosition(), extent);
}

void GuiConsoleTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI box(offset, getExtent());
   dgl::drawRectFill(box, ColorI(255, 255, 255, 255));
   dgl::drawRect(box, ColorI(0, 0, 0, 0));
   if (mHasResult && mProfile && !mFont.isNull())
   {
      const S32 textWidth = S32(mFont->getStrWidth(mResult.c_str()));
      S32 x = TextPadding;
      // In a control 100 wide, a text of 40 starts at 100 - 40 - 2 = 58 when right justified and
      // at (100 - 40) / 2 = 30 when centred.
      if (mProfile->mAlignment == GuiControlProfile::RightJustify)
         x = getExtent().x - textWidth - TextPadding;
      else if (mProfile->mAlignment == GuiControlProfile::CenterJustify)
         x = (getExtent().x - textWidth) / 2;
      dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
      dgl::drawText(mFont, Point2I(offset.x + x, offset.y), mResult.c_str(), mProfile->mFontColors);
   }
   renderChildren(offset, updateRect);
}
