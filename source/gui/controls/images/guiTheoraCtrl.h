// GuiTheoraCtrl: plays an Ogg Theora movie stretched over its bounds. The movie opens and starts
// when the control wakes and stops when it sleeps; the background colour shows while no frame
// does, and "done" tells scripts that the movie has ended, was stopped or could not be played.
#pragma once

#include "gui/core/guiControl.h"
#include "math/mColor.h"
#include "video/theoraTexture.h"

class GuiTheoraCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiTheoraCtrl, GuiControl);

   GuiTheoraCtrl();
   ~GuiTheoraCtrl() override;
   [[gnu::cold]] static void declareFields();

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   // Opens and starts the movie (nothing for an empty name); "done" is cleared, and set again
   // when the movie cannot be played.
   void setFile(const char* fileName);
   void stop();
   F32 getCurrentTime() { return mTheoraTexture.getPosition(); }

   bool isDone() const { return mDone; }
   TheoraTexture& getPlayer() { return mTheoraTexture; }

private:
   TheoraTexture mTheoraTexture;
   StringTableEntry mFilename;
   bool mDone = false;
   bool mStopOnSleep = false;
   ColorI mBackgroundColor = ColorI(0, 0, 0, 255);
};
