// The layout of marked-up text: one pass over the text that reads the tags, fits runs of text
// into the room between the margins and the floating bitmaps, breaks lines, and records lines,
// atoms, bitmap placements and tags in the control's layout arena.
#pragma once

#include <vector>

#include "gui/controls/text/guiMLTextCtrl.h"

class GuiMLTextLayout
{
public:
   using TextAtom = GuiMLTextCtrl::TextAtom;
   using TextStyle = GuiMLTextCtrl::TextStyle;
   using BitmapPlacement = GuiMLTextCtrl::BitmapPlacement;
   using LinkRef = GuiMLTextCtrl::LinkRef;

   GuiMLTextLayout(GuiMLTextCtrl& control, TextStyle* firstStyle);
   // Lays out the whole text; returns the content height.
   S32 run();

private:
   enum Justify
   {
      JustifyLeft,
      JustifyRight,
      JustifyCenter,
   };

   template <class T>
   T* alloc()
   {
      return new (mControl.mLayoutArena.alloc(sizeof(T))) T();
   }

   // The tags; each returns false when the text at '<' is no well-formed tag.
   bool readTag();
   bool readStyleTag(U32& at);
   bool readPlacementTag(U32& at);
   bool readMarginTag(U32& at);
   void addTextRun();
   // The current style, copied first when an atom already uses it.
   TextStyle* styleToChange();

   void processEmitAtoms();
   // Fits the pending atoms into a room of that width; returns whether any was placed.
   bool fitAtoms(S32 room, bool& anyFitted);
   void emitNewLine(U32 textEnd);
   void placeBitmap(GuiMLTextCtrl::BitmapEntry* bitmap, U32 textIndex, bool clearFirst);
   bool onlySentinelBlocks() const { return mBlockers == &mSentinel; }
   S32 clipEdge() const;

   GuiMLTextCtrl& mControl;
   const UTF16* mText;
   U32 mLength;
   U32 mScan = 0;
   TextStyle* mStyle;
   S32 mWidth;
   S32 mLeftMargin = 0;
   S32 mRightMargin;
   Justify mJustify = JustifyLeft;
   S32 mDivStyle = 0;
   S32 mY = 0;
   S32 mLineX = 0;
   S32 mClipX = 0;
   U32 mLineStart = 0;
   S32 mContentHeight = 0;
   std::vector<S32> mTabStops;
   U32 mCurrentTab = 0;
   LinkRef* mLink = nullptr;
   BitmapPlacement mSentinel;
   BitmapPlacement* mBlockers;
   // Atoms waiting to be placed, and those placed on the current line.
   TextAtom* mPending = nullptr;
   TextAtom** mPendingTail = &mPending;
   TextAtom* mLineAtoms = nullptr;
   TextAtom** mLineAtomsTail = &mLineAtoms;
   GuiMLTextCtrl::LayoutLine** mLinesTail;
   GuiMLTextCtrl::BitmapPlacement** mPlacementsTail;
};
