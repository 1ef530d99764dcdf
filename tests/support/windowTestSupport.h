// A game that keeps every input and mouse-move event it receives, and a clean window state
// for tests that hand messages to the main window's procedure.
#pragma once

#include <functional>
#include <string>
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

// Runs frames of the platform step and the game's event dispatch for that long, or until done
// says to stop.
void pumpUntil(GameInterface& game, unsigned milliseconds, const std::function<bool()>& done);
void pumpFor(GameInterface& game, unsigned milliseconds);
// The output of one of the tests' own fixed commands, run through the shell.
std::string runCommand(const std::string& command);
// The X window id of the window with exactly this title, as decimal text (xdotool waits for it).
std::string xWindowId(const char* title);
} // namespace WindowTest
