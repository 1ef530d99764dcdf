// Preferences: the defaults, then what the player saved last time in prefs/prefs.cs (in the
// user's data folder: $XDG_DATA_HOME/Quorrel Examples/Harbour Run/, ~/.local/share by default).

$Harbour::prefsFile = "prefs/prefs.cs";

// The display: a window, drawn through OpenGL unless the player asks for Direct3D.
$pref::Video::allowOpenGL = true;
$pref::Video::allowD3D = true;
$pref::Video::preferOpenGL = true;
$pref::Video::displayDevice = "OpenGL";
$pref::Video::windowedRes = "640 480 32";
$pref::Video::fullScreen = false;

$pref::Audio::masterVolume = 0.8;
$pref::Audio::musicOn = true;
$pref::Harbour::bestScore = 0;

// Fonts come from the game's own font cache files.
$GUI::fontCacheDirectory = "fonts";

function Prefs::load()
{
   if (isFile($Harbour::prefsFile))
      exec($Harbour::prefsFile);
   // A device named on the command line wins over the saved one for this run only.
   $Harbour::savedDevice = $pref::Video::displayDevice;
   if ($Harbour::device !$= "")
      $pref::Video::displayDevice = $Harbour::device;
}

// The display device the run draws on is noted in $pref::Video::displayDevice by the engine;
// the file keeps the device of the preferences unless the command line chose this run's.
function Prefs::save()
{
   %runDevice = $pref::Video::displayDevice;
   if ($Harbour::device !$= "")
      $pref::Video::displayDevice = $Harbour::savedDevice;
   export("$pref::*", $Harbour::prefsFile, false);
   $pref::Video::displayDevice = %runDevice;
}
