// GuiColorPickerCtrl: fields, the selector's placement, the mouse in each mode, the text value
// and the script methods.
#include "gui/controls/values/guiColorPickerCtrl.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "gui/core/guiProfile.h"

// Turns mouse input into a selector position and exchanges the colour with scripts as text. The
// mouse handlers convert the canvas point to local coordinates and hand it to setSelectorPos,
// which keeps it inside the usable area, raises mUpdateColor and asks for a redraw. mDisplayMode
// decides who calls it: Dropper follows the mouse without a press, Pallet ignores the mouse
// position, and the other modes follow a press and its drag. mMouseDown links a press to its
// release, which runs the action.
IMPLEMENT_CONSOLE_CLASS(GuiColorPickerCtrl);

namespace
{
const EnumTable::Enums PickModeEnums[] = {
   {GuiColorPickerCtrl::Pallet, "Pallet"},
   {GuiColorPickerCtrl::HorizColor, "HorizColor"},
   {GuiColorPickerCtrl::VertColor, "VertColor"},
   {GuiColorPickerCtrl::HorizBrightnessColor, "HorizBrightnessColor"},
   {GuiColorPickerCtrl::VertBrightnessColor, "VertBrightnessColor"},
   {GuiColorPickerCtrl::BlendColor, "BlendColor"},
   {GuiColorPickerCtrl::HorizAlpha, "HorizAlpha"},
   {GuiColorPickerCtrl::VertAlpha, "VertAlpha"},
   {GuiColorPickerCtrl::Dropper, "Dropper"},
};
// The count must match the entries above; the DisplayMode field uses this table to translate
// between names and values.
const EnumTable PickModeTable = {9, PickModeEnums};
} // namespace

GuiColorPickerCtrl::GuiColorPickerCtrl()
{
   mBounds.extent = Point2I(140, 30);
   // The press, move, drag and release handlers do nothing while this is false.
   mActive = true;
}

void GuiColorPickerCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("ColorPicker");
   addField("BaseColor", TypeColorF, FieldOffset(mBaseColor, GuiColorPickerCtrl));
   addField("PickColor", TypeColorF, FieldOffset(mPickColor, GuiColorPickerCtrl));
   addField("SelectorGap", TypeS32, FieldOffset(mSelectorGap, GuiColorPickerCtrl));
   addField("DisplayMode", TypeEnum, FieldOffset(mDisplayMode, GuiColorPickerCtrl), 1, &PickModeTable);
   addField("ActionOnMove", TypeBool, FieldOffset(mActionOnMove, GuiColorPickerCtrl));
   endGroup("ColorPicker");
}

const char* GuiColorPickerCtrl::getValue()
{
   // Pallet reports the base colour, the other modes the picked one.
   const ColorF& color = mDisplayMode == Pallet ? mBaseColor : mPickColor;
   char* buffer = Con::getReturnBuffer(256);
   // Writes the four numbers in the order setValue reads them, for example "1.000000 0.500000
   // 0.000000 1.000000".
   std::snprintf(buffer, 256, "%f %f %f %f", F64(color.red), F64(color.green), F64(color.blue), F64(color.alpha));
   return buffer;
}

void GuiColorPickerCtrl::setValue(const char* value)
{
   // Parts missing from the text keep their values: "1 0.5" changes red and green only. The base
   // colour is written in every mode.
   if (value)
      std::sscanf(value, "%f %f %f %f", &mBaseColor.red, &mBaseColor.green, &mBaseColor.blue, &mBaseColor.alpha);
}

void GuiColorPickerCtrl::setSelectorPos(const Point2I& point)
{
   const Point2I& extent = getExtent();
   // Outside Dropper the edge is left out: a control of 140 by 30 allows x from 1 to 137 and y
   // from 1 to 28.
   const RectI area = mDisplayMode == Dropper ? RectI(0, 0, extent.x, extent.y) : RectI(1, 1, extent.x - 3, extent.y - 2);
   const bool inside = point.x >= area.point.x && point.y >= area.point.y &&
                       point.x < area.point.x + area.extent.x && point.y < area.point.y + area.extent.y;
   if (inside)
      mSelectorPos = point;
   else
   {
      // The far edge is exclusive, hence the - 1. In the same control, (200, -5) becomes (137, 1).
      mSelectorPos.x = std::clamp(point.x, area.point.x, area.point.x + area.extent.x - 1);
      mSelectorPos.y = std::clamp(point.y, area.point.y, area.point.y + area.extent.y - 1);
   }
   // Raised even when the position is unchanged, so setting the same point again also asks for a
   // fresh colour.
   mUpdateColor = true;
   markDirty();
}

void GuiColorPickerCtrl::evaluateAltCommand()
{
   if (mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
}

void GuiColorPickerCtrl::onMouseDown(const GuiEventRecord& event)
{
   // Dropper takes no press, so mMouseDown stays false and the release goes to its own branch in
   // onMouseUp.
   if (!mActive || mDisplayMode == Dropper)
      return;
   // Keeps drag and release events coming when the mouse leaves the control; setSelectorPos holds
   // the selector inside.
   lockMouse();
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   if (mDisplayMode != Pallet)
      setSelectorPos(canvasToLocal(event.mousePoint));
   mMouseDown = true;
}

void GuiColorPickerCtrl::onMouseDragged(const GuiEventRecord& event)
{
   if (!mActive)
      return;
   // Dropper needs no earlier press here, since it never sets mMouseDown.
   if ((mMouseDown || mDisplayMode == Dropper) && mDisplayMode != Pallet)
      setSelectorPos(canvasToLocal(event.mousePoint));
   if (!mActionOnMove)
      evaluateAltCommand();
}

void GuiColorPickerCtrl::onMouseMove(const GuiEventRecord& event)
{
   if (mActive && mDisplayMode == Dropper)
      setSelectorPos(canvasToLocal(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseUp(const GuiEventRecord&)
{
   if (!mActive)
      return;
   // Only a press that began on this control leads to onAction; a release without one does nothing
   // in these modes beyond the unlock.
   if (mMouseDown && mDisplayMode != Dropper)
   {
      onAction();
      mMouseDown = false;
   }
   else if (mDisplayMode == Dropper)
      evaluateAltCommand();
   unlockMouse();
}

void GuiColorPickerCtrl::onMouseEnter(const GuiEventRecord&)
{
   mMouseOver = true;
}

void GuiColorPickerCtrl::onMouseLeave(const GuiEventRecord&)
{
   mMouseOver = false;
}

ConsoleMethod(GuiColorPickerCtrl, getSelectorPos, const char*, 2, 2, "() Gets the current position of the selector")
{
   char* buffer = Con::getReturnBuffer(64);
   const Point2I& pos = object->getSelectorPos();
   // Local coordinates, in the same "x y" form that setSelectorPos accepts.
   std::snprintf(buffer, 64, "%d %d", pos.x, pos.y);
   return buffer;
}

ConsoleMethod(GuiColorPickerCtrl, setSelectorPos, void, 3, 3, "(\"x y\")Sets the current position of the selector")
{
   // Numbers missing from the argument count as 0 and are then clamped: "50" reads as (50, 0) and,
   // outside Dropper, ends at (50, 1) in a control of the default size.
   Point2I pos(0, 0);
   std::sscanf(argv[2], "%d %d", &pos.x, &pos.y);
   object->setSelectorPos(pos);
}

ConsoleMethod(GuiColorPickerCtrl, updateColor, void, 2, 2, "() Forces update of pick color")
{
   object->updateColor();
}
