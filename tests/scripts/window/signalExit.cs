// Idles in the main loop without a window until a signal ends the run; onExit reports each time
// it runs. With "-stubborn" onExit never returns, so only a second signal can end the run. A
// schedule ends the run should no signal come.
function onExit()
{
   echo("onExit runs.");
   if ($Game::argv[2] $= "-stubborn")
      while (1)
      {
      }
}
echo("Idling.");
schedule(60000, 0, "quit");
