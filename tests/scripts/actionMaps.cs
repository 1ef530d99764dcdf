// Action maps seen from script: bindings with modifiers, rebinding, axes with dead zones and
// scales, command bindings, the release of a key after its map was popped, and input-map files
// that save and load back. Input goes through postInputEvent, so every event takes the game's
// own road: "GlobalActionMap" first, then the pushed maps from the last down.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

// Bound functions write what they were called with into $calls.
function logCall(%name, %value) { $calls = $calls @ %name @ ":" @ %value @ " "; }
function shiftA(%v) { logCall("shiftA", %v); }
function plainA(%v) { logCall("plainA", %v); }
function first(%v) { logCall("first", %v); }
function second(%v) { logCall("second", %v); }
function steer(%v) { logCall("steer", %v); }
function throttle(%v) { logCall("throttle", %v); }
function popped(%v) { logCall("popped", %v); }
function globalB(%v) { logCall("globalB", %v); }
function forward(%v) { logCall("forward", %v); }
function Target::fire(%this, %v) { logCall("fire", %v); }

// ---- Start-up ---------------------------------------------------------------------------------
check(isObject(GlobalActionMap), "GlobalActionMap exists at start-up");
checkEqual(ActiveActionMapSet.getObject(0), GlobalActionMap.getId(), "GlobalActionMap is the first active map");
checkEqual(GlobalActionMap.getGroup(), ActionMapGroup.getId(), "maps join ActionMapGroup");

new ActionMap(moveMap);
moveMap.push();
checkEqual(moveMap.getGroup(), ActionMapGroup.getId(), "a new map joins ActionMapGroup");

// ---- Steps: each posts events, which the next frame dispatches in posting order. Each step
// ends by posting a press of f24, bound in GlobalActionMap to the next step, so a step runs
// only after the events of the one before have been dispatched.
$stepCount = 0;
function step(%function) { $step[$stepCount] = %function; $stepCount++; }

$stepIndex = 0;
function runSteps()
{
   if ($stepIndex >= $stepCount)
   {
      GlobalActionMap.unbind(keyboard, f24);
      finishChecks();
      return;
   }
   call($step[$stepIndex]);
   $stepIndex++;
   postInputEvent(keyboard, f24, make);
   postInputEvent(keyboard, f24, break);
}
GlobalActionMap.bindCmd(keyboard, f24, "runSteps();", "");

// Posts the events: each argument is "device TAB descriptor TAB action [TAB value]".
function post(%a, %b, %c, %d, %e)
{
   $calls = "";
   for (%i = 0; %i < 5; %i++)
   {
      %event = %i == 0 ? %a : (%i == 1 ? %b : (%i == 2 ? %c : (%i == 3 ? %d : %e)));
      if (getFieldCount(%event) == 4)
         postInputEvent(getField(%event, 0), getField(%event, 1), getField(%event, 2), getField(%event, 3));
      else if (%event !$= "")
         postInputEvent(getField(%event, 0), getField(%event, 1), getField(%event, 2));
   }
}

// "shift a" and "a": the shifted press reaches "shift a", its release reaches the same function
// even though the release carries no modifier; with "shift a" unbound, the shifted press falls
// back to "a".
moveMap.bind(keyboard, "shift a", shiftA);
moveMap.bind(keyboard, "a", plainA);
function pressShiftA() { post("keyboard\tshift a\tmake", "keyboard\ta\tbreak"); }
function pressA()
{
   checkExact($calls, "shiftA:1 shiftA:0 ", "shift a and its release");
   post("keyboard\ta\tmake", "keyboard\ta\tbreak");
}
function pressShiftAUnbound()
{
   checkExact($calls, "plainA:1 plainA:0 ", "a and its release");
   moveMap.unbind(keyboard, "shift a");
   post("keyboard\tshift a\tmake", "keyboard\tshift a\trepeat", "keyboard\ta\tbreak");
}
function checkFallback()
{
   checkExact($calls, "plainA:1 plainA:0 ", "an unbound shift a falls back to a; a repeat calls nothing");
}
step(pressShiftA);
step(pressA);
step(pressShiftAUnbound);
step(checkFallback);

// A rebind replaces the old binding.
moveMap.bind(keyboard, "c", first);
moveMap.bind(keyboard, "c", second);
checkExact(moveMap.getCommand(keyboard, "c"), "second", "getCommand gives the second binding");
function pressC() { post("keyboard\tc\tmake", "keyboard\tc\tbreak"); }
function checkRebind() { checkExact($calls, "second:1 second:0 ", "only the second binding is called"); }
step(pressC);
step(checkRebind);

