// The look of the GUI: colours and the game's own pixel letters, "Harbour Pixel", which the
// font caches in fonts/ hold under the name of a face every machine with the engine has
// ("DejaVu Sans Mono"); that face only draws characters the pixel letters lack.

// Every profile starts from the default profile: controls take the mouse (modal) and write in
// the game's letters unless their profile says otherwise. Profiles name no bitmap unless their
// controls draw one.
new GuiControlProfile(GuiDefaultProfile)
{
   modal = true;
   fontType = "DejaVu Sans Mono";
   fontSize = 16;
   fontColor = "240 240 230";
};

new GuiCursor(HarbourCursor)
{
   hotSpot = "1 1";
   bitmapName = "art/cursor";
};

new GuiControlProfile(HarbourBackProfile)
{
   opaque = true;
   fillColor = "10 40 70";
   fontSize = 16;
};

new GuiControlProfile(HarbourTitleProfile)
{
   fontSize = 48;
   fontColor = "255 240 200";
   justify = "center";
};

new GuiControlProfile(HarbourTextProfile)
{
   fontSize = 16;
   fontColor = "240 240 230";
   justify = "left";
};

new GuiControlProfile(HarbourListenerProfile : HarbourTextProfile)
{
   canKeyFocus = true;
};

new GuiControlProfile(HarbourCentredTextProfile : HarbourTextProfile)
{
   justify = "center";
};

new GuiControlProfile(HarbourHudProfile)
{
   fontSize = 24;
   fontColor = "255 255 255";
   justify = "left";
};

new GuiControlProfile(HarbourNoticeProfile : HarbourHudProfile)
{
   fontColor = "255 236 150";
   justify = "center";
};

new GuiControlProfile(HarbourButtonProfile)
{
   opaque = true;
   border = true;
   fillColor = "30 90 140";
   fillColorHL = "60 130 190";
   fillColorNA = "40 50 60";
   borderColor = "220 230 240";
   fontSize = 24;
   fontColor = "255 255 255";
   fontColorHL = "255 240 160";
   justify = "center";
   canKeyFocus = true;
   soundButtonDown = ButtonClickSound;
};

new GuiControlProfile(HarbourWindowProfile : HarbourButtonProfile)
{
   fillColor = "20 50 80";
   fillColorHL = "20 50 80";
   fillColorNA = "20 50 80";
   fontColor = "255 240 200";
   canKeyFocus = false;
};

new GuiControlProfile(HarbourCheckProfile : HarbourTextProfile)
{
   bitmap = "art/checkBox";
   fontColorHL = "255 240 160";
};

new GuiControlProfile(HarbourSliderProfile : HarbourTextProfile)
{
   fillColor = "230 230 230";
   borderColor = "220 230 240";
};
