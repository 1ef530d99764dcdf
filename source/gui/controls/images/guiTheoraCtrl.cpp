// GuiTheoraCtrl: the movie control over the Theora player and its play thread; the control
// touches the frames only through the player's front frame.
#include "gui/controls/images/guiTheoraCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"

// Plays a movie from waking to sleeping and keeps mDone in step for scripts. setFile clears the
// flag and starts the player, stop sets it, and onRender sets it on finding an opened movie that
// no longer plays. A movie's natural end is therefore noticed when the control is drawn.
IMPLEMENT_CONSOLE_CLASS(GuiTheoraCtrl);

GuiTheoraCtrl::GuiTheoraCtrl() : mFilename(StringTable::insert(""))
{
}

GuiTheoraCtrl::~GuiTheoraCtrl()
{
   stop();
}

void GuiTheoraCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Playback");
   addField("theoraFile", TypeFilename, FieldOffset(mFilename, GuiTheoraCtrl));
   addField("done", TypeBool, FieldOffset(mDone, GuiTheoraCtrl));
   addField("stopOnSleep", TypeBool, FieldOffset(mStopOnSleep, GuiTheoraCtrl));
   addField("backgroundColor", TypeColorI, FieldOffset(mBackgroundColor, GuiTheoraCtrl));
   endGroup("Playback");
}

void GuiTheoraCtrl::setFile(const char* fileName)
{
   // Cleared before the name is checked, so an empty name leaves the control not done and the
   // player untouched.
   mDone = false;
   if (!fileName || !fileName[0])
      return;
   if (!mTheoraTexture.setFile(fileName, true))
   {
      // A script waiting for the end of a movie that never starts would wait for ever.
      Con::errorf("GuiTheoraCtrl: cannot play '%s'; the movie counts as done.", fileName);
      mDone = true;
   }
}

void GuiTheoraCtrl::stop()
{
   mTheoraTexture.stopThread();
   mDone = true;
}

bool GuiTheoraCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A movie already opened through setFile is kept; otherwise the field's file starts.
   if (!mTheoraTexture.isInitialised())
      setFile(mFilename);
   return true;
}

void GuiTheoraCtrl::onSleep()
{
   Parent::onSleep();
   stop();
}

void GuiTheoraCtrl::inspectPostApply()
{
   // Must come first because stop also sets mDone; in the other order the new movie would be
   // stopped and count as done.
   stop();
   setFile(mFilename);
}

void GuiTheoraCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, getExtent());
   if (mTheoraTexture.isInitialised() && mTheoraTexture.isPlaying())
   {
      TheoraFrame* frame = mTheoraTexture.getFrontFrame();
      // Drops any colour left by earlier drawing, which would tint the frame.
      dgl::clearBitmapModulation();
      dgl::drawBitmapStretch(frame->texture, bounds);
   }
   else
   {
      if (mTheoraTexture.isInitialised())
         mDone = true;
      dgl::drawRectFill(bounds, mBackgroundColor);
   }
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiTheoraCtrl, setFile, void, 3, 3, "(string filename) Set an Ogg Theora file to play.")
{
   object->setFile(argv[2]);
}

ConsoleMethod(GuiTheoraCtrl, stop, void, 2, 2, "() Stop playback.")
{
   object->stop();
}

ConsoleMethod(GuiTheoraCtrl, getCurrentTime, F64, 2, 2, "() The movie's clock in seconds.")
{
   return object->getCurrentTime();
}
