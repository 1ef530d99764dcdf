// The title screen: the harbour at dusk, the game's name, the best score so far, and buttons
// to start, to open the options and to quit.

new GuiControl(TitleScreen)
{
   profile = HarbourBackProfile;
   horizSizing = "width";
   vertSizing = "height";
   position = "0 0";
   extent = "640 480";

   new GuiBitmapCtrl(TitleBackdrop)
   {
      profile = HarbourBackProfile;
      horizSizing = "width";
      vertSizing = "height";
      position = "0 0";
      extent = "640 480";
      bitmap = "art/title";
      wrap = false;
   };
   new GuiTextCtrl(TitleName)
   {
      profile = HarbourTitleProfile;
      horizSizing = "center";
      position = "120 40";
      extent = "400 60";
      text = "Harbour Run";
   };
   new GuiTextCtrl(TitleBest)
   {
      profile = HarbourCentredTextProfile;
      horizSizing = "center";
      position = "170 104";
      extent = "300 20";
      text = "";
   };
   // The buttons keep to the middle of the screen, as the options panel does, so that at any
   // window size the panel covers them as it does at 640 x 480.
   new GuiControl(TitleButtons)
   {
      profile = HarbourTextProfile;
      horizSizing = "center";
      vertSizing = "center";
      position = "220 136";
      extent = "200 208";

      new GuiButtonCtrl(TitleStartButton)
      {
         profile = HarbourButtonProfile;
         position = "0 64";
         extent = "200 40";
         text = "Start";
         command = "Play::start();";
         accelerator = "return";
      };
      new GuiButtonCtrl(TitleOptionsButton)
      {
         profile = HarbourButtonProfile;
         position = "0 116";
         extent = "200 40";
         text = "Options";
         command = "Options::open();";
      };
      new GuiButtonCtrl(TitleQuitButton)
      {
         profile = HarbourButtonProfile;
         position = "0 168";
         extent = "200 40";
         text = "Quit";
         command = "quit();";
      };
   };
   new GuiTextCtrl(TitleHelp)
   {
      profile = HarbourCentredTextProfile;
      horizSizing = "center";
      vertSizing = "top";
      position = "20 440";
      extent = "600 20";
      text = "Arrow keys steer. Pick up buoys, mind the rocks.";
   };
};

function Title::show()
{
   TitleBest.setText($pref::Harbour::bestScore > 0 ? "Best score: " @ $pref::Harbour::bestScore : "");
   Canvas.setContent(TitleScreen);
   Canvas.cursorOn();
}
