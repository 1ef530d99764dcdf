// DemoGame's event handlers: input to the canvas and the action maps, packets and TCP events
// to the network layer, console commands to the object model, and the window's redraws.
#include "game/demoGame.h"

#include "console/console.h"
#include "game/gameHooks.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "sim/net/netInterface.h"

F32 DemoGame::smTimeScale = 1.0f;
S32 DemoGame::smTimeAdvance = 0;
S32 DemoGame::smFrameSkip = 0;

DemoGame::DemoGame()
   : mServerTickAccum(0), mFrameCount(0), mLastAudioUpdate(0), mRealClock(Platform::getRealMilliseconds)
{
}

void DemoGame::releaseTextures()
{
   callHook(gameHooks().render.killTextures);
}

void DemoGame::resurrectTextures()
{
   callHook(gameHooks().render.resurrectTextures);
}

void DemoGame::refreshWindow()
{
   if (Canvas)
      callHook(gameHooks().canvas.resetDirtyRects, Canvas);
}

void DemoGame::processPacketReceiveEvent(const PacketReceiveEvent* event)
{
   NetInterface::get().processPacketReceiveEvent(*event);
}

void DemoGame::processMouseMoveEvent(const MouseMoveEvent* event)
{
   if (Canvas)
      callHook(gameHooks().canvas.handleMouseMove, Canvas, *event);
}

void DemoGame::processInputEvent(const InputEvent* event)
{
   PROFILE_SCOPE(ProcessInputEvent);
   const GameHooks& hooks = gameHooks();
   if (Canvas && hooks.canvas.handleInput && hooks.canvas.handleInput(Canvas, *event))
      return;
   if (hooks.input.handleEventGlobal && hooks.input.handleEventGlobal(*event))
      return;
   if (hooks.input.handleEvent)
      hooks.input.handleEvent(*event);
}

void DemoGame::processQuitEvent()
{
   setRunning(false);
}

void DemoGame::processConsoleEvent(const ConsoleEvent* event)
{
   // The record's text ends at its NUL, and never past the record.
   char text[ConsoleEvent::MaxTextLength + 1];
   const U32 length = event->header.size > ConsoleEvent::HeaderSize ? event->header.size - ConsoleEvent::HeaderSize : 0;
   U32 i = 0;
   for (; i < length && i < ConsoleEvent::MaxTextLength && event->data[i]; i++)
      text[i] = event->data[i];
   text[i] = 0;
   if (!gameHooks().objectModel.postConsoleEval)
   {
      Con::errorf("DemoGame::processConsoleEvent - no object model to run \"%s\"; ignored.", text);
      return;
   }
   gameHooks().objectModel.postConsoleEval(text);
}

void DemoGame::processConnectedAcceptEvent(const ConnectedAcceptEvent* event)
{
   callHook(gameHooks().net.processConnectedAccept, *event);
}

void DemoGame::processConnectedReceiveEvent(const ConnectedReceiveEvent* event)
{
   callHook(gameHooks().net.processConnectedReceive, *event);
}

void DemoGame::processConnectedNotifyEvent(const ConnectedNotifyEvent* event)
{
   callHook(gameHooks().net.processConnectedNotify, *event);
}
