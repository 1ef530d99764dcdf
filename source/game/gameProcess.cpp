// The time-event road: each time event becomes a game step that hands the TCP objects' waiting
// input to their scripts, advances the server side, the timed script events and the ticking
// objects, and updates the frame-rate and clock variables.
#include "console/console.h"
#include "core/iTickable.h"
#include "game/demoGame.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformTime.h"
#include "platform/platformWindowState.h"
#include "platform/profiler.h"
#include "platformWin32/platformWin32.h"
#include "sim/net/netConnection.h"
#include "sim/net/netInterface.h"
#include "sim/net/tcpObject.h"
#include "sim/simEvents.h"

U32 DemoGame::gameStep(U32 elapsedMs)
{
   const U32 elapsed = elapsedMs > MaxTimeEventMs ? MaxTimeEventMs : elapsedMs;
   // Time never runs backward: a negative advance or scale gives no step rather than one that
   // wraps to billions of milliseconds.
   if (smTimeAdvance != 0)
      return smTimeAdvance > 0 ? U32(smTimeAdvance) : 0;
   const F32 scaled = F32(elapsed) * smTimeScale;
   if (!(scaled > 0))
      return 0;
   return scaled < F32(U32_MAX) ? U32(scaled) : U32_MAX;
}

bool DemoGame::serverProcess(U32 timeDelta)
{
   mServerTickAccum += timeDelta;
   return (mServerTickAccum & ~U32(ITickable::TickMs - 1)) != 0;
}

bool DemoGame::clientProcess(U32 timeDelta)
{
   ITickable::advanceTime(timeDelta);
   return true;
}

void DemoGame::processTimeEvent(const TimeEvent* event)
{
   PROFILE_SCOPE(ProcessTimeEvent);
   const U32 elapsed = event->elapsedTime > MaxTimeEventMs ? MaxTimeEventMs : event->elapsedTime;
   const U32 timeDelta = gameStep(elapsed);
   Platform::advanceTime(elapsed);

   {
      PROFILE_SCOPE(TCPWaitingInput);
      TCPObject::processWaitingInput();
   }
   NetConnection::serverNetProcess();
   {
      PROFILE_SCOPE(ServerProcess);
      serverProcess(timeDelta);
   }
   {
      PROFILE_SCOPE(GameAdvanceSimTime);
      // Script that ran may have changed what the canvas shows.
      if (Sim::advanceTime(timeDelta))
         if (GuiCanvas* canvas = GuiCanvas::getCanvas())
            canvas->requestRedraw();
   }
   {
      PROFILE_SCOPE(ClientProcess);
      clientProcess(timeDelta);
   }
   NetConnection::clientNetProcess();
   renderFrame();
   NetInterface::get().expireConnections();
   mFps.update(Platform::getRealMilliseconds(), Platform::getVirtualMilliseconds());
   Con::setFloatVariable("Sim::Time", F32(Platform::getVirtualMilliseconds()) / 1000.0f);
}

void DemoGame::renderFrame()
{
   GuiCanvas* canvas = GuiCanvas::getCanvas();
   if (!canvas || !Platform::isWindowActive())
      return;
   // A frame that would repeat the last one is not drawn: a still screen costs its waits only.
   // One is drawn each second all the same, for anything that changed unseen.
   const U32 now = Platform::getRealMilliseconds();
   if (canvas->frameWouldRepeat() && now - mLastDrawnTime < StillFrameRedrawMs)
      return;
   mLastDrawnTime = now;
   const bool skipRender = smFrameSkip != 0 && mFrameCount % U32(smFrameSkip) != 0;
   {
      PROFILE_SCOPE(RenderFrame);
      canvas->drawFrame(skipRender, true);
   }
   mFrameCount++;
   if (!skipRender)
      smFramesDrawn++;
}
