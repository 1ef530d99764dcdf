// The options dialog: the master volume, the music, full screen, and the four steering keys.
// A key is changed by pressing its button and then the new key; the bindings are saved as an
// input-map file and the rest as preferences when the dialog closes.

new GuiControl(OptionsDialog)
{
   profile = HarbourTextProfile;
   horizSizing = "width";
   vertSizing = "height";
   position = "0 0";
   extent = "640 480";

   new GuiControl(OptionsPanel)
   {
      profile = HarbourWindowProfile;
      horizSizing = "center";
      vertSizing = "center";
      position = "120 60";
      extent = "400 360";

      new GuiTextCtrl() { profile = HarbourWindowProfile; position = "2 8"; extent = "396 28"; text = "Options"; };
      new GuiTextCtrl() { profile = HarbourTextProfile; position = "24 48"; extent = "120 20"; text = "Volume"; };
      new GuiSliderCtrl(OptionsVolume)
      {
         profile = HarbourSliderProfile;
         position = "150 44";
         extent = "220 24";
         range = "0 1";
         ticks = 10;
         command = "Options::volumeChanged();";
      };
      new GuiCheckBoxCtrl(OptionsMusic)
      {
         profile = HarbourCheckProfile;
         position = "24 84";
         extent = "200 24";
         text = "Music";
         command = "Audio::setMusic(OptionsMusic.getValue());";
      };
      new GuiCheckBoxCtrl(OptionsFullScreen)
      {
         profile = HarbourCheckProfile;
         position = "24 116";
         extent = "200 24";
         text = "Full screen";
         command = "Options::fullScreenChanged();";
      };
      new GuiTextCtrl() { profile = HarbourTextProfile; position = "24 156"; extent = "300 20"; text = "Keys"; };
      new GuiTextCtrl() { profile = HarbourTextProfile; position = "40 184"; extent = "100 20"; text = "Forward"; };
      new GuiButtonCtrl(OptionsKeyForward) { profile = HarbourButtonProfile; position = "150 180"; extent = "160 28"; command = "Options::listen(forward);"; };
      new GuiTextCtrl() { profile = HarbourTextProfile; position = "40 216"; extent = "100 20"; text = "Back"; };
      new GuiButtonCtrl(OptionsKeyBack) { profile = HarbourButtonProfile; position = "150 212"; extent = "160 28"; command = "Options::listen(back);"; };
      new GuiTextCtrl() { profile = HarbourTextProfile; position = "40 248"; extent = "100 20"; text = "Left"; };
      new GuiButtonCtrl(OptionsKeyLeft) { profile = HarbourButtonProfile; position = "150 244"; extent = "160 28"; command = "Options::listen(left);"; };
      new GuiTextCtrl() { profile = HarbourTextProfile; position = "40 280"; extent = "100 20"; text = "Right"; };
      new GuiButtonCtrl(OptionsKeyRight) { profile = HarbourButtonProfile; position = "150 276"; extent = "160 28"; command = "Options::listen(right);"; };
      new GuiButtonCtrl(OptionsDone)
      {
         profile = HarbourButtonProfile;
         position = "150 316";
         extent = "100 32";
         text = "Done";
         command = "Options::close();";
      };
   };
};

// Takes the next key press for the action whose button was pressed: it holds the mouse and the
// keyboard while it listens, so its profile takes the keyboard's focus.
new GuiInputCtrl(OptionsKeyListener)
{
   profile = HarbourListenerProfile;
   horizSizing = "width";
   vertSizing = "height";
   position = "0 0";
   extent = "640 480";
};

function Options::open()
{
   OptionsVolume.setValue($pref::Audio::masterVolume);
   OptionsMusic.setValue($pref::Audio::musicOn);
   OptionsFullScreen.setValue(isFullScreen());
   Options::showKeys();
   Canvas.pushDialog(OptionsDialog);
}

function Options::showKeys()
{
   OptionsKeyForward.setText(Input::keyOf("forward"));
   OptionsKeyBack.setText(Input::keyOf("back"));
   OptionsKeyLeft.setText(Input::keyOf("left"));
   OptionsKeyRight.setText(Input::keyOf("right"));
}

function Options::volumeChanged()
{
   $pref::Audio::masterVolume = OptionsVolume.getValue();
   Audio::applyVolume();
}

function Options::fullScreenChanged()
{
   if (OptionsFullScreen.getValue() != isFullScreen())
      toggleFullScreen();
   $pref::Video::fullScreen = isFullScreen();
}

function Options::listen(%action)
{
   $Options::listeningFor = %action;
   Canvas.pushDialog(OptionsKeyListener);
}

function OptionsKeyListener::onInputEvent(%this, %device, %key, %make)
{
   if (!%make || %device !$= "keyboard")
      return;
   Canvas.popDialog(OptionsKeyListener);
   if (%key !$= "escape")
      Input::rebind($Options::listeningFor, %key);
   Options::showKeys();
}

function Options::close()
{
   Canvas.popDialog(OptionsDialog);
   Input::save();
   Prefs::save();
}
