// The stack of pointer shapes: the top entry is the shape shown. Input start-up creates the one
// stack with the arrow at its bottom; scripts push and pop shapes by name.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class CursorManager
{
public:
   // The stack holds the arrow (shape 0) and shows it.
   CursorManager();

   // Appends the shape id and shows it.
   void pushCursor(S32 shapeId);
   // Removes the top and shows the new top; the bottom entry is never removed.
   void popCursor();
   // Shows the top entry's shape again.
   void refresh();
   // Shows the shape of a non-negative id; negative ids do nothing.
   void changeCursor(S32 shapeId);

   // The shape ids from the bottom up.
   const Vector<S32>& getCursors() const { return mCursors; }

private:
   Vector<S32> mCursors;
};

namespace Input
{
// Creates the stack when none exists; true when one exists afterwards.
bool createCursorManager();
void destroyCursorManager();
// The stack; null before input start-up and after input shutdown.
CursorManager* getCursorManager();
// Forward to the stack when it exists.
void pushCursor(S32 shapeId);
void popCursor();
void refreshCursor();
// The shape id of a name ("Arrow", "Wait", "Plus", "ResizeVert", "ResizeHorz", "ResizeAll",
// "ibeam", "ResizeNESW", "ResizeNWSE", "Hand", "Help", compared ignoring case); 0, the arrow,
// for any other name.
S32 cursorShapeFromName(const char* name);
} // namespace Input
