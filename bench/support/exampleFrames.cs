// Counts the frames the example game draws on its race screen (the harbour, its boats and
// their wakes) over five seconds, then quits. Run from the game's folder as
// `quorrel exampleFrames.cs -device <OpenGL or D3D>`; the game reads its command line as usual.
exec("main.cs");

function ExampleFrames::start()
{
   $ExampleFrames::firstFrame = $framesDrawn;
   $ExampleFrames::startTime = getRealTime();
   schedule(5000, 0, "ExampleFrames::stop");
}

function ExampleFrames::stop()
{
   echo("Frames drawn: " @ ($framesDrawn - $ExampleFrames::firstFrame) @ " in " @
        (getRealTime() - $ExampleFrames::startTime) @ " ms");
   quit();
}

// The race starts half a second in; counting starts a second later, once its first frames
// have loaded what they draw.
schedule(500, 0, "Play::start");
schedule(1500, 0, "ExampleFrames::start");
