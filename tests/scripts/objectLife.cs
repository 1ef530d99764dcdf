// Objects coming and going as scripts see it: method calls that follow an object's name and
// class namespaces as they are linked, unlinked, renamed and redefined (through call sites that
// ran before), schedules at equal times, schedules of a deleted object, and a set's order after
// deletions from its middle.
exec("lib/checks.cs");

// ---- Method lookup through namespaces that come and go --------------------------------------
function LifeClassA::who(%this) { return "A"; }
function LifeClassB::who(%this) { return "B"; }
function LifeNamed::who(%this) { return "named"; }

// One call site serves every case below, so that what it kept from one call cannot answer
// the next.
function lifeWho(%object)
{
   return %object.who();
}

%plain = new ScriptObject();
checkExact(lifeWho(%plain), "", "a plain object has no who method");
%a = new ScriptObject() { class = "LifeClassA"; };
checkExact(lifeWho(%a), "A", "a class namespace linked under ScriptObject");
%named = new ScriptObject(LifeNamed) { class = "LifeClassA"; };
checkExact(lifeWho(%named), "named", "the name's namespace comes before the class's");
%a.delete();
checkExact(lifeWho(%named), "named", "another object of the class going leaves the named one's lookup");
%named.delete();
%b = new ScriptObject() { class = "LifeClassB"; };
checkExact(lifeWho(%b), "B", "another class through the same call site");
// The same name's namespace under one class, then under another, through the same call site.
%flip = new ScriptObject(LifeFlip) { class = "LifeClassA"; };
checkExact(lifeWho(%flip), "A", "a name's namespace under the first class");
%flip.delete();
%flip = new ScriptObject(LifeFlip) { class = "LifeClassB"; };
checkExact(lifeWho(%flip), "B", "the same name's namespace under another class");
%flip.delete();
%flip = new ScriptObject(LifeFlip);
checkExact(lifeWho(%flip), "", "and under no class");
%flip.delete();
%unnamedOfName = new ScriptObject(LifeOther);
checkExact(lifeWho(%unnamedOfName), "", "a name whose namespace defines nothing reaches ScriptObject's methods only");
checkEqual(%unnamedOfName.getId(), nameToID(LifeOther), "and still the engine's methods");
%unnamedOfName.setName("LifeNamed");
checkExact(lifeWho(%unnamedOfName), "", "a rename alone does not relink the namespaces");
%unnamedOfName.delete();
%again = new ScriptObject(LifeNamed);
checkExact(lifeWho(%again), "named", "a name's namespace linked again after its object went");
eval("function LifeNamed::who(%this) { return \"redefined\"; }");
checkExact(lifeWho(%again), "redefined", "a redefined method is found at once");
eval("function LifeOther::who(%this) { return \"other\"; }");
%other = new ScriptObject(LifeOther);
checkExact(lifeWho(%other), "other", "a method defined under a name before its object is made");
%again.delete();
%other.delete();
// Objects of a class whose names define nothing share what the call site keeps for the class;
// a method then defined under one of the names is that object's at its next call.
%quiet1 = new ScriptObject(LifeQuietOne) { class = "LifeClassA"; };
%quiet2 = new ScriptObject(LifeQuietTwo) { class = "LifeClassA"; };
checkExact(lifeWho(%quiet1) @ lifeWho(%quiet2), "AA", "named objects without methods of their names");
eval("function LifeQuietTwo::who(%this) { return \"two\"; }");
checkExact(lifeWho(%quiet1) @ lifeWho(%quiet2), "Atwo", "a method defined under one name later");
%quiet1.delete();
%quiet2.delete();
checkExact(lifeWho(%b), "B", "the class object's lookup is as it was");
%b.delete();
%plain.delete();

// Many named objects made and deleted leave the lookups of the others right.
%keeper = new ScriptObject(LifeKeeper) { class = "LifeClassA"; };
for (%i = 0; %i < 300; %i++)
{
   %short = new ScriptObject("LifeShort" @ %i) { class = (%i % 2 ? "LifeClassA" : "LifeClassB"); };
   if (lifeWho(%short) !$= (%i % 2 ? "A" : "B"))
      %wrong++;
   %short.delete();
}
checkEqual(%wrong + 0, 0, "each short-lived named object finds its own class's method");

// One call site over objects of more classes than it keeps callees for, in turn and out of
// turn, with a class's method redefined and a package's override of another coming and going
// between the rounds; a call passing values and one passing a built text take their ways alike.
for (%c = 0; %c < 6; %c++)
   eval("function LifeWay" @ %c @ "::who(%this, %tag) { return \"" @ %c @ "\" @ %tag; }");
function lifeWays(%objects, %tag)
{
   %seen = "";
   for (%i = 0; %i < getWordCount(%objects); %i++)
   {
      %o = getWord(%objects, %i);
      %seen = %seen @ %o.who(%tag) @ %o.who(%tag @ "!");
   }
   return %seen;
}
// What lifeWays gives for the classes in order, the second and fifth class answering as given.
function lifeWaysExpected(%order, %second, %fifth)
{
   %expected = "";
   for (%i = 0; %i < getWordCount(%order); %i++)
   {
      %c = getWord(%order, %i);
      %expected = %expected @ (%c == 2 ? %second : (%c == 4 ? %fifth : %c @ "." @ %c @ ".!"));
   }
   return %expected;
}
%order = "0 1 2 3 4 5 0 1 2 3 4 5 2 2 5 0 4 4 1";
for (%c = 0; %c < 6; %c++)
   %way[%c] = new ScriptObject() { class = "LifeWay" @ %c; };
