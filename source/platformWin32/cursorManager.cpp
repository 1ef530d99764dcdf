// The pointer-shape stack and its shape names.
#include "platformWin32/cursorManager.h"

#include "platform/platformString.h"
#include "platformWin32/platformCursor.h"

namespace
{
// Null outside the span between createCursorManager and destroyCursorManager; the forwarding
// functions then do nothing.
CursorManager* sCursorManager = nullptr;

// Names in shape-id order.
const char* const CursorShapeNames[] = {"Arrow",      "Wait",       "Plus",       "ResizeVert",
                                        "ResizeHorz", "ResizeAll",  "ibeam",      "ResizeNESW",
                                        "ResizeNWSE", "Hand",       "Help"};
} // namespace

CursorManager::CursorManager()
{
   // Gives the stack the bottom entry that refresh relies on when it reads the last one.
   pushCursor(0);
}

void CursorManager::pushCursor(S32 shapeId)
{
   // A negative id is stacked as well, although it leaves the shown shape alone, so it needs its
   // own pop.
   mCursors.push_back(shapeId);
   changeCursor(shapeId);
}

void CursorManager::popCursor()
{
   if (mCursors.size() < 2)
      return;
   mCursors.pop_back();
   refresh();
}

void CursorManager::refresh()
{
   changeCursor(mCursors.last());
}

void CursorManager::changeCursor(S32 shapeId)
{
   // Tested before the cast, which would turn -1 into 4294967295.
   if (shapeId >= 0)
      Platform::setCursorShape(U32(shapeId));
}

bool Input::createCursorManager()
{
   // A repeated call keeps the existing stack and its entries.
   if (!sCursorManager)
      sCursorManager = new CursorManager;
   return sCursorManager != nullptr;
}

void Input::destroyCursorManager()
{
   delete sCursorManager;
   // Cleared so that a later create builds a new stack.
   sCursorManager = nullptr;
}

CursorManager* Input::getCursorManager()
{
   return sCursorManager;
}

void Input::pushCursor(S32 shapeId)
{
   if (sCursorManager)
      sCursorManager->pushCursor(shapeId);
}

void Input::popCursor()
{
   if (sCursorManager)
      sCursorManager->popCursor();
}

void Input::refreshCursor()
{
   if (sCursorManager)
      sCursorManager->refresh();
}

S32 Input::cursorShapeFromName(const char* name)
{
   // The index is the shape id: "hand" matches "Hand" and gives 9.
   for (U32 id = 0; id < sizeof(CursorShapeNames) / sizeof(CursorShapeNames[0]); id++)
      if (strCompareNoCase(CursorShapeNames[id], name) == 0)
         return S32(id);
   return 0;
}
