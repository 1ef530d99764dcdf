// The script methods of GuiCanvas. getContent and getMouseControl answer for the canvas they
// are called on; every other method acts on the program's one canvas, whichever object it is
// called on.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCursor.h"
#include "platform/platformString.h"
#include "platformWin32/cursorManager.h"
#include "sim/simBase.h"

namespace
{
// Pointer shape names in shape-id order, compared ignoring case.
const char* const CanvasCursorShapes[] = {"Arrow",      "Wait",       "Plus",       "ResizeVert",
                                          "ResizeHorz", "ResizeAll",  "ibeam",      "ResizeNESW",
                                          "ResizeNWSE", "Hand",       "Help",       "UpArrow"};

// The shape id of a name; 0, the arrow, for a name not in the table.
S32 canvasCursorShape(const char* name)
{
   // The position in the table is the id, so \"hand\" gives 9. A name inserted in the middle would
   // shift the ids of those after it.
   for (S32 id = 0; id < S32(sizeof(CanvasCursorShapes) / sizeof(CanvasCursorShapes[0])); id++)
      if (strCompareNoCase(name, CanvasCursorShapes[id]) == 0)
         return id;
   return 0;
}

// The control a script named, or null with the method's message when there is none.
GuiControl* findControlArg(const char* method, const char* name)
{
   GuiControl* control = nullptr;
   if (!Sim::findObject(name, control))
      Con::printf("%s(): Invalid control: %s", method, name);
   return control;
}
} // namespace

ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "() The id of the content control, -1 when none.")
{
   GuiControl* content = object->getContent();
   // Scripts must test for -1 here but for 0 in getMouseControl.
   return content ? S32(content->getId()) : -1;
}

ConsoleMethod(GuiCanvas, getMouseControl, S32, 2, 2, "() The id of the control under the cursor, 0 when none.")
{
   GuiControl* control = object->getMouseControl();
   return control ? S32(control->getId()) : 0;
}

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "(GuiControl control) Makes the control the content.")
{
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   // An empty name returns quietly, without the message findControlArg prints for an unknown one.
   if (!canvas || !argv[2][0])
      return;
   if (GuiControl* control = findControlArg(argv[0], argv[2]))
      canvas->setContent(control);
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "(GuiControl dialog, int layer = 0) Pushes a dialog at the layer.")
{
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   if (!canvas)
      return;
   // The arguments count the method name and the object, so the first one a script passes is
   // argv[2], and argc is above 3 only when a layer was given.
   if (GuiControl* control = findControlArg(argv[0], argv[2]))
      canvas->pushDialog(control, argc > 3 ? strToInt(argv[3]) : 0);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3, "(GuiControl dialog) Pops the dialog, or the top of layer 0.")
{
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   if (!canvas)
      return;
   // Without an argument this pops from layer 0, even if dialogs of higher layers lie above. A
   // name that is not found prints the message and pops nothing.
   if (argc < 3)
      canvas->popLayer(0);
   else if (GuiControl* control = findControlArg(argv[0], argv[2]))
      canvas->popDialog(control);
}

ConsoleMethod(GuiCanvas, popLayer, void, 2, 3, "(int layer = 0) Pops the top dialog of the layer.")
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->popLayer(argc > 2 ? strToInt(argv[2]) : 0);
}

ConsoleMethod(GuiCanvas, cursorOn, void, 2, 2, "() Draws the software cursor.")
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->setCursorOn(true);
}

ConsoleMethod(GuiCanvas, cursorOff, void, 2, 2, "() Stops drawing the software cursor.")
{
   // This also affects the keyboard: handleKeyboard moves the focus on TAB only while isCursorOn
   // is true.
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->setCursorOn(false);
}

ConsoleMethod(GuiCanvas, setCursor, void, 3, 3, "(GuiCursor cursor) The default cursor; empty clears it.")
{
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   if (!canvas)
      return;
   if (!argv[2][0])
   {
      // With no default, a control that chooses no cursor leaves drawFrame with null, and
      // renderCursor then draws its small red mark.
      canvas->setCursor(nullptr);
      return;
   }
   GuiCursor* cursor = nullptr;
   // A failed lookup returns before setCursor, so the present default stays in use.
   if (!Sim::findObject(argv[2], cursor))
   {
      Con::printf("%s is not a valid cursor.", argv[2]);
      return;
   }
   canvas->setCursor(cursor);
}

