// The pointer-shape stack's script functions: pushing a shape by name and popping it.
#include "console/consoleConstructor.h"
#include "platformWin32/cursorManager.h"

ConsoleFunction(inputPushCursor, void, 2, 2,
                "(cursorShapeName) Set's the current cursor to one specified: Arrow, Wait, Plus, ResizeVert, "
                "ResizeHorz, ResizeAll, ibeam, ResizeNESW, ResizeNWSE, Hand or Help.\n"
                "@return No return value.")
{
   Input::pushCursor(Input::cursorShapeFromName(argv[1]));
}

ConsoleFunction(inputPopCursor, void, 1, 1,
                "() Pops the current cursor shape from manager stack\n"
                "@return No return value.")
{
   Input::popCursor();
}
