// The example game's entry script.
echo("Example game started.");
quit();