ConsoleMethod(GuiCanvas, hardwareCursor, void, 2, 2, "() Shows the platform pointer instead of the software cursor.")
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
   {
      // Both calls are needed: the platform pointer and the software cursor are switched
      // separately, and changing just one could leave two pointers in view or none.
      canvas->showCursor(true);
      canvas->setCursorOn(false);
   }
}

ConsoleMethod(GuiCanvas, softwareCursor, void, 2, 2, "() Draws the software cursor instead of the platform pointer.")
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
   {
      canvas->showCursor(false);
      canvas->setCursorOn(true);
   }
}

ConsoleMethod(GuiCanvas, changeShape, void, 3, 3, "(string shapeName) Replaces the top pointer shape.")
{
   if (!Input::getCursorManager())
      return;
   // Popping before pushing keeps the stack at the same depth, so the shapes below still match the
   // pops that popDialog makes later. An unknown name pushes the arrow.
   Input::popCursor();
   Input::pushCursor(canvasCursorShape(argv[2]));
}

ConsoleMethod(GuiCanvas, renderFront, void, 3, 3, "(bool front) Draws into the front buffer without swapping.")
{
   // The next drawFrame picks its buffer from this setting; nothing is redrawn here.
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->setRenderFront(strToBool(argv[2]));
}

ConsoleMethod(GuiCanvas, showCursor, void, 2, 2, "() Shows the platform pointer.")
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->showCursor(true);
}

ConsoleMethod(GuiCanvas, hideCursor, void, 2, 2, "() Hides the platform pointer.")
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->showCursor(false);
}

ConsoleMethod(GuiCanvas, isCursorOn, bool, 2, 2, "() Whether the software cursor is drawn.")
{
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   return canvas && canvas->isCursorOn();
}

ConsoleMethod(GuiCanvas, setDoubleClickDelay, void, 3, 3, "(int ms) The longest gap between counted clicks.")
{
   // The limit is inclusive: with 500, a gap of 500 still counts as a further click and 501 starts
   // again. A negative argument turns into a very large unsigned delay.
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->setDoubleClickDelay(U32(strToInt(argv[2])));
}

ConsoleMethod(GuiCanvas, setDoubleClickMoveBuffer, void, 4, 4, "(width, height) How far the cursor may move between clicks.")
{
   // Fractions are cut off, so 4.9 becomes 4. The two limits apply to each axis separately.
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->setDoubleClickMoveBuffer(S32(strToFloat(argv[2])), S32(strToFloat(argv[3])));
}

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "() Redraws the whole canvas now.")
{
   // With an active window, the frame is drawn and swapped before this returns; otherwise no
   // drawing takes place. The reset method below never draws by itself.
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->repaint();
}

ConsoleMethod(GuiCanvas, reset, void, 2, 2, "() Marks the whole canvas for redrawing.")
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->resetDirtyRects();
}

ConsoleMethod(GuiCanvas, getCursorPos, const char*, 2, 2, "() The cursor position as \"x y\".")
{
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   // Without a canvas the script gets \"0 0\", which looks the same as a cursor in the top left
   // corner.
   const Point2I point = canvas ? canvas->getCursorPos() : Point2I(0, 0);
   char* buffer = Con::getReturnBuffer(32);
   // Two 32-bit numbers take at most 11 characters each, so with the space and the terminator 24
   // of the 32 bytes suffice. The console's buffer is used because a local array would be gone
   // after the return.
   strFormat(buffer, 32, "%d %d", point.x, point.y);
   return buffer;
}

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "(x, y) or (\"x y\") Moves the cursor.")
{
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   if (!canvas)
      return;
   // Starting from zero gives a coordinate missing from the string a defined value: \"5\" moves
   // the cursor to (5, 0).
   Point2I point(0, 0);
   // Four arguments mean that x and y came separately; with three, both are read from one string,
   // the form getCursorPos returns.
   if (argc == 4)
      point = Point2I(strToInt(argv[2]), strToInt(argv[3]));
   else
      strScan(argv[2], "%d %d", &point.x, &point.y);
   canvas->setCursorPos(point);
}
