// GuiPaneControl: the caption from a language table, collapsing and expanding, the bar's
// presses, and drawing.
#include "gui/containers/guiPaneControl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gui/containers/guiCaptionBar.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

// Shows a caption bar above one content child and folds the pane down to that bar. A press on the
// bar locks the mouse, moves while locked arm or disarm it, and a release over the armed bar
// toggles the state through setCollapsed(), which sizes the pane with resize(). mBarSize, measured
// on waking, serves hit testing, content placement and drawing alike. The font is held just while
// the pane is awake.
IMPLEMENT_CONSOLE_CLASS(GuiPaneControl);

GuiPaneControl::GuiPaneControl()
{
   mCaption = StringTable::insert("A Pane");
   mCaptionID = StringTable::insert("");
   mMinExtent = Point2I(10, 10);
   mActive = true;
   mIsContainer = true;
}

void GuiPaneControl::declareFields()
{
   addField("caption", TypeString, FieldOffset(mCaption, GuiPaneControl));
   addField("captionID", TypeString, FieldOffset(mCaptionID, GuiPaneControl));
   addField("collapsable", TypeBool, FieldOffset(mCollapsable, GuiPaneControl));
   addField("barBehindText", TypeBool, FieldOffset(mBarBehindText, GuiPaneControl));
   Parent::declareFields();
}

// -1 serves as the default for a missing variable, so a variable that holds -1 counts as missing
// too. On that path both the caption and the stored name stay as they were.
S32 GuiPaneControl::setCaptionID(const char* varName)
{
   const S32 id = Con::getIntVariable(varName, -1);
   if (id == -1)
      return -1;
   mCaptionID = StringTable::insert(varName);
   setCaptionID(id);
   return id;
}

void GuiPaneControl::setCaptionID(S32 id)
{
   // An id without a language string leaves the old caption in place.
   if (const char* text = getLanguageString(U32(id)))
      mCaption = StringTable::insert(text);
}

bool GuiPaneControl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile ? mProfile->mFont : Resource<GFont>();
   // Setting the captionID field stores a name and no more; the lookup that turns it into a
   // caption happens here.
   if (mCaptionID[0])
      setCaptionID(mCaptionID);
   mBarSize = captionBarSize(mProfile, mFont.isNull() ? nullptr : static_cast<GFont*>(mFont));
   return true;
}

void GuiPaneControl::onSleep()
{
   Parent::onSleep();
   mFont = Resource<GFont>();
}

void GuiPaneControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   markDirty();
   // The pane places its content itself: the children are not told of the new size.
   mBounds = RectI(newPosition, Point2I(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y)));
   // The width is recorded even while collapsed, so a pane widened in that state opens at the new
   // width. The height is left alone because a collapsed pane has just its bar height.
   mExpandedExtent.x = mBounds.extent.x;
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
   markDirty();
   // Collapsed content keeps its last size instead of being squeezed into the bar.
   if (GuiControl* content = firstChild(); content && !mCollapsed)
      content->resize(Point2I(0, mBarSize.y), Point2I(newExtent.x, newExtent.y - mBarSize.y));
}

// A 200 by 150 pane with a 20 pixel bar saves 200 by 150 and shrinks to 200 by 20. Widened to 300
// meanwhile, it reopens at 300 by 150 and its content gets 300 by 130. Without content, or when
// not collapsable, nothing changes.
void GuiPaneControl::setCollapsed(bool collapse)
{
   GuiControl* content = firstChild();
   if (!content || !mCollapsable || collapse == mCollapsed)
      return;
   if (!collapse)
   {
      // Cleared before resize(), which lays out the content just for an expanded pane.
      mCollapsed = false;
      resize(getPosition(), mExpandedExtent);
      content->setVisible(true);
      return;
   }
   // Saved before the shrinking resize() overwrites the extent.
   mExpandedExtent = getExtent();
   mCollapsed = true;
   resize(getPosition(), Point2I(getExtent().x, mBarSize.y));
   content->setVisible(false);
}

void GuiPaneControl::onMouseDown(const GuiEventRecord& event)
{
   if (!mCollapsable || !inBar(event))
      return;
   lockMouse();
   mBarPressed = true;
   markDirty();
}

void GuiPaneControl::onMouseUp(const GuiEventRecord& event)
{
   if (!mActive || !mCollapsable)
      return;
   unlockMouse();
   markDirty();
   // A release off the bar cancels the click.
   if (inBar(event) && mBarPressed)
      setCollapsed(!mCollapsed);
   mBarPressed = false;
}

void GuiPaneControl::onMouseMove(const GuiEventRecord& event)
{
   mMouseOverBar = inBar(event);
   // While the mouse is locked, sliding off the bar disarms the press and sliding back arms it
   // again.
   if (isMouseLocked())
      mBarPressed = mMouseOverBar;
}

void GuiPaneControl::onMouseEnter(const GuiEventRecord&)
{
   markDirty();
   mMouseOverBar = true;
   if (isMouseLocked())
      mBarPressed = true;
}

void GuiPaneControl::onMouseLeave(const GuiEventRecord&)
{
   markDirty();
   if (isMouseLocked())
      mBarPressed = false;
   mMouseOverBar = false;
}

// Relies on the caller having checked mProfile. The returned width tells onRender() where the bar
// may start; without a font it is 0.
S32 GuiPaneControl::drawCaption(const Point2I& at)
{
   if (mFont.isNull())
      return 0;
   dgl::setBitmapModulation(mProfile->mFontColors[mMouseOverBar ? 1 : 0].toColorF());
   return S32(dgl::drawText(mFont, at, mCaption, mProfile->mFontColors));
}

void GuiPaneControl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile)
   {
      const U32 cells = mProfile->mBitmapArrayRects.size();
      if (cells > 1 && mCollapsable)
      {
         dgl::clearBitmapModulation();
         dgl::drawBitmapSR(mProfile->mTextureHandle, offset, mProfile->mBitmapArrayRects[mCollapsed ? 0 : 1]);
      }
      const Point2I captionAt(offset.x + mBarSize.x, offset.y);
      // With the bar behind the text the caption waits until the bar is drawn, so that it ends up
      // on top, and a width of 0 starts the bar right after the button area. Otherwise the bar
      // begins where the text ends.
      const S32 captionWidth = mBarBehindText ? 0 : drawCaption(captionAt);
      if (cells > 4)
      {
         // Drawing the caption leaves its font colour set as modulation, which would tint the bar.
         dgl::clearBitmapModulation();
         drawCaptionBar(mProfile, offset.x + mBarSize.x + captionWidth, offset, mBounds.extent.x, mBarSize.y);
      }
      if (mBarBehindText)
         drawCaption(captionAt);
   }
   if (!mCollapsed)
      renderChildren(offset, updateRect);
}

ConsoleMethod(GuiPaneControl, setCollapsed, void, 3, 3, "(bool collapsed) Collapses or expands the pane.")
{
   object->setCollapsed(strToBool(argv[2]));
}
