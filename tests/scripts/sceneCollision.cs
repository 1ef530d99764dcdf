// Two scene objects collide in a scene ticked by the main loop: the runner backs away from the
// target with its collisions off, then turns, sends collisions and runs into it. Both hear
// "onCollision" with its seven arguments, each naming the other, and the default response
// stops the runner.
exec("lib/checks.cs");

$Hits::runner = "";
$Hits::target = "";

new h2dSceneGraph(CollideScene);
%runner = new h2dSceneObject(Runner);
%target = new h2dSceneObject(Target);
CollideScene.addToScene(%runner);
CollideScene.addToScene(%target);

%runner.setCollisionCallback(true);
%target.setCollisionCallback(true);
%target.setCollisionActive(false, true);
%target.setImmovable();
checkEqual(%target.getImmovable(), 1, "setImmovable without an argument makes the object immovable");
checkEqual(%runner.getCollisionActive(), "0 0", "a new object neither sends nor receives collisions");
checkEqual(%runner.getCollisionResponse(), "CLAMP", "the default response");

%runner.setLinearVelocityPolar(-90, 1000);
checkEqual(%runner.getLinearVelocityX(), -1000, "polar -90 points left");
check(mAbs(%runner.getLinearVelocityY()) < 0.001, "polar -90 has no vertical part: " @ %runner.getLinearVelocityY());
CollideScene.sceneSchedule(64, "turnRunner");
schedule(20000, 0, "collisionTimedOut");

function CollideScene::turnRunner(%this)
{
   checkEqual(Runner.castCollision(0.032), "", "with its collisions off the runner finds nothing ahead");
   Runner.setCollisionActive(true, false);
   Runner.setLinearVelocity(500, 0);
}

function Runner::onCollision(%this, %dst, %srcRef, %dstRef, %time, %normal, %count, %contacts)
{
   $Hits::runner = %dst SPC "[" @ %srcRef @ "][" @ %dstRef @ "]" SPC %normal;
   $Hits::runnerContacts = %count SPC getWordCount(%contacts) / 2;
   $Hits::runnerTime = %time;
   CollideScene.sceneSchedule(32, "afterCollision");
}

function Target::onCollision(%this, %dst, %srcRef, %dstRef, %time, %normal, %count, %contacts)
{
   $Hits::target = %dst SPC %normal;
   $Hits::targetContacts = %count SPC getWordCount(%contacts) / 2;
   $Hits::targetTime = %time;
}

function CollideScene::afterCollision(%this)
{
   checkExact($Hits::runner, Target.getId() SPC "[][] -1.000000 0.000000", "the runner hears the target");
   checkExact($Hits::target, Runner.getId() SPC "-1.000000 0.000000", "the target hears the runner");
   // The response merges the two corner contacts of the meeting faces into one.
   checkEqual($Hits::runnerContacts, "1 1", "one contact, given as one pair of numbers");
   checkEqual($Hits::targetContacts, "1 1", "the target hears the same one contact");
   check($Hits::runnerTime >= 0 && $Hits::runnerTime < 0.032, "the time lies within the step: " @ $Hits::runnerTime);
   checkEqual($Hits::targetTime, $Hits::runnerTime, "both see the same time");
   checkEqual(Runner.getLinearVelocityX(), 0, "the clamp response stops the runner");
   check(getWord(Runner.getLinearVelocityPolar(), 1) == 0, "the runner's speed is zero");
   check(Target.getAtRest(), "the immovable target stayed at rest");
   checkEqual(Runner.castCollision(0.1), "", "nothing lies ahead of a still runner");
   finishChecks();
}

function collisionTimedOut()
{
   check(false, "the objects never collided");
   finishChecks();
}
