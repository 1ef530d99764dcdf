// GuiCursor: its fields, the frame animation by wall-clock time and the drawing.
#include "gui/core/guiCursor.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "dgl/dgl.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

IMPLEMENT_CONSOLE_CLASS(GuiCursor);

GuiCursor::~GuiCursor()
{
   mTextureHandle.release();
}

void GuiCursor::declareFields()
{
   Parent::declareFields();
   addField("hotSpot", TypePoint2I, FieldOffset(mHotSpot, GuiCursor));
   addField("renderOffset", TypePoint2F, FieldOffset(mRenderOffset, GuiCursor));
   addField("bitmapName", TypeFilename, FieldOffset(mBitmapName, GuiCursor));
   addField("isAnimated", TypeBool, FieldOffset(mIsAnimated, GuiCursor));
   addField("frames", TypeS32, FieldOffset(mFrames, GuiCursor));
   addField("fps", TypeS32, FieldOffset(mFps, GuiCursor));
}

bool GuiCursor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Without a started object model (an object stream read on its own) there is no group.
   if (SimGroup* group = Sim::getGuiDataGroup())
      group->addObject(this);
   return true;
}

bool GuiCursor::selectTexture(U32 now)
{
   const char* name = mBitmapName ? mBitmapName : "";
   if (!mIsAnimated)
      mTextureHandle.setFile(name, TextureKindPlain, false);
   else
   {
      // A rate of 0 or less has no frame interval: the animation stays on its first frame.
      const bool due = mFps > 0 ? now - mLastFrameTime > 1000u / U32(mFps) : mTextureHandle.isNull();
      if (due)
      {
         char frameName[512];
         strFormat(frameName, sizeof(frameName), "%s_%i", name, mCurrentFrame);
         mTextureHandle.setFile(frameName, TextureKindPlain, false);
         if (++mCurrentFrame > mFrames)
            mCurrentFrame = 1;
         mLastFrameTime = now;
      }
   }
   if (mTextureHandle.isNull())
   {
      // Asked for every frame the cursor shows: said once for each picture it names.
      if (mReportedMissing != mBitmapName)
         Con::errorf("Failed to load bitmap (%s)", name);
      mReportedMissing = mBitmapName;
      return false;
   }
   mExtent.set(S32(mTextureHandle.getWidth()), S32(mTextureHandle.getHeight()));
   return true;
}

Point2I GuiCursor::getRenderCorner(const Point2I& point) const
{
   return Point2I(S32(F32(point.x) - mRenderOffset.x * F32(mExtent.x)),
                  S32(F32(point.y) - mRenderOffset.y * F32(mExtent.y)));
}

void GuiCursor::render(const Point2I& point)
{
   if (!selectTexture(Platform::getRealMilliseconds()))
      return;
   dgl::clearBitmapModulation();
   dgl::drawBitmap(mTextureHandle, getRenderCorner(point));
}
