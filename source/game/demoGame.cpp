// DemoGame's event handlers: input to the canvas and the action maps, packets to the network
// interface, quitting, and console commands to the object model.
#include "game/demoGame.h"

#include "dgl/textureManager.h"
#include "gui/core/guiCanvas.h"
#include "platform/profiler.h"
#include "sim/actionMap.h"
#include "sim/simBase.h"
#include "sim/simEvents.h"
#include "sim/simSet.h"
#include "sim/net/netInterface.h"
#include "sim/net/tcpObject.h"

F32 DemoGame::smTimeScale = 1.0f;
S32 DemoGame::smTimeAdvance = 0;
S32 DemoGame::smFrameSkip = 0;
S32 DemoGame::smFramesDrawn = 0;

void DemoGame::releaseTextures()
{
   TextureManager::kill();
}

void DemoGame::resurrectTextures()
{
   TextureManager::resurrect();
}

DemoGame::DemoGame() : mServerTickAccum(0)
{
}

void DemoGame::refreshWindow()
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
   {
      canvas->resetDirtyRects();
      canvas->requestRedraw();
   }
}

namespace
{
// What came from outside (a console line, network traffic) may run script that changes the
// picture.
void redrawAfterOutsideEvent()
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->requestRedraw();
}
} // namespace

void DemoGame::processInputEvent(const InputEvent* event)
{
   PROFILE_SCOPE(ProcessInputEvent);
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      if (canvas->handleInput(*event))
         return;
   if (!ActionMap::handleEventGlobal(*event))
      ActionMap::handleEvent(*event);
}

void DemoGame::processMouseMoveEvent(const MouseMoveEvent* event)
{
   if (GuiCanvas* canvas = GuiCanvas::getCanvas())
      canvas->handleMouseMove(*event);
}

void DemoGame::processPacketReceiveEvent(const PacketReceiveEvent* event)
{
   redrawAfterOutsideEvent();
   NetInterface::get().processPacketReceiveEvent(*event);
}

void DemoGame::processConnectedReceiveEvent(const ConnectedReceiveEvent* event)
{
   redrawAfterOutsideEvent();
   TCPObject::processConnectedReceiveEvent(*event);
}

void DemoGame::processConnectedAcceptEvent(const ConnectedAcceptEvent* event)
{
   redrawAfterOutsideEvent();
   TCPObject::processConnectedAcceptEvent(*event);
}

void DemoGame::processConnectedNotifyEvent(const ConnectedNotifyEvent* event)
{
   redrawAfterOutsideEvent();
   TCPObject::processConnectedNotifyEvent(*event);
}

void DemoGame::processQuitEvent()
{
   setRunning(false);
}

void DemoGame::processConsoleEvent(const ConsoleEvent* event)
{
   redrawAfterOutsideEvent();
   // The record's text ends at its NUL, and never past the record.
   char text[ConsoleEvent::MaxTextLength + 1];
   const U32 length = event->header.size > ConsoleEvent::HeaderSize ? event->header.size - ConsoleEvent::HeaderSize : 0;
   U32 i = 0;
   for (; i < length && i < ConsoleEvent::MaxTextLength && event->data[i]; i++)
      text[i] = event->data[i];
   text[i] = 0;
   // An "eval" of the text on the root group, due at once.
   const char* argv[] = {"eval", text};
   Sim::postEvent(Sim::getRootGroup(), new SimConsoleEvent(2, argv, false), Sim::CurrentTime);
}
