// Starts the example game as its main.cs does and reports four times a second the key bound to
// the boat's forward action and where the boat is, so that a test driving the game with real
// input sees what its input did.
exec("main.cs");

function Probe::report()
{
   %boat = isObject(PlayerBoat) ? PlayerBoat.getPosition() : "none";
   echo("probe forward=" @ Input::keyOf("forward") @ " boat=" @ %boat);
   schedule(250, 0, "Probe::report");
}

Probe::report();
