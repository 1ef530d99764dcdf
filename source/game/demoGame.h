// DemoGame: the game's own GameInterface. Its handlers hand events to the canvas, the action
// maps, the network interface and the TCP objects; it starts the libraries and the entry
// script, runs one frame per mainLoop, turns each time event into a game step and shuts down.
#pragma once

#include "game/fpsTracker.h"
#include "platform/gameInterface.h"

class DemoGame : public GameInterface
{
public:
   // Longest real elapsed time one time event advances the game by.
   static constexpr U32 MaxTimeEventMs = 1024;
   // Real milliseconds between two audio updates.
   static constexpr U32 AudioUpdateIntervalMs = 125;

   // The frame variables timeScale, timeAdvance and frameSkip.
   static F32 smTimeScale;
   static S32 smTimeAdvance;
   static S32 smFrameSkip;

   DemoGame();

   void releaseTextures() override;
   void resurrectTextures() override;
   void refreshWindow() override;

   bool mainInit(S32 argc, const char** argv) override;
   void mainLoop() override;
   void mainShutdown() override;

   void processPacketReceiveEvent(const PacketReceiveEvent* event) override;
   void processMouseMoveEvent(const MouseMoveEvent* event) override;
   void processInputEvent(const InputEvent* event) override;
   void processQuitEvent() override;
   void processTimeEvent(const TimeEvent* event) override;
   void processConsoleEvent(const ConsoleEvent* event) override;
   void processConnectedAcceptEvent(const ConnectedAcceptEvent* event) override;
   void processConnectedReceiveEvent(const ConnectedReceiveEvent* event) override;
   void processConnectedNotifyEvent(const ConnectedNotifyEvent* event) override;

   // The game step of a time event's elapsed milliseconds: timeAdvance when set, else the
   // elapsed time (capped) scaled by timeScale, truncated toward zero.
   static U32 gameStep(U32 elapsedMs);
   // Adds the step to the server's accumulated time; true once at least one 32 ms tick of
   // game time has accumulated.
   bool serverProcess(U32 timeDelta);
   // Advances the ticking objects and runs the audio update every 125 ms of real time.
   bool clientProcess(U32 timeDelta);

   // Frames drawn so far.
   U32 getFrameCount() const { return mFrameCount; }
   // The real millisecond clock of the audio update and the frame-rate variables (tests
   // give a fake one).
   void setRealClock(U32 (*clock)()) { mRealClock = clock; }

private:
   U32 mServerTickAccum;
   U32 mFrameCount;
   U32 mLastAudioUpdate;
   FpsTracker mFps;
   U32 (*mRealClock)();
};
