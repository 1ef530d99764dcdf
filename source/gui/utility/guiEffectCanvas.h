// GuiEffectCanvas: a canvas that also ticks and can warp the screen: it keeps a copy of the
// screen in a texture and a 16 x 12 warp mesh sized to the window, and while its effect runs
// draws the copy through the mesh, tinted by its blend colour, for 101 ticks.
#pragma once

#include "core/iTickable.h"
#include "dgl/dynamicTexture.h"
#include "dgl/vectorField.h"
#include "gui/core/guiCanvas.h"

class GuiEffectCanvas : public GuiCanvas, public virtual ITickable
{
public:
   DECLARE_CONSOLE_CLASS(GuiEffectCanvas, GuiCanvas);

   // Ticks the effect lasts; the screen is copied again after each.
   static constexpr S32 EffectTicks = 101;

   GuiEffectCanvas();

   // The canvas's frame (never swapped there), then the effect over it, then the swap.
   void drawFrame(bool preRenderOnly, bool bufferSwap) override;
   // The canvas's content change; the effect's tick count starts again.
   void setContent(GuiControl* control) override;
   // Points the screen copy at the canvas and lays the mesh over the part of its texture the
   // copy fills, each point shifted by 0.01 across.
   virtual void resetEffectMesh();

   void interpolateTick(F32) override {}
   // While the effect runs: a fresh screen copy after each tick, until the effect's ticks end.
   void processTick() override;
   void advanceTime(F32) override {}

   // Starts the effect at the next frame.
   void requestStart() { mStartRequest = true; }
   void setDebugDrawing(bool on) { mDebugDrawing = on; }
   bool isEffectRunning() const { return mEffectRunning; }
   S32 getTickCount() const { return mTickCount; }
   const VectorField& getMesh() const { return mMesh; }
   const DynamicTexture& getCapture() const { return mCapture; }

private:
   // Draws the screen copy through the mesh, multiplied by the blend colour.
   void renderWarp();

   bool mEffectRunning = false;
   bool mDebugDrawing = false;
   bool mRecapture = false;
   bool mStartRequest = false;
   S32 mTickCount = 0;
   VectorField mMesh;
   DynamicTexture mCapture;
   F32 mBlendColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
   Point2I mLastWindowSize;
};
