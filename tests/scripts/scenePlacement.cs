// Scene objects placed, turned, limited and mounted from script: the argument forms of the
// placement methods and their warnings, the values scripts read back, link points and mounts,
// and over a few ticks a clamped world limit and a reached position target calling back.
exec("lib/checks.cs");

new h2dSceneGraph(PlaceScene);
%box = new h2dSceneObject(Box);
PlaceScene.addToScene(%box);

%box.setRotation(30);
%box.setArea("10 20 30 50");
checkEqual(%box.getPosition(), "20.000000 35.000000", "setArea with one argument of four numbers");
checkEqual(%box.getSize(), "20.000000 30.000000", "the area's size");
checkEqual(%box.getRotation(), 0, "setArea resets the rotation");
%box.setArea("30 50", "10 20");
checkEqual(%box.getPosition(), "20.000000 35.000000", "setArea with two corners in either order");
%box.setArea(10, 20, 30, 50);
checkEqual(%box.getSizeY(), 30, "setArea with four numbers");

%box.setPosition("1 2");
checkEqual(%box.getPosition(), "1.000000 2.000000", "setPosition with one argument");
%box.setPosition(3, 4);
checkEqual(%box.getPositionX() SPC %box.getPositionY(), "3 4", "setPosition with two arguments");
checkEqual(%box.getRenderPosition(), "3.000000 4.000000", "a set position is drawn at once");
%box.setPosition("1 2 3");
checkEqual(%box.getPosition(), "3.000000 4.000000", "a wrong form changes nothing");

%box.setRotation(450);
checkEqual(%box.getRotation(), 90, "setRotation(450) stores 90");
%box.setRotation(-90);
checkEqual(%box.getRotation(), -90, "a negative rotation keeps its sign");
%box.setRotation(0);

%box.setSize(8);
checkEqual(%box.getSize(), "8.000000 8.000000", "setSize with one number makes a square");
%box.setWidth(12);
checkEqual(%box.getWidth() SPC %box.getHeight(), "12 8", "setWidth keeps the height");
checkEqual(%box.getArea(), "-3.000000 0.000000 9.000000 8.000000", "the area follows setWidth at once");

%box.setFlip(true, false);
checkEqual(%box.getFlip(), "1 0", "getFlip");
%box.setFlipY(true);
check(%box.getFlipX() && %box.getFlipY(), "setFlipY keeps the horizontal flip");
%box.setFlip(false, false);

%box.setSortPoint("0.5 -1");
checkEqual(%box.getSortPoint(), "0.500000 -1.000000", "the sort point");
checkEqual(%box.getLocalPoint("3 4"), "0.000000 0.000000", "the object's own position in local units");
checkEqual(%box.getWorldPoint(1, 1), "9.000000 8.000000", "the bottom-right corner in world units");

%box.setWorldLimit(clamp, "0 0 10000 10000", true);
checkEqual(%box.getWorldLimit(), "CLAMP 0.000000 0.000000 10000.000000 10000.000000 true", "getWorldLimit");
%box.setWorldLimit(clamp, "0 0", "20000 10");
checkEqual(getWord(%box.getWorldLimit(), 3), "10000.000000", "a limit too large is refused");
%box.setWorldLimit(sideways);
checkEqual(firstWord(%box.getWorldLimit()), "CLAMP", "an unknown mode is refused");
%box.setWorldLimit(off);
checkEqual(%box.getWorldLimit(), "OFF 0.000000 0.000000 0.000000 0.000000 false", "OFF clears the bounds");

// Link points and mounts.
%rider = new h2dSceneObject(Rider);
PlaceScene.addToScene(%rider);
checkEqual(%box.addLinkPoint("0.5 0.5"), 1, "the first link point");
checkEqual(%box.addLinkPoint(0.5, 0.5), 1, "the same offset shares the point");
checkEqual(%box.addLinkPoint(), 2, "no argument adds the centre");
checkEqual(%box.getAllLinkpointIDs(), "1 2 ", "the ids each followed by a blank");
checkEqual(%rider.mount(%box, "1 0"), 3, "mount at an offset makes a point");
checkEqual(%rider.getMountedParent(), %box.getId(), "the mounted parent");
checkEqual(%rider.getPosition(), %box.getLinkPoint(3), "sent to the link point");
checkEqual(%box.getAllMountedChildren(), %rider.getId() @ " ", "the parent lists its child");
checkEqual(%rider.mountToLinkpoint(%box, 3), 3, "already mounted there answers the id");
checkEqual(%box.mount(%rider), -1, "a mount cycle is refused");
check(!%box.getIsMounted(), "the refused object stays unmounted");
checkEqual(%rider.mount(NoSuchObject), -1, "an unknown parent is refused");
check(%rider.getIsMounted(), "a refused argument changes nothing");

checkEqual(%rider.mount(%box, 1, 0), 3, "mounting again at the same offset");
%box.setPosition(100, 100);
checkEqual(%rider.getPosition(), "106.000000 100.000000", "a rigid child follows setPosition at once");
%box.removeLinkPoint(3);
check(%rider.getIsMounted(), "the rider's own use keeps its point");
%box.removeLinkPoint(3);
check(!%rider.getIsMounted(), "removing the point dismounts its rider");
%rider.delete();

// Over ticks: the box runs into its left limit and is clamped; a mover reaches its target; a
// turner going from 10 to 350 at 90 degrees a second arrives in under a quarter second, which
// only the short way back through 0 allows.
$Place::limits = "";
$Place::arrived = 0;
$Place::turned = "";
function Box::onWorldLimit(%this, %mode, %side)
{
   $Place::limits = $Place::limits @ %mode SPC %side @ ";";
}
function Mover::onPositionTarget(%this)
{
   $Place::arrived++;
}
function Turner::onRotationTarget(%this)
{
   $Place::turned = PlaceScene.getSceneTime();
}
%box.setPosition(10, 50);
%box.setSize(10, 10);
%box.setWorldLimit("CLAMP", 0, 0, 100, 100, true);
%box.moveTo("-1000 50", 100);
%mover = new h2dSceneObject(Mover);
PlaceScene.addToScene(%mover);
%mover.setPosition(0, 0);
%mover.moveTo("16 0", 100, true, true);
%turner = new h2dSceneObject(Turner);
PlaceScene.addToScene(%turner);
%turner.setRotation(10);
%turner.rotateTo(350, 90, true, true);

function PlaceScene::afterTicks(%this)
{
   checkEqual(firstWord($Place::limits), "CLAMP", "onWorldLimit names the mode: " @ $Place::limits);
   checkEqual(getSubStr($Place::limits, 0, 11), "CLAMP left;", "and the side");
   checkEqual(Box.getPositionX(), 5.01, "clamped with its edge a hundredth inside the limit");
   checkEqual(getWordCount(strreplace($Place::limits, ";", " ")), 2, "the edge answers once: " @ $Place::limits);
   check($Place::turned !$= "" && $Place::turned < 0.25, "rotateTo(350, 90) from 10 turns the short way: " @ $Place::turned);
   checkEqual(Turner.getRotation(), 350, "snapped to the rotation target");
   checkEqual($Place::arrived, 1, "onPositionTarget ran once");
   checkEqual(Mover.getPosition(), "16.000000 0.000000", "snapped to the target");
   finishChecks();
}
PlaceScene.sceneSchedule(320, "afterTicks");
schedule(20000, 0, "placeTimedOut");
function placeTimedOut()
{
   check(false, "the scene never reached its check");
   finishChecks();
}
