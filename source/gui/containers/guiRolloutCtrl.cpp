// GuiRolloutCtrl: heights from the profile and the content, instant and animated expanding and
// collapsing, the header click, drawing, and the script methods.
#include "gui/containers/guiRolloutCtrl.h"

#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlRender.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

// Keeps a section at either its header height or the height of its first child plus frame and
// margins. calculateHeights() caches both targets, and the instant and animated paths then move
// the bounds toward one of them. An animation is started by animateTo() and carried out by
// processTick(), which flips mIsExpanded and calls the script when it ends. The cached heights
// must therefore be fresh before a size change reads them.
IMPLEMENT_CONSOLE_CLASS(GuiRolloutCtrl);

namespace
{
// Cells the header and the frame are drawn from: a three-cell bar and a nine-cell frame.
constexpr U32 RolloutCells = 12;
} // namespace

GuiRolloutCtrl::GuiRolloutCtrl()
{
   mCaption = StringTable::insert("");
   mBounds = RectI(0, 0, 200, 20);
   mCanSave = false;
   mIsContainer = true;
}

// The field is bound to mIsExpanded but has the opposite sense, so setter and getter both invert.
// Going through the instant methods also makes the bounds follow the flag.
bool GuiRolloutCtrl::setCollapsedField(ConsoleObject* object, const char* data)
{
   GuiRolloutCtrl* rollout = static_cast<GuiRolloutCtrl*>(object);
   if (strToBool(data))
      rollout->instantCollapse();
   else
      rollout->instantExpand();
   return false;
}

const char* GuiRolloutCtrl::getCollapsedField(ConsoleObject* object, const char*)
{
   return static_cast<GuiRolloutCtrl*>(object)->mIsExpanded ? "0" : "1";
}

void GuiRolloutCtrl::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeCaseString, FieldOffset(mCaption, GuiRolloutCtrl));
   addField("Margin", TypePoint2I, FieldOffset(mMargin, GuiRolloutCtrl));
   addField("DefaultHeight", TypeS32, FieldOffset(mDefaultHeight, GuiRolloutCtrl));
   addProtectedField("Collapsed", TypeBool, FieldOffset(mIsExpanded, GuiRolloutCtrl), setCollapsedField,
                     getCollapsedField);
   addField("ClickCollapse", TypeBool, FieldOffset(mCanCollapse, GuiRolloutCtrl));
}

bool GuiRolloutCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mProfile)
   {
      // calculateHeights() below reads mHasTexture, so this must come first.
      mHasTexture = mProfile->buildBitmapArray() > 0;
      mBitmapBounds = mHasTexture ? mProfile->mBitmapArrayRects.address() : nullptr;
   }
   calculateHeights();
   return true;
}

void GuiRolloutCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   sizeToContents();
}

void GuiRolloutCtrl::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   // Just the cached heights are refreshed here; unlike addObject(), this starts no resizing.
   calculateHeights();
}

// Without enough cells the header and the frame both count 20 pixels: a child 100 high with a
// margin of 2 gives 20 + 100 + 4 = 124, and no child gives 20 + 40 = 60 by default. Nothing is
// resized here; callers apply the result.
void GuiRolloutCtrl::calculateHeights()
{
   S32 frame = 20;
   mHeader = RectI(0, 0, mBounds.extent.x, 20);
   if (mHasTexture && mProfile && mProfile->mBitmapArrayRects.size() >= RolloutCells)
   {
      const Vector<RectI>& cells = mProfile->mBitmapArrayRects;
      mHeader.extent.y = cells[1].extent.y;
      frame = cells[3].extent.y + cells[9].extent.y;
   }
   GuiControl* child = content();
   const S32 contentHeight = child ? child->getExtent().y + 2 * mMargin.y : mDefaultHeight;
   mExpanded = RectI(0, 0, mBounds.extent.x, frame + contentHeight);
}