%turns = %way[getWord(%order, 0)];
for (%i = 1; %i < getWordCount(%order); %i++)
   %turns = %turns SPC %way[getWord(%order, %i)];
checkExact(lifeWays(%turns, "."), lifeWaysExpected(%order, "2.2.!", "4.4.!"), "six classes through one call site in turn");
checkExact(lifeWays(%turns, "."), lifeWaysExpected(%order, "2.2.!", "4.4.!"), "and again, from what the site kept");
eval("function LifeWay2::who(%this, %tag) { return \"two\"; }");
eval("package LifeWayPackage { function LifeWay4::who(%this, %tag) { return \"four\"; } };");
activatePackage(LifeWayPackage);
checkExact(lifeWays(%turns, "."), lifeWaysExpected(%order, "twotwo", "fourfour"),
           "a redefined method and a package's override through the kept ways");
deactivatePackage(LifeWayPackage);
checkExact(lifeWays(%turns, "."), lifeWaysExpected(%order, "twotwo", "4.4.!"), "the package's override gone again");
for (%c = 0; %c < 6; %c++)
   %way[%c].delete();
checkExact(lifeWho(%keeper), "A", "the long-lived object keeps its class's method");
%keeper.delete();

// ---- Schedules --------------------------------------------------------------------------------
$Life::order = "";
function lifeNote(%text) { $Life::order = $Life::order @ %text; }
function LifeClassA::note(%this, %text) { lifeNote(%text); }

%target = new ScriptObject() { class = "LifeClassA"; };
%doomed = new ScriptObject() { class = "LifeClassA"; };
// Equal times run in posting order, whatever was posted between them and cancelled.
schedule(30, 0, lifeNote, "d");
schedule(10, 0, lifeNote, "a");
%cancelled = schedule(10, 0, lifeNote, "x");
%target.schedule(10, note, "b");
%doomed.schedule(10, note, "y");
%doomed.schedule(20, note, "z");
schedule(10, 0, lifeNote, "c");
schedule(20, 0, lifeNote, "e");
%kept = %target.schedule(20, note, "f");
cancel(%cancelled);
check(!isEventPending(%cancelled), "a cancelled schedule is no longer pending");
%doomedEvent = %doomed.schedule(40, note, "w");
%doomed.delete();
check(!isEventPending(%doomedEvent), "a deleted object's schedules are cancelled");
check(isEventPending(%kept), "the other objects' schedules stay");

function lifeAfterSchedules()
{
   checkExact($Life::order, "abcefd", "schedules run by time, equal times in posting order");
   lifeSets();
}
schedule(100, 0, lifeAfterSchedules);

// ---- Elements of a local array passed on and called on ---------------------------------------
function LifeElement::describe(%this, %tag)
{
   return %tag @ %this.getId();
}
function lifeEcho(%value)
{
   return %value;
}
// The indices are worked out, so that each access names its element by a built name.
function lifeElements()
{
   for (%i = 0; %i < 3; %i++)
      %item[%i] = new ScriptObject() { class = "LifeElement"; };
   %item[3] = 2.5;
   %item[4] = 7;
   %item[5] = "";
   %text = "";
   for (%i = 0; %i < 3; %i++)
      %text = %text @ %item[(%i * 2) % 3].describe("#") @ " ";
   checkExact(%text, "#" @ %item[0].getId() @ " #" @ %item[2].getId() @ " #" @ %item[1].getId() @ " ",
              "methods called on elements that hold ids");
   checkExact(lifeEcho(%item[1 + 2]), "2.5", "a float element passes its text");
   checkExact(lifeEcho(%item[2 + 2]) + 1, 8, "a whole-number element passes its number");
   checkExact(lifeEcho(%item[5 + 0]), "", "an empty element passes the empty string");
   checkExact(lifeEcho(%item[2 - 2]), %item[0].getId(), "an element that holds an id passes the id");
   %item[4].describe("#");
   checkExact(%item[4], 7, "an element holding a number that is no object's id stays that number");
   for (%i = 0; %i < 3; %i++)
      %item[%i].delete();
   check(!isObject(%item[1]), "an object deleted through an element is gone");
}
lifeElements();

// ---- A set's order after deletions ----------------------------------------------------------
function lifeSets()
{
   %set = new SimSet();
   for (%i = 0; %i < 40; %i++)
   {
      %member[%i] = new ScriptObject();
      %set.add(%member[%i]);
   }
   // Deleted from the middle, the front and the end, in a scattered order.
   for (%i = 0; %i < 40; %i += 3)
      %member[(%i * 7) % 40].delete();
   %expected = "";
   for (%i = 0; %i < 40; %i++)
      if (isObject(%member[%i]))
         %expected = %expected SPC %member[%i].getId();
   %listed = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %listed = %listed SPC %set.getObject(%i).getId();
   checkExact(%listed, %expected, "the members left keep the order they were added in");
   %set.delete();
   $Life::target.delete();
   finishChecks();
}
$Life::target = %target;
