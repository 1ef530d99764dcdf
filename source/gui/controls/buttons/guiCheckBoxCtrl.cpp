// GuiCheckBoxCtrl and GuiRadioCtrl: the check cell and label, and the three-state cycle.
#include "gui/controls/buttons/guiCheckBoxCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

// Draws a check cell with a label beside it and adds an optional third state to on and off. The
// state lives in mActive and mStateOn together. With mUseInactiveState set, mouse clicks skip the
// active test and onAction() steps a toggle from inactive to on, to off and back to inactive.
// getValue() and setStateOn() carry the third state as a negative number.
IMPLEMENT_CONSOLE_CLASS(GuiCheckBoxCtrl);
IMPLEMENT_CONSOLE_CLASS(GuiRadioCtrl);

GuiCheckBoxCtrl::GuiCheckBoxCtrl()
{
   mBounds.extent.set(140, 30);
   mButtonType = ButtonTypeToggle;
}

GuiRadioCtrl::GuiRadioCtrl()
{
   mButtonType = ButtonTypeRadio;
}

void GuiCheckBoxCtrl::declareFields()
{
   Parent::declareFields();
   addField("useInactiveState", TypeBool, FieldOffset(mUseInactiveState, GuiCheckBoxCtrl));
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The cell count is not needed here, as onRender() checks it before each use.
   if (mProfile)
      mProfile->buildBitmapArray();
   return true;
}

void GuiCheckBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   const ColorI& textColor = mMouseOver ? mProfile->mFontColors[1] : mProfile->mFontColors[0];
   dgl::clearBitmapModulation();
   S32 labelStart = 0;
   const Vector<RectI>& cells = mProfile->mBitmapArrayRects;
   // With fewer cells no box is drawn and the label starts at the left edge.
   if (cells.size() >= 4)
   {
      // Cells: off, on, off pressed, on pressed; an inactive box shows the third.
      const S32 cell = !mActive ? 2 : S32(mStateOn) + (mDepressed ? 2 : 0);
      // Centred by the height of the first cell: a cell 14 high in a control 30 high sits 8 pixels
      // down.
      const Point2I at(offset.x + mIndent, offset.y + (mBounds.extent.y - cells[0].extent.y) / 2);
      dgl::drawBitmapSR(mProfile->mTextureHandle, at, cells[cell]);
      // A cell 14 wide with an indent of 4 puts the label at 20, leaving a gap of 2.
      labelStart = cells[0].extent.x + mIndent + 2;
   }
   if (mButtonText[0])
   {
      dgl::setBitmapModulation(textColor.toColorF());
      drawTextInBox(Point2I(offset.x + labelStart, offset.y),
                    Point2I(mBounds.extent.x - mBounds.extent.y, mBounds.extent.y), mButtonText);
   }
   renderChildren(offset, updateRect);
}

// With the inactive state in use, an inactive box still takes clicks: they bring it back.

void GuiCheckBoxCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (mUseInactiveState)
      pressWithMouse();
   else
      Parent::onMouseDown(event);
}

void GuiCheckBoxCtrl::onMouseUp(const GuiEventRecord& event)
{
   // Must branch as onMouseDown() does, or a press taken on an inactive box would never be
   // unlocked and acted on.
   if (mUseInactiveState)
      releaseWithMouse();
   else
      Parent::onMouseUp(event);
}

void GuiCheckBoxCtrl::onAction()
{
   // The parent's action returns at once for an inactive button, so the three-state cycle has to
   // be handled here in full.
   if (!mUseInactiveState)
   {
      Parent::onAction();
      return;
   }
   if (mButtonType == ButtonTypeToggle)
   {
      if (!mActive)
      {
         mActive = true;
         mStateOn = true;
      }
      else if (mStateOn)
         mStateOn = false;
      else
         mActive = false;
      // Off and inactive both write false; only getValue() tells them apart.
      if (mConsoleVariable[0])
         Con::setBoolVariable(mConsoleVariable, mStateOn);
      if (mConsoleCommand[0])
         Con::evaluate(mConsoleCommand, false);
   }
   markDirty();
   callScriptIfDefined("onClick");
}

const char* GuiCheckBoxCtrl::getValue()
{
   if (mUseInactiveState && !mActive)
      return "-1";
   return Parent::getValue();
}

void GuiCheckBoxCtrl::setStateOn(S32 state)
{
   if (!mUseInactiveState)
   {
      GuiButtonBaseCtrl::setStateOn(state != 0);
      return;
   }
   // Only mActive changes here; mStateOn keeps its last value.
   if (state < 0)
   {
      setActive(false);
      return;
   }
   // Has to come first, because the base setStateOn() ignores an inactive button.
   setActive(true);
   GuiButtonBaseCtrl::setStateOn(state > 0);
}

ConsoleMethod(GuiCheckBoxCtrl, setStateOn, void, 3, 3,
              "(state) true or 1 turns the box on, false or 0 off; below 0 makes it inactive.")
{
   S32 state;
   // The two words are matched before the number is parsed. "-1" becomes -1 and, with the inactive
   // state in use, disables the box; "2" counts as on.
   if (strCompareNoCase(argv[2], "true") == 0)
      state = 1;
   else if (strCompareNoCase(argv[2], "false") == 0)
      state = 0;
   else
      state = strToInt(argv[2]);
   object->setStateOn(state);
}