// A joystick axis, dead zone -0.1..0.1 and inverted; another axis scaled by 2.
moveMap.bind(joystick0, xaxis, "DI", "-0.1 0.1", steer);
moveMap.bind(joystick0, yaxis, "S", 2, throttle);
check(moveMap.isInverted(joystick0, xaxis), "the x axis is inverted");
checkEqual(moveMap.getDeadZone(joystick0, xaxis), "-0.1 0.1", "the x axis dead zone");
checkEqual(moveMap.getScale(joystick0, yaxis), 2, "the y axis scale");
checkEqual(moveMap.getScale(joystick0, xaxis), 1, "an unscaled binding has scale 1");
checkEqual(moveMap.getDeadZone(joystick0, yaxis), "0 0", "a binding without a dead zone");
function moveAxes()
{
   post("joystick0\txaxis\tmove\t0.5", "joystick0\txaxis\tmove\t0.05", "joystick0\txaxis\tmove\t-0.3",
        "joystick0\tyaxis\tmove\t0.25", "joystick0\tyaxis\tmove\t-1");
}
function checkAxes()
{
   checkExact($calls, "steer:-0.5 steer:0 steer:0.3 throttle:0.5 throttle:-2 ", "axis values shaped");
}
step(moveAxes);
step(checkAxes);

// bindCmd on an axis is refused with a warning and changes nothing.
checkPrints("moveMap.bindCmd(joystick0, xaxis, \"echo(1);\", \"\");",
            "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.",
            "bindCmd on an axis warns");
checkExact(moveMap.getCommand(joystick0, xaxis), "steer", "the refused bindCmd leaves the axis binding");

// A command binding runs its make and break commands.
moveMap.bindCmd(keyboard, "space", "logCall(\"make\", 1);", "logCall(\"break\", 0);");
checkExact(moveMap.getCommand(keyboard, "space"), "logCall(\"make\", 1);\tlogCall(\"break\", 0);",
           "getCommand of a command binding");
function pressSpace() { post("keyboard\tspace\tmake", "keyboard\tspace\tbreak"); }
function checkCommands() { checkExact($calls, "make:1 break:0 ", "bindCmd runs both commands"); }
step(pressSpace);
step(checkCommands);

// A release after the map was popped still reaches the binding of the press.
new ActionMap(popMap);
popMap.push();
popMap.bind(keyboard, "d", popped);
function pressD() { post("keyboard\td\tmake"); }
function popThenReleaseD()
{
   checkExact($calls, "popped:1 ", "the press before the pop");
   popMap.pop();
   check(!ActiveActionMapSet.isMember(popMap), "popMap is no longer active");
   post("keyboard\td\tbreak");
}
function checkReleaseAfterPop()
{
   checkExact($calls, "popped:0 ", "the release after the pop reaches the same function");
}
step(pressD);
step(popThenReleaseD);
step(checkReleaseAfterPop);

// GlobalActionMap is asked before the pushed maps.
GlobalActionMap.bind(keyboard, "b", globalB);
moveMap.bind(keyboard, "b", plainA);
function pressB() { post("keyboard\tb\tmake", "keyboard\tb\tbreak"); }
function checkGlobalFirst()
{
   checkExact($calls, "globalB:1 globalB:0 ", "GlobalActionMap takes the event first");
   GlobalActionMap.unbind(keyboard, "b");
}
step(pressB);
step(checkGlobalFirst);

// bindObj calls the method of its object.
new ScriptObject(Shooter) { class = "Target"; };
moveMap.bindObj(mouse0, button0, fire, Shooter);
checkExact(moveMap.getBinding(fire), "mouse0\tbutton0", "getBinding of a bindObj binding");
function click() { post("mouse0\tbutton0\tmake", "mouse0\tbutton0\tbreak"); }
function checkClick() { checkExact($calls, "fire:1 fire:0 ", "bindObj calls the object's method"); }
step(click);
step(checkClick);

// ---- Key names through getBinding --------------------------------------------------------------
new ActionMap(nameMap);
nameMap.bind(keyboard, "space", named);
nameMap.bind(keyboard, "ctrl-alt a", named);
nameMap.bind(keyboard, "1", named);
nameMap.bind(keyboard, "comma", named);
nameMap.bind(joystick1, "button31", named);
nameMap.bind(keyboard, "enter", named);
checkExact(nameMap.getBinding(named),
           "keyboard\tspace\tkeyboard\tctrl-alt a\tkeyboard\t1\tkeyboard\tcomma\tkeyboard\treturn\tjoystick1\tbutton31",
           "bindings listed with device and key names");
