// Scene objects copied from script: copy between objects of one class and its refusals, clone
// and cloneWithBehaviors, and a copy file saved and loaded back, a missing one refused.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

new h2dSceneGraph(CopyScene);
%original = new h2dSceneObject(Original);
CopyScene.addToScene(%original);
%original.setLayer(5);
%original.setPosition("3 4");
%original.setSize("6 2");
%original.setRotation(30);

%target = new h2dSceneObject();
CopyScene.addToScene(%target);
check(%target.copy(%original), "copy from an object of the same class");
checkEqual(%target.getLayer(), 5, "the copy takes the layer");
checkEqual(%target.getPosition(), "3.000000 4.000000", "the copy takes the position");
checkEqual(%target.getRotation(), 30, "the copy takes the rotation");

%outside = new h2dSceneObject();
CopyScene.removeFromScene(%outside);
checkPrints("check(!" @ %target @ ".copy(" @ %outside @ "), \"a source outside a scene is refused\");",
            "h2dSceneObject::copy() - Cannot Copy Source Object (" @ %outside @ "); not in a scene!",
            "the refused copy's warning");
checkEqual(%outside.clone(), 0, "an object outside a scene is not cloned");

%twin = %original.clone();
check(%twin > 0 && %twin != %original.getId(), "clone answers a new object");
checkEqual(%twin.getSceneGraph(), CopyScene.getId(), "the clone is in the scene");
checkEqual(%twin.getSize(), "6.000000 2.000000", "the clone takes the size");

%withBehaviors = %original.cloneWithBehaviors();
check(%withBehaviors > 0, "cloneWithBehaviors answers a new object");
checkEqual(%withBehaviors.getLayer(), 5, "cloneWithBehaviors takes the layer");

check(%original.saveCopy("original.copy"), "saveCopy writes the copy file");
%loaded = new h2dSceneObject();
CopyScene.addToScene(%loaded);
check(%loaded.loadCopy("original.copy"), "loadCopy reads it back");
checkEqual(%loaded.getPosition(), "3.000000 4.000000", "the loaded copy's position");

%fresh = new h2dSceneObject();
CopyScene.addToScene(%fresh);
checkPrints("check(!" @ %fresh @ ".loadCopy(\"missing.copy\"), \"a missing copy file is refused\");",
            "h2dSceneObject::loadCopy() - Could not Open File", "the refused load's warning");
checkEqual(%fresh.getLayer(), 0, "a refused copy file changes nothing");
finishChecks();
