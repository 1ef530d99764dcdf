// Harbour Run: steer a boat around the harbour and pick up as many buoys as you can before the
// time runs out. Everything here is ordinary game script: preferences, a window with GUI
// screens, a 2D scene with sprites, physics and collisions, sound, and an action map.
//
// Command line (after the script's name):
//   -record <journal>   records the session's input into a journal
//   -play <journal>     plays a recorded journal back (both paths are taken from the folder the
//                       program was started in)
//   -shot <file> <ms>   writes a screenshot <ms> milliseconds after start-up, then quits
//   -quitAfter <ms>     quits <ms> milliseconds after start-up
//   -device <name>      draws this run through that display device ("OpenGL" or "D3D"); the
//                       saved preferences keep the device they had

// The player's preferences are kept in the user's data folder under these names.
setCompanyAndProduct("Quorrel Examples", "Harbour Run");

exec("game/prefs.cs");
exec("game/audio.cs");
exec("game/input.cs");

function readCommandLine()
{
   for (%i = 2; %i < $Game::argc; %i++)
   {
      %arg = $Game::argv[%i];
      %next = $Game::argv[%i + 1];
      if (%arg $= "-record" && %next !$= "")
         $Harbour::recordJournal = fromStartFolder(%next);
      else if (%arg $= "-play" && %next !$= "")
         $Harbour::playJournal = fromStartFolder(%next);
      else if (%arg $= "-shot" && %next !$= "")
      {
         $Harbour::shotFile = %next;
         $Harbour::shotTime = $Game::argv[%i + 2];
         %i++;
      }
      else if (%arg $= "-quitAfter" && %next !$= "")
         $Harbour::quitAfter = %next;
      else if (%arg $= "-device" && %next !$= "")
         $Harbour::device = %next;
      else
         continue;
      %i++;
   }
}

// A path typed on the command line, as the shell it was typed in would take it: from the folder
// the program was started in (the game works in its own folder).
function fromStartFolder(%path)
{
   if (getSubStr(%path, 0, 1) $= "/")
      return %path;
   return $Game::startFolder @ "/" @ %path;
}

function startHarbourRun()
{
   readCommandLine();
   if ($Harbour::playJournal !$= "")
      playJournal($Harbour::playJournal);
   else if ($Harbour::recordJournal !$= "")
      saveJournal($Harbour::recordJournal);

   Prefs::load();
   if (!createCanvas("Harbour Run"))
   {
      echo("Harbour Run could not open its window.");
      quit();
      return;
   }
   // Screens, pictures and fonts are made once the window (and its GL) exists.
   exec("game/profiles.cs");
   exec("game/title.cs");
   exec("game/options.cs");
   exec("game/play.cs");
   Canvas.setCursor(HarbourCursor);
   Audio::start();
   Input::start();
   Title::show();
   if ($Harbour::shotFile !$= "")
      schedule($Harbour::shotTime, 0, "takeShotAndQuit");
   else if ($Harbour::quitAfter !$= "")
      schedule($Harbour::quitAfter, 0, "quit");
}

function takeShotAndQuit()
{
   screenShot($Harbour::shotFile, "PNG");
   echo("Harbour Run wrote " @ $Harbour::shotFile @ ".");
   quit();
}

// The engine calls onExit when the player closes the window, and again as the program shuts
// down (after quit(), or on an interrupt): the game says goodbye and saves the first time, and
// quits every time, so that closing the window ends the game.
function onExit()
{
   if (!$Harbour::saidGoodbye)
   {
      $Harbour::saidGoodbye = true;
      Input::save();
      Prefs::save();
      Audio::stop();
      echo("Thanks for playing Harbour Run.");
   }
   quit();
}

startHarbourRun();
