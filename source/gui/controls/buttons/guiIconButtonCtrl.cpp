// GuiIconButtonCtrl: its frame, icon and caption.
#include "gui/controls/buttons/guiIconButtonCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/controls/images/guiControlTexture.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "platform/platformPath.h"

// Paints a button in layers, frame first, then icon, caption and child controls, so each one
// covers what came before. The icon lives as a name that is always held and a texture that is
// loaded only while the control is awake. Waking and the script method both go through
// setIconBitmap, and sleeping releases the texture but keeps the name for the next wake. The frame
// depends on the profile's bitmap cells, which onWake builds before anything is drawn.
IMPLEMENT_CONSOLE_CLASS(GuiIconButtonCtrl);

namespace
{
const EnumTable::Enums IconLocationEnums[] = {
   {GuiIconButtonCtrl::IconLocLeft, "Left"},
   {GuiIconButtonCtrl::IconLocRight, "Right"},
   {GuiIconButtonCtrl::IconLocNone, "None"},
};
// The leading count is written by hand and has to match the entries above; a new location needs
// both changed.
const EnumTable IconLocationTable = {3, IconLocationEnums};

const EnumTable::Enums TextLocationEnums[] = {
   {GuiIconButtonCtrl::TextLocNone, "None"},     {GuiIconButtonCtrl::TextLocBottom, "Bottom"},
   {GuiIconButtonCtrl::TextLocRight, "Right"},   {GuiIconButtonCtrl::TextLocTop, "Top"},
   {GuiIconButtonCtrl::TextLocLeft, "Left"},     {GuiIconButtonCtrl::TextLocCenter, "Center"},
};
const EnumTable TextLocationTable = {6, TextLocationEnums};

// The length of a resolved icon path.
constexpr U32 IconPathSize = 512;
} // namespace

GuiIconButtonCtrl::GuiIconButtonCtrl()
{
   // Gives the name a valid interned string from the start, since onWake passes it to
   // setIconBitmap whether or not a field has set it.
   mIconBitmapName = StringTable::insert("");
}

void GuiIconButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("buttonMargin", TypePoint2I, FieldOffset(mButtonMargin, GuiIconButtonCtrl));
   addField("iconBitmap", TypeFilename, FieldOffset(mIconBitmapName, GuiIconButtonCtrl));
   addField("iconLocation", TypeEnum, FieldOffset(mIconLocation, GuiIconButtonCtrl), 1, &IconLocationTable);
   addField("sizeIconToButton", TypeBool, FieldOffset(mFitBitmapToButton, GuiIconButtonCtrl));
   addField("textLocation", TypeEnum, FieldOffset(mTextLocation, GuiIconButtonCtrl), 1, &TextLocationTable);
   addField("textMargin", TypeS32, FieldOffset(mTextMargin, GuiIconButtonCtrl));
}

void GuiIconButtonCtrl::setIconBitmap(const char* name)
{
   // Stored even while asleep, so a name set early is picked up when onWake calls this again.
   mIconBitmapName = StringTable::insert(name);
   if (!mAwake)
      return;
   loadControlTexture(mIconTexture, mIconBitmapName);
   markDirty();
}

bool GuiIconButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Hands back the name already held. It comes after the parent's wake because setIconBitmap
   // skips the load unless mAwake is set.
   setIconBitmap(mIconBitmapName);
   if (mProfile)
      mProfile->buildBitmapArray();
   return true;
}

void GuiIconButtonCtrl::onSleep()
{
   mIconTexture.release();
   GuiControl::onSleep();
}

void GuiIconButtonCtrl::inspectPostApply()
{
   GuiControl::inspectPostApply();
   sizeEmptyExtentToTexture(mBounds.extent, mIconTexture, 4);
}

// With bitmap cells, the state picks the cells. Without them, a pressed button is sunken and a
// hovered active one raised, while idle and inactive buttons share the flat box in the NA colours.
void GuiIconButtonCtrl::renderFrame(const RectI& bounds)
{
   if (!mProfile->mBitmapArrayRects.empty())
   {
      // The tests run in order, so pressed (3) wins over hovered (2), and hovering counts only
      // while active. An inactive button under the cursor falls through to 4.
      const S32 state = isPressed() ? 3 : (mMouseOver && mActive) ? 2 : mActive ? 1 : 4;
      if (mProfile->mBorder == -2)
         drawNineCellFrame(bounds, state, mProfile);
      else
         drawThreeCellBar(bounds, state, mProfile);
   }
   else if (isPressed())
      drawSunkenBox(bounds, mProfile);
   else if (mMouseOver && mActive)
      drawRaisedBox(bounds, mProfile);
   else
      drawFramedFill(bounds, mProfile->mBorderColorNA, mProfile->mFillColorNA);
}

void GuiIconButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // This check also covers renderFrame, which uses the profile without testing it.
   if (!mProfile)
      return;
   const ColorI& textColor = mActive ? mProfile->mFontColors[0] : mProfile->mFontColors[2];
   const Point2I& extent = mBounds.extent;
   renderFrame(RectI(offset, extent));

   const Point2I iconSize(S32(mIconTexture.getWidth()), S32(mIconTexture.getHeight()));
   if (isIconShown())
   {
      // Keeps a colour left by earlier drawing from tinting the icon. On a 100x30 button with a
      // 16x16 icon and a margin of 4, the icon goes to (4, 4) on the left or (80, 10) on the
      // right; stretched, it fills 92x22 from (4, 4).
      dgl::clearBitmapModulation();
      if (mFitBitmapToButton)
         dgl::drawBitmapStretch(mIconTexture, RectI(offset + mButtonMargin, extent - mButtonMargin - mButtonMargin));
      else if (mIconLocation == IconLocLeft)
         dgl::drawBitmap(mIconTexture, offset + mButtonMargin);
      else
         dgl::drawBitmap(mIconTexture, offset + extent - iconSize - mButtonMargin);
   }

   if (mTextLocation != TextLocNone && !mProfile->mFont.isNull())
   {
      dgl::setBitmapModulation(textColor.toColorF());
      GFont* font = mProfile->mFont;
      const S32 textWidth = S32(font->getStrWidth(mButtonText));
      // Halves of signed differences: a font taller than the button starts above it.
      const S32 y = offset.y + (extent.y - S32(font->getHeight())) / 2;
      // Zero without an icon, so the centring below needs no separate case.
      const S32 iconWidth = isIconShown() ? iconSize.x : 0;
      if (mTextLocation == TextLocRight)
      {
         const S32 x = offset.x + mTextMargin + (isIconShown() ? iconWidth + mButtonMargin.x : 0);
         dgl::drawText(font, Point2I(x, y), mButtonText, mProfile->mFontColors, 9);
      }
      else if (mTextLocation == TextLocCenter)
      {
         // Centres the text in what is left beside the icon width: with extent 100, icon 16 and
         // text 40, it starts at 16 + 44 / 2 = 38.
         const S32 x = offset.x + iconWidth + (extent.x - iconWidth - textWidth) / 2;
         dgl::drawText(font, Point2I(x, y), mButtonText, mProfile->mFontColors, 9);
      }
   }
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiIconButtonCtrl, setBitmap, void, 3, 3, "(string name) The icon, its name made a full path.")
{
   char path[IconPathSize];
   // The local buffer may go out of scope afterwards, because setIconBitmap keeps an interned copy
   // of the name.
   Platform::resolvePath(argv[2], path, sizeof(path));
   object->setIconBitmap(path);
}
