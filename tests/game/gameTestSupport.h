// Shared pieces of the game tests: a record of the calls the game makes through its seams, a
// stand-in canvas, a fake millisecond clock, and console capture.
#pragma once

#include <string>
#include <vector>

#include "game/gameHooks.h"
#include "platform/types.h"

namespace GameTest
{
// The calls made through the seams, in order, as short texts ("sim:16", "draw:full", ...).
extern std::vector<std::string> calls;

// Keeps the seams as the engine's parts filled them and restores them when it goes, so that a
// test may empty or replace any of them.
class SavedHooks
{
public:
   SavedHooks() : mSaved(gameHooks()) {}
   ~SavedHooks() { gameHooks() = mSaved; }
   SavedHooks(const SavedHooks&) = delete;
   SavedHooks& operator=(const SavedHooks&) = delete;

private:
   GameHooks mSaved;
};

// Replaces every seam with a recorder (those the time-event road and the handlers use) or
// nothing, points Canvas at a stand-in, and restores the seams and no canvas when it goes.
class RecordedHooks
{
public:
   RecordedHooks();
   ~RecordedHooks();
   RecordedHooks(const RecordedHooks&) = delete;
   RecordedHooks& operator=(const RecordedHooks&) = delete;

   // Whether the stand-in canvas consumes input events, and the global action map.
   static bool canvasTakesInput;
   static bool globalMapTakesInput;

private:
   SavedHooks mSaved;
};

// A millisecond clock the test moves.
extern U32 fakeNow;
U32 fakeClock();

// The console lines printed while it exists.
class ConsoleCapture
{
public:
   ConsoleCapture();
   ~ConsoleCapture();
   ConsoleCapture(const ConsoleCapture&) = delete;
   ConsoleCapture& operator=(const ConsoleCapture&) = delete;

   bool contains(const std::string& text) const;
   std::vector<std::string> lines;
};
} // namespace GameTest
