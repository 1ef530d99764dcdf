// GuiRolloutCtrl: a captioned, collapsible section whose height follows its content (its first
// child) and animates between collapsed and expanded over a few fixed ticks; inside a stack in
// a scroll control it keeps itself scrolled into view while it grows.
#pragma once

#include "gui/utility/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiRolloutCtrl, GuiTickCtrl);

   GuiRolloutCtrl();
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void processTick() override;

   // Recomputes the header and the expanded area from the profile's cells and the content.
   virtual void calculateHeights();
   // Expanded when there is content, else collapsed, without animating.
   virtual void sizeToContents();

   void instantExpand();
   void instantCollapse();
   // Starts an animation toward the height, half the distance per tick.
   void animateTo(S32 height);

   StringTableEntry getCaption() const { return mCaption; }
   void setCaption(const char* caption) { mCaption = StringTable::insert(caption, true); }
   bool isExpanded() const { return mIsExpanded; }
   bool isAnimating() const { return mIsAnimating; }
   const RectI& getHeaderRect() const { return mHeader; }
   const RectI& getExpandedRect() const { return mExpanded; }

protected:
   StringTableEntry mCaption;

private:
   GuiControl* content() const { return empty() ? nullptr : static_cast<GuiControl*>(at(0)); }
   // Moves to the rectangle's point (from the current position) at its extent.
   void sizeTo(const RectI& area);
   static bool setCollapsedField(ConsoleObject* object, const char* data);
   static const char* getCollapsedField(ConsoleObject* object, const char* data);

   RectI mHeader;
   RectI mExpanded = RectI(0, 0, 200, 60);
   RectI mChildRect;
   Point2I mMargin = Point2I(2, 2);
   bool mIsExpanded = true;
   bool mIsAnimating = false;
   bool mCollapsing = false;
   S32 mAnimateDestHeight = 40;
   S32 mAnimateStep = 1;
   S32 mDefaultHeight = 40;
   bool mCanCollapse = true;
   bool mHasTexture = false;
   const RectI* mBitmapBounds = nullptr;
};