checkPrints("nameMap.bind(keyboard, \"nosuchkey\", named);",
            "Could not create a description for binding: nosuchkey", "an unknown key name");
checkPrints("nameMap.bind(trackball, \"a\", named);", "processBind: unknown device: trackball",
            "an unknown device");
checkPrints("nameMap.bind(keyboard, \"a\", \"D\", named);", "Improperly specified bind for key: D",
            "a dead-zone flag without its value");
checkExact(nameMap.getCommand(keyboard, "a"), "", "failed binds leave the map unchanged");

// Without a file name the lines go to the console, without the header and the creation lines.
%printed = printedBy("nameMap.save();");
check(strstr(%printed, "nameMap.bind(keyboard, \"ctrl-alt a\", named);") != -1, "save prints its lines:\n" @ %printed);
check(strstr(%printed, "Input Map File") == -1 && strstr(%printed, "new ActionMap") == -1,
      "printed lines have no header or creation lines:\n" @ %printed);

// unbindObj removes only the binding of its object.
new ScriptObject(OtherShooter) { class = "Target"; };
nameMap.bindObj(mouse0, button2, fire, Shooter);
nameMap.unbindObj(mouse0, button2, OtherShooter);
checkExact(nameMap.getBinding(fire), "mouse0\tbutton2", "unbindObj of another object keeps the binding");
nameMap.unbindObj(mouse0, button2, Shooter);
checkExact(nameMap.getBinding(fire), "", "unbindObj of its object removes it");

// ---- Input-map files ---------------------------------------------------------------------------
function readLines(%path)
{
   %text = "";
   %file = new FileObject();
   if (%file.openForRead(%path))
      while (!%file.isEOF())
         %text = %text @ %file.readLine() @ "\n";
   %file.delete();
   return %text;
}

new ActionMap(saveMap);
saveMap.bind(keyboard, "ctrl w", forward);
saveMap.save("saved.cs");
$header = "// Halvix Input Map File\n";
$create = "if (isObject(saveMap)) saveMap.delete();\nnew ActionMap(saveMap);\n";
$bindLine = "saveMap.bind(keyboard, \"ctrl w\", forward);\n";
checkExact(readLines("saved.cs"), $header @ $create @ $bindLine, "a saved map");
saveMap.save("saved.cs", true);
checkExact(readLines("saved.cs"), $header @ $create @ $bindLine @ $create @ $bindLine,
           "an appended save adds no header");

// Every kind of binding survives a save and a load; a command with quotes, a long command,
// a bindObj target.
$long = "";
for (%i = 0; %i < 300; %i++)
   $long = $long @ "$x = \"1\";";
saveMap.bind(joystick2, zaxis, "SDI", "-0.25 0.5", 1.5, steer);
saveMap.bindCmd(keyboard, "shift-alt f", "echo(\"quoted \\\\ text\\n\");", $long);
saveMap.bindObj(mouse0, button1, fire, Shooter);
saveMap.bind(keyboard, "up", "Boat::forward");
saveMap.save("full.cs");
saveMap.delete();
exec("full.cs");
check(isObject(saveMap), "the loaded file recreates the map");
checkExact(saveMap.getCommand(keyboard, "ctrl w"), "forward", "a plain binding loads back");
checkExact(saveMap.getCommand(joystick2, zaxis), "steer", "an axis binding loads back");
checkEqual(saveMap.getScale(joystick2, zaxis), 1.5, "its scale");
checkEqual(saveMap.getDeadZone(joystick2, zaxis), "-0.25 0.5", "its dead zone");
check(saveMap.isInverted(joystick2, zaxis), "its inversion");
checkExact(saveMap.getCommand(keyboard, "shift-alt f"), "echo(\"quoted \\\\ text\\n\");\t" @ $long,
           "a command binding loads back whole, quotes and all");
checkExact(saveMap.getBinding(fire), "mouse0\tbutton1", "a bindObj binding loads back");
checkExact(saveMap.getCommand(keyboard, "up"), "Boat::forward", "a namespaced function's binding loads back");

// Names that are not identifiers never reach the file as code.
saveMap.bind(keyboard, "g", "quit(); echo");
checkPrints("saveMap.save(\"unsafe.cs\");", "which is not a function name", "a function name that is not one");
check(strstr(readLines("unsafe.cs"), "quit") == -1, "the unsafe function name is not written");
%unnamed = new ActionMap();
%unnamed.bind(keyboard, "a", forward);
checkPrints(%unnamed @ ".save(\"unnamed.cs\");", "is not an identifier", "a map without a name is not saved");
checkExact(readLines("unnamed.cs"), "", "no file for a map without a name");

runSteps();
