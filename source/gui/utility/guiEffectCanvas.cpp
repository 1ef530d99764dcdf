// GuiEffectCanvas: the screen copy, the warp mesh and the effect's ticks.
#include "gui/utility/guiEffectCanvas.h"

#include "console/consoleConstructor.h"
#include "dgl/textureManager.h"
#include "gl/glEntryPoints.h"
#include "platform/platformWindowState.h"

// Draws a canvas frame and, while the effect runs, covers it with a tinted, shifted copy of the
// screen before swapping. Requests and ticks only set flags; drawFrame acts on them, so the screen
// copying happens at fixed points of a frame.
IMPLEMENT_CONSOLE_CLASS(GuiEffectCanvas);

namespace
{
constexpr S32 MeshColumns = 16;
constexpr S32 MeshRows = 12;

// Every mesh point's texture coordinate moves a hundredth across.
void shiftAcross(S32, S32, VectorField*, F32, F32, Point2F& texCoord)
{
   texCoord.x += 0.01f;
}
} // namespace

GuiEffectCanvas::GuiEffectCanvas()
   : mMesh(Point2I(MeshColumns, MeshRows), 1.0f, 1.0f), mLastWindowSize(mBounds.extent)
{
}

void GuiEffectCanvas::setContent(GuiControl* control)
{
   Parent::setContent(control);
   mTickCount = 0;
}

void GuiEffectCanvas::resetEffectMesh()
{
   // The capture is updated first because the texture sizes read below come from it.
   mCapture.update(mBounds);
   const TextureEntry* entry = mCapture.getTextureHandle().getEntry();
   if (!entry || entry->texWidth == 0 || entry->texHeight == 0)
      return;
   // The image may fill only part of its texture: 800 x 600 in 1024 x 1024 gives about 0.78 and
   // 0.59.
   const Point2F used(F32(entry->bitmapWidth) / F32(entry->texWidth), F32(entry->bitmapHeight) / F32(entry->texHeight));
   mMesh.init(used, 0, shiftAcross);
}

void GuiEffectCanvas::processTick()
{
   if (!mEffectRunning)
      return;
   // Counting from 0, ticks 1 to 101 each ask for a new copy and tick 102 ends the effect.
   if (mTickCount++ < EffectTicks)
      mRecapture = true;
   else
      mEffectRunning = false;
}

void GuiEffectCanvas::renderWarp()
{
   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBindTexture(GL_TEXTURE_2D, mCapture.getTextureHandle().getGLName());
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, mBlendColor);
   glBlendColorEXT(mBlendColor[0], mBlendColor[1], mBlendColor[2], mBlendColor[3]);
   // The result is the copy times the constant colour, with the frame underneath dropped; the
   // initial colour (1, 0, 0, 1) keeps only red.
   glBlendFunc(GL_CONSTANT_COLOR, GL_ZERO);
   glGetFloatv(GL_BLEND_COLOR, mBlendColor);
   mMesh.render(true);
   glDisable(GL_TEXTURE_2D);
}

void GuiEffectCanvas::drawFrame(bool preRenderOnly, bool)
{
   if (mEffectRunning)
      resetDirtyRects();
   // The parent is told not to swap, whatever the caller passed, so that the warp lands in the
   // same frame.
   Parent::drawFrame(preRenderOnly, false);

   S32 width = 0;
   S32 height = 0;
   Platform::getWindowSize(width, height);
   if (Point2I(width, height) != mLastWindowSize)
   {
      resetEffectMesh();
      mLastWindowSize = Point2I(width, height);
   }
   if (mStartRequest)
   {
      mStartRequest = false;
      mCapture.copyFromScreen();
      mEffectRunning = true;
   }
   if (mEffectRunning)
      renderWarp();
   // Copying after renderWarp captures the warped picture, so the next frame warps it once more
   // and the shift builds up.
   if (mRecapture)
   {
      mCapture.copyFromScreen();
      mRecapture = false;
   }
   if (mDebugDrawing)
      mMesh.renderDebug(1.0f);
   swapBuffers();
}

ConsoleMethod(GuiEffectCanvas, startEffect, void, 2, 2, "() Warps the screen for the effect's 101 ticks from the next frame.")
{
   object->requestStart();
}
