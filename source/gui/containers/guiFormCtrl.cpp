// GuiFormCtrl: the menu bar made on add, the one content child, the short caption, dragging by
// the caption bar, and drawing.
#include "gui/containers/guiFormCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/iTickable.h"
#include "dgl/dgl.h"
#include "gui/containers/guiCaptionBar.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"

// Shows one content control under a caption bar and lets the user drag the panel by that bar.
// Registration creates the optional menu bar, waking takes the font and the bar size from the
// profile, and each resize while awake decides whether the caption has to be shortened. Rendering
// then uses those results. A drag is worked out from the bounds and mouse point saved at the
// press, and it moves the form through resize, so the caption fit and the script callback run on
// each step.
IMPLEMENT_CONSOLE_CLASS(GuiFormCtrl);

namespace
{
// Bitmap cells the caption bar's caps and middle need.
constexpr U32 CaptionBarCells = 5;
} // namespace

GuiFormCtrl::GuiFormCtrl()
{
   mCaption = StringTable::insert("[none]");
   mSmallCaption = StringTable::insert("");
   mContentLibrary = mSmallCaption;
   mContent = mSmallCaption;
   mMinExtent = Point2I(10, 10);
   mActive = true;
   mIsContainer = true;
}

void GuiFormCtrl::declareFields()
{
   addField("Caption", TypeString, FieldOffset(mCaption, GuiFormCtrl));
   addField("ContentLibrary", TypeString, FieldOffset(mContentLibrary, GuiFormCtrl));
   addField("Content", TypeString, FieldOffset(mContent, GuiFormCtrl));
   addField("Movable", TypeBool, FieldOffset(mMovable, GuiFormCtrl));
   addField("HasMenu", TypeBool, FieldOffset(mHasMenu, GuiFormCtrl));
   Parent::declareFields();
}

bool GuiFormCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The menu flag has to be set before registration, because the menu bar is made only here. A
   // menu bar that already exists is kept.
   if (!mHasMenu || mMenuBar)
      return true;
   // The menu bar class is looked up by name: without it the form has no menu.
   GuiControl* menu = dynamic_cast<GuiControl*>(ConsoleObject::create("GuiMenuBar"));
   if (!menu)
      return true;
   const char* settings[][2] = {{"profile", "GuiFormMenuBarProfile"}, {"horizSizing", "right"},
                                {"vertSizing", "bottom"},            {"extent", "16 16"},
                                {"minExtent", "16 16"},              {"position", "0 0"},
                                {"class", "FormMenuBarClass"}};
   for (const auto& setting : settings)
      menu->setField(setting[0], setting[1]);
   // A menu that fails to register still belongs to this method, so it is deleted here; the form
   // itself is added without it.
   if (!menu->registerObject())
   {
      delete menu;
      return true;
   }
   // The menu bar times its hover with the tick.
   if (ITickable* ticking = dynamic_cast<ITickable*>(menu))
      ticking->setProcessTicks(true);
   // Stored before addObject runs, because addObject exempts mMenuBar from the child limit.
   // Otherwise a form that is already full would hand its own menu to the parent.
   mMenuBar = menu;
   addObject(menu);
   return true;
}

void GuiFormCtrl::addObject(SimObject* object)
{
   GuiControl* control = dynamic_cast<GuiControl*>(object);
   // The menu bar counts as a child, so a form with a menu has room for two. A further control
   // goes to the form's parent, or is not added anywhere when there is no parent.
   const U32 room = mHasMenu ? 2 : 1;
   if (control && control != mMenuBar && size() >= room)
   {
      Con::warnf("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
      if (GuiControl* parent = getParent())
         parent->addObject(object);
      return;
   }
   // Forms nested in forms are saved with them; other content is not.
   if (control)
      control->setCanSave(dynamic_cast<GuiFormCtrl*>(control) != nullptr);
   Parent::addObject(object);
}

bool GuiFormCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The form holds the font only while awake; onSleep replaces it with an empty resource.
   mFont = mProfile ? mProfile->mFont : Resource<GFont>();
   mBarSize = captionBarSize(mProfile, mFont.isNull() ? nullptr : static_cast<GFont*>(mFont));
   return true;
}

void GuiFormCtrl::onSleep()
{
   Parent::onSleep();
   mFont = Resource<GFont>();
}

void GuiFormCtrl::fitCaption()
{
   GFont* font = mProfile->mFont;
   // The room left between the menu area and the right cap. A form 200 wide with a cap of 10 and a
   // bar size of 20 leaves 170 for the text.
   const S32 available = mBounds.extent.x - mProfile->mBitmapArrayRects[4].extent.x - mBarSize.x;
   if (!font || S32(font->getStrWidth(mCaption)) <= available)
   {
      mUseSmallCaption = false;
      return;
   }
   mUseSmallCaption = true;
   mSmallCaption = StringTable::insert("");
   std::string candidate;
   // Tries the longest prefix first and drops one byte at a time, so "Options" is tried as
   // "Options...", then "Option...", and so on. A position on a continuation byte is passed over:
   // the second byte of a two-byte character, such as 0xA9, gives 0x80 under the mask.
   for (size_t length = std::min<size_t>(strlen(mCaption), MaxShortCaptionBytes);; length--)
   {
      // Only whole characters: a prefix never ends inside a UTF-8 sequence.
      if ((U8(mCaption[length]) & 0xC0) != 0x80)
      {
         candidate.assign(mCaption, length);
         candidate += "...";
         if (S32(font->getStrWidth(candidate.c_str())) < available)
         {
            mSmallCaption = StringTable::insert(candidate.c_str(), true);
            return;
         }
      }
      // Not even the dots fit, so the short caption stays as it was reset above. The test must
      // come before the decrement, because the unsigned length would wrap below 0.
      if (length == 0)
         return;
   }
}

void GuiFormCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   // fitCaption uses the profile without a null check and reads its fifth bitmap cell, so both are
   // checked here.
   if (mAwake && mProfile && mProfile->mBitmapArrayRects.size() >= CaptionBarCells)
      fitCaption();
   Con::executef(this, 1, "onResize");
}

void GuiFormCtrl::setCaption(const char* caption)
{
   mCaption = StringTable::insert(caption, true);
}

void GuiFormCtrl::onMouseDown(const GuiEventRecord& event)
{
   const Point2I local = canvasToLocal(event.mousePoint);
   // The starting bounds and mouse point are saved on each press; onMouseDragged measures the
   // whole movement from them.
   mPressBounds = mBounds;
   mPressPoint = event.mousePoint;
   if (local.y < mBarSize.y)
   {
      lockMouse();
      mMoving = mMovable;
      markDirty();
      if (mMoving)
         return;
   }
   // Reached for presses below the bar, and on the bar of a form that cannot move. The form itself
   // is excluded as a hit, since passing the event back to it would recurse without end.
   GuiControl* hit = findHitControl(local);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiFormCtrl::onMouseDragged(const GuiEventRecord& event)
{
   GuiControl* parent = getParent();
   GuiCanvas* root = getRoot();
   if (!mMoving || !parent || !root)
      return;
   const Point2I& room = parent->getExtent();
   // Measured from the press and not from the previous step, so being stopped at an edge does not
   // shift the grab point. A form at (10, 10) pressed at (100, 50) and dragged to (130, 45) wants
   // (40, 5).
   const Point2I wanted = mPressBounds.point + (event.mousePoint - mPressPoint);
   // Keeps the form inside its parent: 300 wide in a parent of 800, x stays within 0 to 500. The
   // outer max wins when the form is larger than the parent, which pins it to 0.
   const Point2I position(std::max(std::min(wanted.x, room.x - mBounds.extent.x), 0),
                          std::max(std::min(wanted.y, room.y - mBounds.extent.y), 0));
   // The area being left is marked before the resize, while the form's canvas position is still
   // the old one.
   root->addDirtyRect(RectI(localToCanvas(Point2I(0, 0)), mBounds.extent));
   resize(position, mBounds.extent);
}

void GuiFormCtrl::onMouseUp(const GuiEventRecord&)
{
   if (!mActive)
      return;
   unlockMouse();
   mMoving = false;
   markDirty();
}

void GuiFormCtrl::onMouseMove(const GuiEventRecord& event)
{
   mMouseOverBar = canvasToLocal(event.mousePoint).y < mBarSize.y;
}

void GuiFormCtrl::onMouseEnter(const GuiEventRecord&)
{
   markDirty();
   // The pointer counts as over the bar on entry, until the next onMouseMove compares its height
   // with the bar.
   mMouseOverBar = true;
}

void GuiFormCtrl::onMouseLeave(const GuiEventRecord&)
{
   markDirty();
   mMouseOverBar = false;
}

void GuiFormCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const Point2I& extent = mBounds.extent;
   if (mProfile)
   {
      const RectI content(offset.x, offset.y + mBarSize.y, extent.x, extent.y - mBarSize.y);
      if (mProfile->mOpaque)
         dgl::drawRectFill(content, mProfile->mFillColor);
      if (mProfile->mBorder)
         drawProfileBorder(content, mProfile);
      if (size() <= 1)
      {
         dgl::setBitmapModulation(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
         drawTextInBox(content.point, content.extent, "[none]");
      }
      if (mProfile->mBitmapArrayRects.size() >= CaptionBarCells)
      {
         // Removes the black set for the "[none]" text, which would otherwise tint the bar's
         // bitmaps.
         dgl::clearBitmapModulation();
         // The bar starts to the right of the menu area, or just inside the border when the form
         // has no menu.
         const S32 x0 = offset.x + (mHasMenu ? mBarSize.x : mProfile->mBorderThickness + 1);
         drawCaptionBar(mProfile, x0, offset, extent.x, mBarSize.y);
         dgl::setBitmapModulation(mProfile->mFontColors[mMouseOverBar ? 1 : 0].toColorF());
         const S32 rightCap = mProfile->mBitmapArrayRects[4].extent.x;
         drawTextInBox(Point2I(offset.x + mBarSize.x, offset.y), Point2I(extent.x - rightCap - mBarSize.x, mBarSize.y),
                       shownCaption());
      }
   }
   // Children are drawn last, over the background and the bar, and also when there is no profile.
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiFormCtrl, getMenuID, S32, 2, 2, "() The menu bar's id, 0 without one.")
{
   GuiControl* menu = object->getMenuBar();
   return menu ? S32(menu->getId()) : 0;
}

ConsoleMethod(GuiFormCtrl, setCaption, void, 3, 3, "setCaption(caption) - Sets the title of the Form Menu")
{
   object->setCaption(argv[2]);
}
