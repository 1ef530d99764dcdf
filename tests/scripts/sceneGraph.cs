// A scene graph ticked by the main loop, checked along a chain of its own scene events: a
// lifetime that ends at its tick, events in posting order, an event that pauses the scene,
// deferred deletion with "onSafeDelete", the order of the integration passes, and
// "onUpdateSceneTick" after them.
exec("lib/checks.cs");

$Chain::events = "";
$Chain::sceneTicks = 0;
$Chain::safeDeleted = "";
$Chain::firstUpdate = "";

new h2dSceneGraph(ChainScene);
checkEqual(ChainScene.getSceneTime(), 0, "a new scene starts at time 0");

function ChainScene::onUpdateSceneTick(%this)
{
   $Chain::sceneTicks++;
}

function ChainScene::onSafeDelete(%this, %id)
{
   $Chain::safeDeleted = $Chain::safeDeleted @ %id @ "@" @ $Chain::sceneTicks @ " ";
}

function ChainScene::record(%this, %what)
{
   $Chain::events = $Chain::events @ %what @ " ";
}

// Early comes first in the scene, Late after it. Early's update runs in the last pass, after
// every object's integration, so it sees Late's lifetime already counted down.
%early = new h2dSceneObject(Early);
%late = new h2dSceneObject(Late);
ChainScene.addToScene(%early);
ChainScene.addToScene(%late);
checkEqual(%early.getSceneGraph(), ChainScene.getId(), "the object knows its scene");
// The scene's own tile map, made with it, comes first.
checkEqual(ChainScene.getSceneObjectList(), ChainScene.getGlobalTileMap() @ " " @ %early.getId() @ " " @ %late.getId() @ " ",
           "objects in adding order");
%late.setLifetime(0.05);
%early.enableUpdateCallback();
$Chain::lateId = %late.getId();

function Early::onUpdate(%this)
{
   if ($Chain::firstUpdate $= "")
      $Chain::firstUpdate = Late.getLifetime() @ " after " @ $Chain::sceneTicks @ " scene ticks";
}

// An event that schedules itself again with no delay runs once a tick.
$Chain::spins = "";
function ChainScene::spin(%this, %left)
{
   $Chain::spins = $Chain::spins @ $Chain::sceneTicks @ " ";
   if (%left > 1)
      %this.sceneSchedule(0, "spin", %left - 1);
}
ChainScene.sceneSchedule(0, "spin", 3);

ChainScene.sceneSchedule(64, "record", "first");
ChainScene.sceneSchedule(64, "record", "second");
ChainScene.sceneSchedule(96, "pauseHere");
ChainScene.sceneSchedule(96, "record", "held");
$Chain::progress = ChainScene.sceneSchedule(128, "record", "fade-done");
check(addProgressCallback("fadeLevel", $Chain::progress, 0, 1, ChainScene), "a progress callback on a scene event");
schedule(20000, 0, "chainTimedOut");

function ChainScene::pauseHere(%this)
{
   checkEqual($Chain::spins, "0 1 2 ", "a self-scheduling event runs at three successive ticks");
   %seen = firstWord($Chain::firstUpdate);
   check(%seen > 0.0179 && %seen < 0.0181, "integration of every object ends before any update: " @ $Chain::firstUpdate);
   checkEqual(getWord($Chain::firstUpdate, 2), 0, "the first update runs before the first onUpdateSceneTick");
   checkExact($Chain::safeDeleted, $Chain::lateId @ "@2 ", "a lifetime of 0.05 s ends in the second tick: deleted at the third");
   check(!isObject(Late), "the object whose lifetime ended is gone");
   checkExact($Chain::events, "first second ", "events due together run in posting order");
   checkEqual(%this.getEventStatus($Chain::progress), 0.75, "the pending event's elapsed fraction");
   %this.setScenePause(true);
   // The tick that paused still finishes; the clock stops after it.
   $Chain::pausedAt = %this.getSceneTime() + 0.032;
   $Chain::pausedTicks = $Chain::sceneTicks + 1;
   // Resumed on the simulation clock, which goes on while the scene stands still.
   schedule(300, 0, "whilePaused");
}

function whilePaused()
{
   checkExact($Chain::events, "first second ", "the event due with the pausing one waits");
   checkEqual(ChainScene.getSceneTime(), $Chain::pausedAt, "the paused scene's clock stands still");
   checkEqual($Chain::sceneTicks, $Chain::pausedTicks, "no scene ticks while paused");
   check(ChainScene.getScenePause(), "the scene reports its pause");
   check(ChainScene.fadeLevel > 0 && ChainScene.fadeLevel < 1, "the progress value follows scene time: " @ ChainScene.fadeLevel);

   Early.safeDelete();
   Early.safeDelete();
   check(isObject(Early), "safeDelete only queues the object");
   ChainScene.setScenePause(false);
   ChainScene.sceneSchedule(32, "afterDeletion");
}

function ChainScene::afterDeletion(%this)
{
   checkExact($Chain::events, "first second held fade-done ", "the held event ran after the scene resumed");
   checkEqual(ChainScene.fadeLevel, 1, "the progress callback ends at its final value");
   check(!isObject(Early), "the queued object was deleted at the next tick");
   checkEqual(getWordCount($Chain::safeDeleted), 2, "onSafeDelete ran once for an object queued twice");
   checkEqual(%this.getSceneObjectCount(), 1, "the scene holds only its tile map");
   check(%this.isEventPending(%this.sceneSchedule(1000, "record", "never")), "a new event is pending");
   finishChecks();
}

function chainTimedOut()
{
   check(false, "the chain of scene events did not finish");
   finishChecks();
}
