// A game that keeps every input and mouse-move event it receives, and a clean window state
// for tests that hand messages to the main window's procedure.
#pragma once

#include <vector>

#include "platform/gameInterface.h"

class RecordingGame : public GameInterface
{
public:
   std::vector<InputEvent> inputs;
   std::vector<MouseMoveEvent> moves;

   RecordingGame() { setRunning(true); }
   void processInputEvent(const InputEvent* event) override { inputs.push_back(*event); }
   void processMouseMoveEvent(const MouseMoveEvent* event) override { moves.push_back(*event); }
};

namespace WindowTest
{
// Starts the console and object model, and resets the window state to a started platform
// without a window, a 1280 x 1024 work area and nothing pressed.
void resetWindowState();
// Deletes the program's canvas, when one was created, so the next test can create its own.
void deleteCanvas();
// Hands a message to the main window's procedure, then processes the deferred input, as the
// pump does after each dispatch.
void dispatch(unsigned message, unsigned long wParam, long lParam);
} // namespace WindowTest
