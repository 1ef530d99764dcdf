// Opens the game window and runs until the window is closed. A schedule ends the run should the
// close never come.
$pref::Video::windowedRes = "800 600 16";
if (!createCanvas("Quorrel Window Test"))
{
   echo("The window did not open.");
   quit();
}
// A black content control repaints the whole window each frame, so only the cursor's square of
// the latest frame shows.
new GuiControlProfile(BlackFillProfile) { opaque = true; fillColor = "0 0 0 255"; };
Canvas.setContent(new GuiControl(Blank) { profile = BlackFillProfile; });
echo("Window open.");
schedule(30000, 0, "quit");
