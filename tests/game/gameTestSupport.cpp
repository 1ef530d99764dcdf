// Shared pieces of the game tests (see gameTestSupport.h).
#include "game/gameTestSupport.h"

#include <algorithm>

#include "console/console.h"
#include "platform/event.h"

namespace GameTest
{
std::vector<std::string> calls;
bool RecordedHooks::canvasTakesInput = false;
bool RecordedHooks::globalMapTakesInput = false;
U32 fakeNow = 0;

namespace
{
// Any non-null address serves as the canvas: the game only hands it back to the seams.
int gCanvasStandIn;
ConsoleCapture* gCapture = nullptr;

void record(const std::string& text)
{
   calls.push_back(text);
}

void captureLine(U32, const char* line)
{
   if (gCapture)
      gCapture->lines.push_back(line);
}
} // namespace

U32 fakeClock()
{
   return fakeNow;
}

RecordedHooks::RecordedHooks()
{
   calls.clear();
   canvasTakesInput = false;
   globalMapTakesInput = false;
   Canvas = reinterpret_cast<GuiCanvas*>(&gCanvasStandIn);
   GameHooks& hooks = gameHooks();
   hooks = GameHooks();
   hooks.objectModel.advanceTime = [](U32 ms) { record("sim:" + std::to_string(ms)); };
   hooks.objectModel.postConsoleEval = [](const char* text) { record(std::string("eval:") + text); };
   hooks.input.handleEventGlobal = [](const InputEvent& event) {
      record("global:" + std::to_string(event.objInst));
      return globalMapTakesInput;
   };
   hooks.input.handleEvent = [](const InputEvent& event) {
      record("pushed:" + std::to_string(event.objInst));
      return true;
   };
   hooks.canvas.handleInput = [](GuiCanvas*, const InputEvent& event) {
      record("canvas:" + std::to_string(event.objInst));
      return canvasTakesInput;
   };
   hooks.canvas.handleMouseMove = [](GuiCanvas*, const MouseMoveEvent& event) {
      record("canvasMove:" + std::to_string(event.xPos));
   };
   hooks.canvas.resetDirtyRects = [](GuiCanvas*) { record("resetDirty"); };
   hooks.canvas.drawFrame = [](GuiCanvas*, bool preRenderOnly, bool bufferSwap) {
      record(std::string("draw:") + (preRenderOnly ? "prerender" : "full") + (bufferSwap ? ":swap" : ""));
   };
   hooks.render.alxTick = [] { record("alx"); };
   hooks.render.killTextures = [] { record("kill"); };
   hooks.render.resurrectTextures = [] { record("resurrect"); };
   hooks.net.serverProcess = [] { record("serverNet"); };
   hooks.net.clientProcess = [] { record("clientNet"); };
   hooks.net.expireConnections = [] { record("expire"); };
   hooks.net.processPacketReceive = [](const PacketReceiveEvent& event) {
      record("packet:" + std::to_string(event.getDataSize()));
   };
   hooks.net.processConnectedReceive = [](const ConnectedReceiveEvent& event) {
      record("tcpReceive:" + std::to_string(event.tag));
   };
   hooks.net.processConnectedAccept = [](const ConnectedAcceptEvent& event) {
      record("tcpAccept:" + std::to_string(event.connectionTag));
   };
   hooks.net.processConnectedNotify = [](const ConnectedNotifyEvent& event) {
      record("tcpNotify:" + std::to_string(event.state));
   };
}

RecordedHooks::~RecordedHooks()
{
   Canvas = nullptr;
}

ConsoleCapture::ConsoleCapture()
{
   gCapture = this;
   Con::addConsumer(captureLine);
}

ConsoleCapture::~ConsoleCapture()
{
   Con::removeConsumer(captureLine);
   gCapture = nullptr;
}

bool ConsoleCapture::contains(const std::string& text) const
{
   return std::find(lines.begin(), lines.end(), text) != lines.end();
}
} // namespace GameTest
