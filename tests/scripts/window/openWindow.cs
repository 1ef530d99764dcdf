// Opens the game window and runs until the window is closed. A schedule ends the run should the
// close never come.
$pref::Video::windowedRes = "800 600 16";
if (!createCanvas("Quorrel Window Test"))
{
   echo("The window did not open.");
   quit();
}
echo("Window open.");
schedule(30000, 0, "quit");
