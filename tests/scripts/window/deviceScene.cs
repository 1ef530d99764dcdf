// Draws one small scene with the display device named in $SceneDevice ("OpenGL" or "D3D"):
// a background fill, a textured quad, a half-transparent white rectangle and a caption, then
// says so and waits to be closed. A schedule ends the run should the close never come.
// Both devices allowed and OpenGL preferred: each request is taken as it is made.
$pref::Video::allowOpenGL = true;
$pref::Video::allowD3D = true;
$pref::Video::preferOpenGL = true;
$pref::Video::displayDevice = $SceneDevice;
$pref::Video::windowedRes = "640 480 32";
if (!createCanvas("Quorrel Device Scene"))
{
   echo("The window did not open.");
   quit();
}
echo("Device: " @ $pref::Video::displayDevice);

new GuiControlProfile(SceneBackProfile) { opaque = true; fillColor = "40 80 120"; fontType = "DejaVu Sans"; };
new GuiControlProfile(SceneGlassProfile) { opaque = true; fillColor = "255 255 255 128"; fontType = "DejaVu Sans"; };
new GuiControlProfile(SceneCaptionProfile)
{
   opaque = true;
   fillColor = "0 0 0";
   fontType = "DejaVu Sans";
   fontSize = 24;
   fontColor = "255 255 0";
   justify = "center";
};

new GuiControl(SceneContent)
{
   profile = SceneBackProfile;
   position = "0 0";
   extent = "640 480";
   new GuiBitmapCtrl()
   {
      profile = SceneBackProfile;
      position = "40 40";
      extent = "64 64";
      bitmap = "scene/checker.png";
   };
   new GuiControl()
   {
      profile = SceneGlassProfile;
      position = "200 40";
      extent = "160 100";
   };
   new GuiButtonCtrl()
   {
      profile = SceneCaptionProfile;
      position = "40 240";
      extent = "240 48";
      text = "Quorrel";
   };
};
Canvas.setContent(SceneContent);
Canvas.cursorOff();
Canvas.repaint();
echo("Scene drawn.");
schedule(30000, 0, "quit");