void GuiRolloutCtrl::sizeToContents()
{
   // The instant methods below size to these cached rectangles.
   calculateHeights();
   if (empty())
      instantCollapse();
   else
      instantExpand();
}

void GuiRolloutCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // newExtent may refer into mHeader or mExpanded, as sizeTo() passes it on, and
   // calculateHeights() rewrites both. Do not read it after that call.
   Parent::resize(newPosition, newExtent);
   calculateHeights();
   if (GuiControl* child = content())
   {
      // The child is fitted to the width, 196 for a rollout of 200 with a margin of 2, but keeps
      // its own height, which is what the rollout's height is derived from.
      mChildRect = RectI(mMargin.x, mHeader.extent.y + mMargin.y, mBounds.extent.x - 2 * mMargin.x,
                         child->getExtent().y);
      child->resize(mChildRect.point, mChildRect.extent);
   }
}

// A child may report back from within its own resize(), as GuiPaneControl does. Recomputing
// without resizing keeps that from looping through resize() again.
void GuiRolloutCtrl::onChildResized(GuiControl*)
{
   calculateHeights();
}

// The header and expanded rectangles start at 0, 0, so the rollout stays where it is.
void GuiRolloutCtrl::sizeTo(const RectI& area)
{
   resize(getPosition() + area.point, area.extent);
}

// Stops a running animation; the script callbacks are not called, as they belong to the end of an
// animation in processTick().
void GuiRolloutCtrl::instantExpand()
{
   mAnimateDestHeight = mExpanded.extent.y;
   mIsAnimating = false;
   mIsExpanded = true;
   sizeTo(mExpanded);
}

void GuiRolloutCtrl::instantCollapse()
{
   mAnimateDestHeight = mHeader.extent.y;
   mIsAnimating = false;
   mIsExpanded = false;
   sizeTo(mHeader);
}

bool GuiRolloutCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Without its cells a rollout draws nothing, its children included: the console says so, as
   // the scroll control does for its bars.
   const S32 cells = mProfile ? mProfile->buildBitmapArray() : 0;
   if (mProfile && cells < S32(RolloutCells))
      Con::errorf("GuiRolloutCtrl::onWake - profile %s has %d bitmap cells, a rollout needs %u: it draws nothing.",
                  mProfile->getName() ? mProfile->getName() : mProfile->getIdString(), cells, RolloutCells);
   // A collapsed rollout stays collapsed on waking. An expanded one without children collapses
   // through sizeToContents().
   if (!mIsAnimating && mIsExpanded)
      sizeToContents();
   return true;
}

// Ignored while another animation runs. The step is fixed at the start: from 100 to 20 it is 40 on
// each tick, not half of what remains.
void GuiRolloutCtrl::animateTo(S32 height)
{
   if (mIsAnimating)
      return;
   const S32 current = mBounds.extent.y;
   if (current == height)
   {
      // Already there: nothing animates; a rollout at its header height counts as collapsed.
      mIsExpanded = height != mHeader.extent.y;
      return;
   }
   mAnimateDestHeight = height;
   mCollapsing = current > height;
   mAnimateStep = S32(std::floor(F32(std::abs(current - height)) * 0.5f));
   mIsAnimating = true;
}

