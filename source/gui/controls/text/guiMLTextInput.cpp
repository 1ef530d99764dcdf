// GuiMLTextCtrl's layout queries (the text index and atom under a point, the cursor's line) and
// its input: selecting with the mouse, following links, and copying with Ctrl+C.
#include "gui/controls/text/guiMLTextCtrl.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platformWin32/platformClipboard.h"

// ---- Layout queries ----------------------------------------------------------------------------

S32 GuiMLTextCtrl::getTextPosition(const Point2I& localPoint)
{
   // The answer is an index into the text, so it must come from lines that match the text as it is
   // now.
   if (mDirty)
      reflow();
   for (const LayoutLine* line = mLineList; line; line = line->next)
   {
      // Lines follow one another downwards, so only a point above the first line gets here.
      if (localPoint.y < line->y)
         return S32(line->textStart);
      if (localPoint.y >= line->y + line->height)
         continue;
      for (const TextAtom* atom = line->atoms; atom; atom = atom->next)
      {
         // A point in the margin, or in a gap left by a bitmap or a tab, gives the start of the
         // text to its right.
         if (localPoint.x < atom->x)
            return S32(atom->textStart);
         if (localPoint.x < atom->x + atom->width)
         {
            GFont* font = atom->style->font->font;
            const UTF16* text = mTextBuffer.getPtr() + atom->textStart;
            // getBreakPos counts the characters that fit between the atom's left edge and the
            // point, and that count is added to the atom's start.
            return S32(atom->textStart + font->getBreakPos(text, atom->length, U32(localPoint.x - atom->x), false));
         }
      }
      // Right of the last atom, or on a line without atoms, the index is the end of the line.
      return S32(line->textStart + line->length);
   }
   // Below the last line the result is the last character, which is -1 for an empty text; callers
   // clamp it.
   return S32(mTextBuffer.length()) - 1;
}

GuiMLTextCtrl::TextAtom* GuiMLTextCtrl::findHitAtom(const Point2I& localPoint)
{
   if (mDirty)
      reflow();
   for (const LayoutLine* line = mLineList; line; line = line->next)
   {
      // Only a direct hit counts here: a point in a margin or a gap gives none, where
      // getTextPosition would pick the nearest text. The atom lives in the arena, so the pointer
      // is good until the next reflow.
      if (localPoint.y < line->y || localPoint.y >= line->y + line->height)
         continue;
      for (TextAtom* atom = line->atoms; atom; atom = atom->next)
         if (localPoint.x >= atom->x && localPoint.x < atom->x + atom->width)
            return atom;
   }
   return nullptr;
}

void GuiMLTextCtrl::getCursorPositionAndColor(Point2I& top, Point2I& bottom)
{
   const LayoutLine* line = mLineList;
   if (!line)
   {
      // Without lines the cursor stands at the top left with the height of the profile's font, or
      // with no height when there is no font.
      const S32 height = mProfile && !mProfile->mFont.isNull() ? S32(mProfile->mFont->getHeight()) : 0;
      top = Point2I(0, 0);
      bottom = Point2I(0, height);
      return;
   }
   // This picks the same line as the editor's cursorLine, except that a cursor beyond the last
   // line stays on the last line instead of finding none.
   while (line->next && S32(line->textStart + line->length) < mCursorPosition)
      line = line->next;
   S32 x = 0;
   for (const TextAtom* atom = line->atoms; atom; atom = atom->next)
   {
      // The cursor is on a character that is not drawn, such as a newline or part of a tag, so it
      // stands at the left edge of the next atom.
      if (S32(atom->textStart) > mCursorPosition)
      {
         x = atom->x;
         break;
      }
      if (mCursorPosition <= S32(atom->textStart + atom->length))
      {
         GFont* font = atom->style->font->font;
         const U32 count = U32(mCursorPosition) - atom->textStart;
         // The x is the width of the atom's text before the cursor: in an atom "hello" at x 10,
         // cursor 3 stands at 10 plus the width of "hel".
         x = atom->x + S32(font->getStrNWidthPrecise(mTextBuffer.getPtr() + atom->textStart, count));
         break;
      }
      // Kept in case no later atom holds the cursor, which then stands at the right edge of the
      // last one.
      x = atom->x + atom->width;
   }
   top = Point2I(x, line->y);
   bottom = Point2I(x, line->y + line->height);
}

// ---- Mouse -------------------------------------------------------------------------------------

void GuiMLTextCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (!mActive)
      return;
   const Point2I local = canvasToLocal(event.mousePoint);
   // findHitAtom lays out anew when needed before it returns an atom, so the link taken from it
   // belongs to the present layout.
   if (!mIsEditCtrl)
      if (TextAtom* atom = findHitAtom(local); atom && atom->link)
      {
         mHitURL = atom->link;
         mHitURL->pressed = true;
      }
   setFirstResponder();
   // Dragging and releasing act only while this control holds the mouse lock, so a press that
   // began elsewhere is ignored there.
   lockMouse();
   mSelectionActive = false;
   mSelectionAnchor = std::clamp(getTextPosition(local), 0, S32(mTextBuffer.length()));
   // Kept in canvas coordinates, so that onMouseUp can measure how far the mouse itself moved.
   mSelectionAnchorDropped = event.mousePoint;
   mVertMoveAnchorValid = false;
   markDirty();
}

void GuiMLTextCtrl::onMouseDragged(const GuiEventRecord& event)
{
   GuiCanvas* root = getRoot();
   if (!root || root->getMouseLockControl() != this)
      return;
   const Point2I local = canvasToLocal(event.mousePoint);
   // A press that began on a link selects no text. Links are compared and not atoms, since one
   // link may run over several atoms and lines.
   if (mHitURL)
   {
      const TextAtom* atom = findHitAtom(local);
      mHitURL->pressed = atom && atom->link == mHitURL;
      return;
   }
   const S32 position = std::clamp(getTextPosition(local), 0, S32(mTextBuffer.length()));
   // The selection includes both ends and so cannot be empty: a drag from 7 back to 3 selects 3 to
   // 6, and a drag back to the anchor has to switch the selection off.
   if (position == mSelectionAnchor)
      mSelectionActive = false;
   else
      setSelection(std::min(mSelectionAnchor, position), std::max(mSelectionAnchor, position) - 1);
   mCursorPosition = position;
   mDirty = true;
}

void GuiMLTextCtrl::onMouseUp(const GuiEventRecord& event)
{
   GuiCanvas* root = getRoot();
   if (!root || root->getMouseLockControl() != this)
      return;
   unlockMouse();
   const Point2I local = canvasToLocal(event.mousePoint);
   const TextAtom* atom = mHitURL ? findHitAtom(local) : nullptr;
   // findHitAtom may have run a reflow, which resets mHitURL, so the pointer is tested again
   // before its use. The link is followed only when the release is over the link that was pressed.
   if (mHitURL && mHitURL->pressed && atom && atom->link == mHitURL)
   {
      mHitURL->pressed = false;
      // The target is copied out before the script runs, because the script may replace the text
      // it comes from.
      UTF8* target = mTextBuffer.substring8(mHitURL->textStart, mHitURL->length);
      if (isMethod("onURL"))
         Con::executef(this, 2, "onURL", target);
      delete[] target;
      mHitURL = nullptr;
   }
   else
   {
      const Point2I moved = event.mousePoint - mSelectionAnchorDropped;
      // A movement of less than 3 pixels counts as a click and clears any small selection made on
      // the way: (2, 2) is about 2.8 and a click, while (3, 0) keeps the selection.
      if (std::sqrt(F32(moved.x * moved.x + moved.y * moved.y)) < 3.0f)
      {
         mSelectionActive = false;
         mCursorPosition = std::clamp(getTextPosition(local), 0, S32(mTextBuffer.length()));
         mVertMoveAnchorValid = false;
      }
   }
   markDirty();
}

// ---- Keys --------------------------------------------------------------------------------------

void GuiMLTextCtrl::copyToClipboard()
{
   if (!mSelectionActive)
      return;
   const S32 length = S32(mTextBuffer.length());
   const S32 first = std::clamp(mSelectionStart, 0, length);
   // The + 1 turns the included last character into an excluded end. The clamps cover a selection
   // that reaches past the text.
   const S32 end = std::clamp(mSelectionEnd + 1, first, length);
   // The copy is taken from the source text, so tags inside the selection are copied with it.
   UTF8* copy = mTextBuffer.substring8(U32(first), U32(end - first));
   Platform::setClipboard(copy);
   delete[] copy;
}

bool GuiMLTextCtrl::onKeyDown(const GuiEventRecord& event)
{
   // The key is used up even without a selection.
   if ((event.modifier & (SI_LCTRL | SI_RCTRL)) && event.keyCode == KEY_A + ('C' - 'A'))
   {
      copyToClipboard();
      markDirty();
      return true;
   }
   return Parent::onKeyDown(event);
}
