// DemoGame: the game's own GameInterface. It starts the libraries and the entry script, runs
// one frame per mainLoop, turns each time event into a game step, hands console commands to the
// object model and shuts down.
#pragma once

#include "game/fpsTracker.h"
#include "platform/gameInterface.h"

class DemoGame : public GameInterface
{
public:
   // Longest real elapsed time one time event advances the game by.
   static constexpr U32 MaxTimeEventMs = 1024;

   // The frame variables timeScale, timeAdvance and frameSkip (with frameSkip N, only every
   // Nth frame is drawn; the others only pre-render the canvas's controls).
   static F32 smTimeScale;
   static S32 smTimeAdvance;
   static S32 smFrameSkip;
   // The frames drawn since the program started, as the variable framesDrawn (a frame that
   // frameSkip leaves undrawn is not counted).
   static S32 smFramesDrawn;

   DemoGame();

   bool mainInit(S32 argc, const char** argv) override;
   void mainLoop() override;
   void mainShutdown() override;

   // Around a display change: every GL texture is killed before and re-created after.
   void releaseTextures() override;
   void resurrectTextures() override;
   // The canvas, when there is one, redraws everything on the next frame.
   void refreshWindow() override;

   // Offers the event to the canvas, when there is one, then to "GlobalActionMap", then to the
   // other active maps from the most recently pushed down; the first that takes it ends the
   // dispatch.
   void processInputEvent(const InputEvent* event) override;
   // The canvas, when there is one, moves its cursor toward the pointer.
   void processMouseMoveEvent(const MouseMoveEvent* event) override;
   void processQuitEvent() override;
   void processTimeEvent(const TimeEvent* event) override;
   void processConsoleEvent(const ConsoleEvent* event) override;
   void processPacketReceiveEvent(const PacketReceiveEvent* event) override;
   // TCP activity goes to the TCPObject of the record's socket tag.
   void processConnectedReceiveEvent(const ConnectedReceiveEvent* event) override;
   void processConnectedAcceptEvent(const ConnectedAcceptEvent* event) override;
   void processConnectedNotifyEvent(const ConnectedNotifyEvent* event) override;

   // The game step of a time event's elapsed milliseconds: timeAdvance when set, else the
   // elapsed time (capped) scaled by timeScale, truncated toward zero.
   static U32 gameStep(U32 elapsedMs);
   // Adds the step to the server's accumulated time; true once at least one 32 ms tick of
   // game time has accumulated.
   bool serverProcess(U32 timeDelta);
   // Advances the ticking objects.
   bool clientProcess(U32 timeDelta);

private:
   // Draws the canvas's frame while the window is active, skipping frames by frameSkip.
   void renderFrame();

   // A still screen is drawn again after this long all the same.
   static constexpr U32 StillFrameRedrawMs = 1000;

   U32 mServerTickAccum;
   U32 mFrameCount = 0;
   U32 mLastDrawnTime = 0;
   FpsTracker mFps;
};
