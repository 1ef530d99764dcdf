// Frames on a still screen (run under an X server): while nothing changes, the program draws
// no frame but the one a second it draws all the same; a control that draws over time (a
// progress bar's) is drawn every frame; a change made by script is drawn at once.
$Still::passed = 0;
$Still::failed = 0;
function stillCheck(%condition, %what)
{
   if (%condition)
      $Still::passed++;
   else
   {
      $Still::failed++;
      error("FAILED: " @ %what);
   }
}

createCanvas("Still Frames");
new GuiControlProfile(StillProfile) { opaque = true; fillColor = "20 40 60"; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(StillScreen)
{
   profile = StillProfile;
   extent = "640 480";
   new GuiTextCtrl(StillText) { profile = StillProfile; position = "10 10"; extent = "200 20"; text = "still"; };
};
new GuiControl(MovingScreen)
{
   profile = StillProfile;
   extent = "640 480";
   new GuiProgressCtrl(MovingBar) { profile = StillProfile; position = "10 10"; extent = "200 20"; };
};
Canvas.setContent(StillScreen);
schedule(1000, 0, "Still::begin");

function Still::begin()
{
   $Still::start = $framesDrawn;
   schedule(2000, 0, "Still::afterStill");
}

function Still::afterStill()
{
   // Two seconds still: the frame a second, and the frames of the two schedules that ran.
   %drawn = $framesDrawn - $Still::start;
   stillCheck(%drawn <= 4, "a still screen drew " @ %drawn @ " frames in two seconds");
   StillText.setText("changed");
   $Still::beforeChange = $framesDrawn;
   schedule(100, 0, "Still::afterChange");
}

function Still::afterChange()
{
   stillCheck($framesDrawn > $Still::beforeChange, "a change made by script was not drawn");
   Canvas.setContent(MovingScreen);
   $Still::movingStart = $framesDrawn;
   schedule(1000, 0, "Still::afterMoving");
}

function Still::afterMoving()
{
   %drawn = $framesDrawn - $Still::movingStart;
   stillCheck(%drawn >= 10, "a control that draws over time drew only " @ %drawn @ " frames in a second");
   echo($Still::passed @ " passed, " @ $Still::failed @ " failed");
   quit();
}
