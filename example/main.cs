// Harbour Run: the example game. Three boats race across the harbour, one leg per game tick of
// a quarter second; a boat moves by a random distance, the wind pushes everyone, and the first
// boat to reach the far quay wins. It runs headless on the console and quits when the race ends.

exec("game/boats.cs");
exec("game/race.cs");

function onExit()
{
   echo("Thanks for watching Harbour Run.");
}

Race::start(3, 40);
