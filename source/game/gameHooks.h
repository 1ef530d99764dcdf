// Seams between the game's start-up, main loop and time-event road and the parts of the engine
// they drive that are built elsewhere: the object model, action maps, the canvas, rendering
// and audio, the network layer, the telnet consoles and CD audio. Each part fills its entries
// when it exists; an entry left empty does nothing (or answers "not handled"), so the program
// runs headless with whatever parts are present. Tests fill them to watch the order of calls.
#pragma once

#include "platform/types.h"

class GuiCanvas;
class Stream;
struct InputEvent;
struct MouseMoveEvent;
struct PacketReceiveEvent;
struct ConnectedReceiveEvent;
struct ConnectedAcceptEvent;
struct ConnectedNotifyEvent;

// The one canvas: null until a script creates it. The game and the window layer test it before
// every canvas call.
extern GuiCanvas* Canvas;

struct GameHooks
{
   // The object model: Sim start-up and shutdown, its event queue, and the root group.
   struct ObjectModel
   {
      void (*init)() = nullptr;
      void (*shutdown)() = nullptr;
      // Advances the Sim event queue by ms, running the timed events that fall due.
      void (*advanceTime)(U32 ms) = nullptr;
      // The Sim event queue's current time in milliseconds.
      U32 (*getCurrentTime)() = nullptr;
      // Posts to the root group, due at once, a script event that calls eval with the text.
      void (*postConsoleEval)(const char* text) = nullptr;
   } objectModel;

   // Action maps.
   struct Input
   {
      // Creates an action map, registers it as "GlobalActionMap" and pushes it.
      void (*createGlobalActionMap)() = nullptr;
      // Offers an event to "GlobalActionMap"; true when it took it.
      bool (*handleEventGlobal)(const InputEvent& event) = nullptr;
      // Offers an event to the other active maps, the most recently pushed first; true when
      // one took it.
      bool (*handleEvent)(const InputEvent& event) = nullptr;
   } input;

   // The canvas's services (called only while Canvas is set).
   struct CanvasCalls
   {
      // True when the canvas consumed the event.
      bool (*handleInput)(GuiCanvas* canvas, const InputEvent& event) = nullptr;
      void (*handleMouseMove)(GuiCanvas* canvas, const MouseMoveEvent& event) = nullptr;
      // Marks the whole canvas for redrawing.
      void (*resetDirtyRects)(GuiCanvas* canvas) = nullptr;
      // Draws one frame; with preRenderOnly the controls only pre-render.
      void (*drawFrame)(GuiCanvas* canvas, bool preRenderOnly, bool bufferSwap) = nullptr;
      // The extent of the canvas's bounds.
      void (*getExtent)(GuiCanvas* canvas, S32& width, S32& height) = nullptr;
   } canvas;

   // Textures, bitmaps, fonts and audio.
   struct Render
   {
      void (*createTextureManager)() = nullptr;
      // Deletes the GL names of every texture (library shutdown).
      void (*preDestroyTextureManager)() = nullptr;
      void (*destroyTextureManager)() = nullptr;
      // Before and after a display change.
      void (*killTextures)() = nullptr;
      void (*resurrectTextures)() = nullptr;
      // Registers the bitmap, font and shape readers with the resource manager, by extension.
      void (*registerResourceLoaders)() = nullptr;
      // Fills the bitmap layer's mip-map routines for the processor's feature bits.
      void (*installBitmapKernels)() = nullptr;
      // The periodic audio update.
      void (*alxTick)() = nullptr;
      // The glyph rasteriser's drawing surface, open for the whole run.
      void (*initFontSurface)() = nullptr;
      void (*shutdownFontSurface)() = nullptr;
      // Reads the front buffer as width x height 8-bit RGB, bottom row first; false when
      // there is nothing to read.
      bool (*readFrontBuffer)(S32 width, S32 height, U8* rgb) = nullptr;
      // Writes an RGB bitmap (top row first) as JPEG or PNG; false when it could not.
      bool (*writeBitmap)(Stream& stream, const U8* rgb, S32 width, S32 height, bool jpeg) = nullptr;
   } render;

   // The network layer and the game's network interface.
   struct Net
   {
      // Starts the socket layer; false when it cannot.
      bool (*init)() = nullptr;
      void (*shutdown)() = nullptr;
      // Receives every waiting datagram as a packet event.
      void (*process)() = nullptr;
      // Opens the UDP port; false when it cannot.
      bool (*openPort)(S32 port) = nullptr;
      void (*createStringTable)() = nullptr;
      void (*destroyStringTable)() = nullptr;
      // Declares the script variable MasterServerAddress.
      void (*exportMasterServerAddress)() = nullptr;
      void (*serverProcess)() = nullptr;
      void (*clientProcess)() = nullptr;
      // Re-sends or expires pending connection attempts.
      void (*expireConnections)() = nullptr;
      void (*processPacketReceive)(const PacketReceiveEvent& event) = nullptr;
      void (*processConnectedReceive)(const ConnectedReceiveEvent& event) = nullptr;
      void (*processConnectedAccept)(const ConnectedAcceptEvent& event) = nullptr;
      void (*processConnectedNotify)(const ConnectedNotifyEvent& event) = nullptr;
   } net;

   // The telnet console and the telnet debugger.
   struct Telnet
   {
      // Creates both, closed until scripts give them ports.
      void (*create)() = nullptr;
      void (*processConsole)() = nullptr;
      void (*processDebugger)() = nullptr;
      // Destroys the debugger, then the console.
      void (*destroy)() = nullptr;
   } telnet;

   // CD audio: closes and destroys the CD devices.
   void (*destroyCdAudio)() = nullptr;
};

// The hooks in force; parts fill their entries during static construction or start-up.
GameHooks& gameHooks();

// Calls a hook when it is filled.
template <typename Function, typename... Args>
inline void callHook(Function function, Args&&... args)
{
   if (function)
      function(static_cast<Args&&>(args)...);
}
