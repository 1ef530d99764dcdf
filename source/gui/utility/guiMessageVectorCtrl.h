// GuiMessageVectorCtrl: a view of a MessageVector that word-wraps each line to its width,
// indents continuation rows, underlines link-like words (an allowed scheme followed by "://")
// in the match colour and reports clicks on them, and grows its height with the content while
// keeping a parent scroll control at the bottom.
#pragma once

#include <vector>

#include "gui/core/guiControl.h"
#include "gui/utility/messageVector.h"
#include "math/mColor.h"

class GuiMessageVectorCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiMessageVectorCtrl, GuiControl);

   static constexpr U32 MaxAllowedMatches = 16;

   struct TextRange
   {
      S32 first;
      S32 last; // included
   };
   struct MatchRange
   {
      S32 matchIndex; // into the allowed matches
      S32 first;
      S32 last;
   };
   struct RowSegment
   {
      S32 match; // into the line's match ranges, -1 for plain text
      S32 first;
      S32 last;
   };
   // The layout of one vector line: its rows (each a list of segments) and its links.
   struct LineLayout
   {
      std::vector<TextRange> wraps;
      std::vector<MatchRange> matches;
      std::vector<std::vector<RowSegment>> rows;
      S32 firstRow = 0;
   };

   GuiMessageVectorCtrl();
   ~GuiMessageVectorCtrl() override;

   [[gnu::cold]] static void declareFields();

   // ---- GuiControl overrides ----------------------------------------------------------------
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;

   // ---- Own virtual operations --------------------------------------------------------------
   virtual void onLineInserted(U32 index);
   virtual void onLineDeleted(U32 index);
   virtual void onVectorDeleted();

   bool attach(MessageVector* vector);
   void detach();
   bool isAttached() const { return mMessageVector != nullptr; }
   const std::vector<LineLayout>& getLayouts() const { return mLayouts; }
   // The (line, match) under a point in control coordinates; (-1, -1) when none.
   void findSpecialFromCoord(const Point2I& point, S32& line, S32& match);

   // Link finding and wrapping, exposed for the layout of each line.
   std::vector<MatchRange> findMatches(const char* text) const;
   std::vector<TextRange> wrapText(const char* text, S32 width) const;

private:
   static void spectatorCallback(void* spectator, MessageVector::MessageCode code, U32 index);
   S32 rowHeight() const;
   void updateHeight();

   MessageVector* mMessageVector = nullptr;
   S32 mLineSpacing = 0;
   S32 mLineContinuationIndent = 10;
   StringTableEntry mAllowedMatches[MaxAllowedMatches];
   ColorI mSpecialColor = ColorI(0, 0, 255, 255);
   S32 mMaxColorIndex = 9;
   bool mMouseDown = false;
   S32 mMouseSpecialLine = -1;
   S32 mMouseSpecialRef = -1;
   std::vector<LineLayout> mLayouts;
};