void GuiRolloutCtrl::processTick()
{
   if (!mIsAnimating)
      return;
   // A distance of one pixel halves to 0 and would never arrive.
   if (mAnimateStep == 0)
      mAnimateStep = 1;
   // Writes the bounds directly, so neither resize() nor the child's layout runs during the
   // animation.
   S32& height = mBounds.extent.y;
   const S32 target = mAnimateDestHeight;
   bool stopped = false;
   if (mCollapsing)
   {
      // Going from 100 to 20 by 40, the ticks give 60, then 20, and a third tick finds the target
      // reached and stops. The clamp catches odd distances, such as 21 with a step of 40.
      if (height < target || height - mAnimateStep < target)
         height = target;
      if (height == target)
         stopped = true;
      else
         height -= mAnimateStep;
   }
   else
   {
      if (height > target || height + mAnimateStep > target)
         height = target;
      if (height == target)
         stopped = true;
      else
         height += mAnimateStep;
   }

   if (stopped)
   {
      // The state is settled before the callback, so the script sees the final value and can start
      // a new animateTo() from it.
      mIsAnimating = false;
      mIsExpanded = !mCollapsing;
      const char* callback = mCollapsing ? "onCollapsed" : "onExpanded";
      // The script may delete the rollout.
      SimObjectPtr<GuiRolloutCtrl> alive = this;
      if (isMethod(callback))
         Con::executef(this, 1, callback);
      // After a deletion no member may be touched, the parent lookup below included.
      if (alive.isNull())
         return;
      calculateHeights();
   }
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // Runs on each tick, not just the last, so the parent can follow the changing height.
   parent->onChildResized(this);
   // The scroll control is looked for as the grandparent, with the parent as its scrolled child;
   // mBounds is then in the coordinates ensureRectVisible() expects.
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parent->getParent()))
      scroll->ensureRectVisible(mBounds.point.x, mBounds.point.y, mBounds.extent.x, mBounds.extent.y);
}

void GuiRolloutCtrl::onMouseDown(const GuiEventRecord&)
{
   lockMouse();
}

void GuiRolloutCtrl::onMouseUp(const GuiEventRecord& event)
{
   const bool locked = isMouseLocked();
   // The lock shows that the press began on this control, and the release must fall on the header.
   // mIsExpanded changes when the animation ends, not here.
   if (mCanCollapse && locked && !mIsAnimating && mHeader.pointInRect(canvasToLocal(event.mousePoint)))
      animateTo(mIsExpanded ? mHeader.extent.y : mExpanded.extent.y);
   if (locked)
      unlockMouse();
}

void GuiRolloutCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile || mProfile->mFont.isNull() || mProfile->mBitmapArrayRects.size() < RolloutCells)
      return;
   dgl::clearBitmapModulation();
   const RectI bounds(offset, mBounds.extent);
   if (mIsExpanded)
      drawNineCellFrameAt(bounds, 3, mProfile);
   else
      drawThreeCellBar(bounds, 1, mProfile);

   ColorI savedModulation;
   // Saved and restored so that the font colour does not tint the children drawn below.
   dgl::getBitmapModulation(&savedModulation);
   dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
   drawTextInBox(mHeader.point + offset + mProfile->mTextOffset, mHeader.extent, mCaption);
   dgl::setBitmapModulation(savedModulation.toColorF());

   GuiControl* child = content();
   // mIsExpanded changes at the end of an animation, so content stays visible while collapsing and
   // appears once expanding has finished.
   if (child && child->isVisible() != mIsExpanded)
      child->setVisible(mIsExpanded);
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiRolloutCtrl, isExpanded, bool, 2, 2, "() Whether the rollout is expanded.")
{
   return object->isExpanded();
}

// Has no effect during an animation; the onCollapsed callback follows when the movement ends. At
// header height already, it just marks the rollout collapsed.
ConsoleMethod(GuiRolloutCtrl, collapse, void, 2, 2, "() Animates the rollout to its header.")
{
   object->animateTo(object->getHeaderRect().extent.y);
}

ConsoleMethod(GuiRolloutCtrl, expand, void, 2, 2, "() Animates the rollout open.")
{
   object->animateTo(object->getExpandedRect().extent.y);
}

ConsoleMethod(GuiRolloutCtrl, instantCollapse, void, 2, 2, "() Collapses the rollout at once.")
{
   object->instantCollapse();
}

ConsoleMethod(GuiRolloutCtrl, instantExpand, void, 2, 2, "() Expands the rollout at once.")
{
   object->instantExpand();
}

ConsoleMethod(GuiRolloutCtrl, sizeToContents, void, 2, 2, "() Sizes the rollout to its content.")
{
   object->sizeToContents();
}
