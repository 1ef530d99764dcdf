// The interpreter as scripts see it: expressions, variables, control flow, switch and switch$,
// functions, packages, methods, fields and components, tagged strings, object creation and
// datablocks, and deep recursion ending its run with an error.
exec("lib/checks.cs");

// ---- Expressions and variables ------------------------------------------------------------------
checkEqual("-3" % 2, -1, "\"-3\" % 2");
checkEqual(7 / 2, 3.5, "division gives a float");
checkEqual(2.0000001 * 1, "2", "a float within 1e-6 of an integer prints without decimals");
checkEqual(2.5 * 1, "2.5", "other floats keep their fraction");
checkEqual(1 << 64, 0, "a shift by 64 gives 0");
checkEqual(5 % 0, 0, "modulo by 0 gives 0");
checkExact("a" @ "b" SPC "c" TAB "d", "ab c\td", "concatenation operators");
checkEqual("Abc" $= "aBC", 1, "string equality ignores case");
check(strcmp("Abc", "aBC") != 0, "strcmp compares with case, as checkExact does");
%v = "1 2 3";
checkEqual(%v.y, 2, "%v.y reads the second word");
%v.z = 9;
checkEqual(%v, "1 2 9", "%v.z writes the third word");
$Interp::global = 4;
checkEqual($Interp::global * 2, 8, "global variables");
%arr[1, 2] = "x";
checkExact(%arr1_2, "x", "array variables join their indices with _");

// ---- Control flow ---------------------------------------------------------------------------------
%sum = 0;
for (%i = 0; %i < 10; %i++)
{
   if (%i == 3)
      continue;
   if (%i == 6)
      break;
   %sum += %i;
}
checkEqual(%sum, 12, "for with continue and break");
%n = 0;
while (%n < 4)
   %n++;
checkEqual(%n, 4, "while");

function numberName(%n)
{
   switch (%n)
   {
      case 1:
         return "one";
      case 2 or 3:
         return "few";
      default:
         return "many";
   }
}
checkExact(numberName(1) SPC numberName(3) SPC numberName(7), "one few many", "switch with or and default");

function colourCode(%c)
{
   switch$ (%c)
   {
      case "red":
         return 1;
      case "green" or "blue":
         return 2;
   }
   return 0;
}
checkEqual(colourCode("RED") SPC colourCode("blue") SPC colourCode("grey"), "1 2 0", "switch$ ignores case");

// ---- Functions ------------------------------------------------------------------------------------
function twoParams(%a, %b)
{
   return %a @ "," @ %b;
}
checkEqual(twoParams(1, 2, 3), "1,2", "three arguments to a two-parameter function drop the third");
checkEqual(twoParams(1), "1,", "a missing parameter is empty");

function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
checkEqual(fib(15), 610, "recursion");
checkEqual(noSuchFunction(1), "", "an undefined function yields the empty string");
checkEqual(getWordCount("a b c") + 1, 4, "an integer native used as an integer");

// ---- Packages -------------------------------------------------------------------------------------
function greeting() { return "hello"; }
function askGreeting() { return greeting(); }
package LoudGreeting
{
   function greeting() { return strupr(Parent::greeting()); }
};
checkExact(askGreeting(), "hello", "before the package");
activatePackage(LoudGreeting);
checkExact(askGreeting(), "HELLO", "an active package reaches call sites that already ran");
deactivatePackage(LoudGreeting);
checkExact(askGreeting(), "hello", "after the package");

// ---- Objects, methods and fields ----------------------------------------------------------------------
function Greeter::greet(%this, %name)
{
   return %this.word SPC %name;
}
%g = new ScriptObject(TheGreeter) { class = "Greeter"; word = "hi"; };
checkExact(%g.greet("bob"), "hi bob", "a method of the object's class");
checkExact(TheGreeter.greet("ann"), "hi ann", "a method called by name");
%g.pos = "4 5 6";
checkEqual(%g.pos.y, 5, "a component of a field");
%g.pos.x = 1;
checkEqual(%g.pos, "1 5 6", "a component written back into its field");
%g.list[3] = "three";
checkExact(%g.list3, "three", "array fields");
checkEqual(%g.missingMethod(), "", "an unknown method yields the empty string");

// A float a statement or a compound assignment stores in a field reads back, as text, as a
// number and as an integer, and copies to another object, exactly as the text the float
// converts to: magnitudes with and without an exponent, near whole numbers, halves, and values
// at the ends of the plain form.
%floats = "0.3 -12.5 2.9999999 3.0000004 0.9999994 99999.95 99999.4 123456.7 0.00001 -0.00001 0.0001 -0.5 1e-7 7 0.75 -99999.99";
%holder = new ScriptObject(FloatHolder);
for (%i = 0; %i < getWordCount(%floats); %i++)
{
   %x = getWord(%floats, %i) / 3 * 3;
   %holder.f = %x * 1.0;
   %text = "" @ (%x * 1.0);
   %copy = new ScriptObject(FloatCopy : FloatHolder);
   checkExact(%holder.f + 0 SPC (%holder.f | 0) SPC %copy.f + 0, %text + 0 SPC (%text | 0) SPC %text + 0,
              "the number and integer of the field holding " @ %text);
   checkExact(%holder.f SPC %copy.f SPC %holder.getFieldValue("f"), %text SPC %text SPC %text,
              "the text of the field holding " @ %text);
   %holder.sum = 0;
   %holder.sum += %x * 1.0;
   checkExact(%holder.sum + 0 SPC (%holder.sum | 0) SPC %holder.sum, %text + 0 SPC (%text | 0) SPC %text,
              "the field a compound assignment sets to " @ %text);
   %holder.count = 5;
   %holder.count -= %i;
   checkExact(%holder.count * 2 SPC %holder.count, (5 - %i) * 2 SPC 5 - %i, "a field counted down by whole numbers");
   %copy.delete();
}
%holder.delete();

// A float an expression makes within 1e-6 of a whole number converts to that number's text (a
// variable's float to its six digits), and a caller taking a function's result as a number
// gets what the returned text reads as.
function nearlyOne()
{
   %near = 0.9999994 / 3 * 3;
   return %near;
}
function nearlyOneComputed()
{
   return 0.9999994 / 3 * 3;
}
checkExact(nearlyOne() + 0 SPC nearlyOneComputed() * 2 SPC nearlyOne(), "0.999999 2 0.999999",
           "a returned float that converts to a whole number's text");

new ScriptObject(Template) { colour = "red"; size = 2; };
%copy = new ScriptObject(Copy : Template) { size = 3; };
checkExact(Copy.colour SPC Copy.size, "red 3", "new with a parent copies its fields first");
%failed = new NoSuchClassAtAll(Broken) { marker = $Interp::bodyRan = 1; };
checkEqual(%failed, 0, "a failed new yields 0");
checkEqual($Interp::bodyRan, "", "a failed new skips its body");

new SimGroup(Holder)
{
   new ScriptObject(Held);
   new ScriptObject([InternalOne]);
};
checkEqual(Held.getGroup(), Holder.getId(), "sub-objects join their parent group");
checkEqual(Holder->InternalOne, Holder.getObject(1).getId(), "-> finds a member by internal name");
$instantGroup = Holder;
%placed = new ScriptObject();
checkEqual(%placed.getGroup(), Holder.getId(), "instantGroup takes new top-level objects");
// The variable changed, deleted and made again between objects.
new SimGroup(OtherHolder);
$instantGroup = OtherHolder;
checkEqual((new ScriptObject()).getGroup(), OtherHolder.getId(), "a changed instantGroup takes the next object");
deleteVariables("$instantGroup");
checkEqual((new ScriptObject()).getGroup(), RootGroup.getId(), "without instantGroup an object goes to the root");
$instantGroup = Holder;
checkEqual((new ScriptObject()).getGroup(), Holder.getId(), "an instantGroup made again takes the next object");
$instantGroup = "";

datablock SimDataBlock(SharedData) { speed = 1; };
%first = SharedData.getId();
datablock SimDataBlock(SharedData) { speed = 2; };
checkEqual(SharedData.speed, 2, "a datablock declared again is filled anew");
checkEqual(SharedData.getId(), %first, "a datablock declared again keeps its id");

// Whole numbers from integer operators, joined as text.
%low = -2147483647 - 1;
%masked = 255 & -1;
%rest = -7 % 3;
checkExact(%masked @ "|" @ %rest @ "|" @ (%masked << 4), "255|-1|4080", "integer results read as text");
checkExact("n" @ (%low | 0), "n-2147483648", "the lowest integer's text");
// Floats that are whole numbers (loop counters), and ones that are not, joined as text.
%texts = "";
for (%f = -2; %f < 2; %f += 0.5)
   %texts = %texts @ %f @ ",";
checkExact(%texts, "-2,-1.5,-1,-0.5,0,0.5,1,1.5,", "floats read as text");
%big = 4294967296;
%big = %big * 2;
checkExact(%big @ "", "8589934592", "a whole float beyond the integers' range");

// ---- Array elements reached again by the same code ---------------------------------------------
// Each level of the recursion has its own local array, which the same instructions reach.
function arrayLevels(%depth)
{
   for (%i = 0; %i < 3; %i++)
      %level[%i] = %depth * 10 + %i;
   %inner = %depth > 0 ? arrayLevels(%depth - 1) : "";
   %own = "";
   for (%i = 0; %i < 3; %i++)
      %own = %own @ %level[%i] @ ",";
   return %own @ %inner;
}
checkExact(arrayLevels(2), "20,21,22,10,11,12,0,1,2,", "each call's local array is its own");

// A call's local array starts empty, whatever the call before left in its own (a small array's
// storage is kept for the next call, a large one's freed).
function arrayFresh(%fill, %last)
{
   %first = 0;
   %seen = %slot[%first] $= "" ? "empty" : "kept";
   if (%fill)
      for (%i = 0; %i <= %last; %i += %last / 4)
         %slot[%i] = %i + 1;
   return %seen;
}
arrayFresh(true, 4);
checkExact(arrayFresh(false, 4), "empty", "a new call's small local array is empty");
arrayFresh(true, 40000);
checkExact(arrayFresh(false, 40000), "empty", "a new call's large local array is empty");

// The same global element selection before and after the array's elements are deleted.
function arrayGlobalSum()
{
   %sum = 0;
   for (%i = 0; %i < 4; %i++)
      %sum += $arraySite[%i];
   return %sum;
}
for (%i = 0; %i < 4; %i++)
   $arraySite[%i] = %i + 1;
checkEqual(arrayGlobalSum(), 10, "a global array read by a loop");
deleteVariables("$arraySite*");
checkEqual(arrayGlobalSum(), 0, "the deleted elements read as nothing");
$arraySite[2] = 5;
checkEqual(arrayGlobalSum(), 5, "an element set again is read by the same loop");

// ---- Elements of two indexes ----------------------------------------------------------------------
// An element selected by two variables is the variable its joined name names, whatever the
// indexes hold: whole numbers, texts that only look like them, or nothing.
function boardFill(%rows, %columns, %scale)
{
   for (%x = 0; %x < %rows; %x++)
      for (%y = 0; %y < %columns; %y++)
         $board[%x, %y] = %x * %scale + %y;
}
function boardSum(%rows, %columns)
{
   %sum = 0;
   for (%x = 0; %x < %rows; %x++)
      for (%y = 0; %y < %columns; %y++)
         %sum += $board[%x, %y];
   return %sum;
}
boardFill(4, 5, 100);
checkEqual($board2_3, 203, "an element of two indexes is named by the joined indexes");
checkEqual(boardSum(4, 5), 3040, "a board read by the code that wrote it");
$board3_4 = 7;
checkEqual(boardSum(4, 5), 2743, "an element set by its name is read by two indexes");
function boardRead(%x, %y)
{
   return $board[%x, %y];
}
$board02_1 = "leading zero";
$board["-1_1"] = "negative";
$board["1_1.5"] = "fraction";
$board["_1"] = "empty row";
checkExact(boardRead("02", 1), "leading zero", "a row written with a leading zero names its own element");
checkExact(boardRead(-1, 1), "negative", "a negative row names its own element");
checkExact(boardRead(1, 1.5), "fraction", "an index that is no whole number names its own element");
checkExact(boardRead("", 1), "empty row", "an empty row names its own element");
checkExact(boardRead(2, 3), "203", "whole numbers again after texts");
function boardFar(%x, %y, %value)
{
   $board[%x, %y] = %value;
   return $board[%x, %y];
}
checkExact(boardFar(5000, 2, "far row") @ boardFar(2, 5000000, "far index"), "far rowfar index",
           "rows and indexes beyond the dense ones");
checkExact($board5000_2 @ $board2_5000000, "far rowfar index", "those elements by their names");
deleteVariables("$board*");
checkEqual(boardSum(4, 5), 0, "the deleted elements read as nothing");
boardFill(4, 5, 10);
checkEqual(boardSum(4, 5), 340, "a board written again after its elements were deleted");

// ---- Elements of computed indexes ------------------------------------------------------------
// An element selected by a number worked out in its brackets is the variable the number's text
// names: a whole number's digits, a fraction's or a negative number's own text.
function computedStore(%x, %scale)
{
   $computed[%x * %scale] = "at" SPC %x * %scale;
   return $computed[%x * %scale];
}
function computedIntegers(%i)
{
   $computed[%i % 4] = %i;
   return $computed[(%i + 1) % 4] @ "," @ $computed[%i & 1];
}
%found = "";
for (%case = 0; %case < 6; %case++)
{
   %value = getWord("3 0.5 -2 0 4194304 1000000", %case);
   %found = %found @ computedStore(%value, getWord("1 3 1 -1 1 1000000", %case)) @ ";";
}
checkExact(%found, "at 3;at 1.5;at -2;at 0;at 4194304;at 1000000000000;", "computed indexes of every kind");
checkExact($computed3 @ $computed["1.5"] @ $computed["-2"] @ $computed0 @ $computed4194304 @ $computed1000000000000,
           "at 3at 1.5at -2at 0at 4194304at 1000000000000", "those elements by their names");
for (%i = 0; %i < 6; %i++)
   %integers = computedIntegers(%i);
checkExact(%integers, "2,5", "indexes worked out as integers");
function computedLocal(%count)
{
   for (%i = 0; %i < %count; %i++)
      %doubled[%i * 2] = %i;
   %text = "";
   for (%i = 0; %i < %count; %i++)
      %text = %text @ %doubled[%i + %i] @ "[" @ %doubled[%i * 2 + 1] @ "]";
   return %text;
}
checkExact(computedLocal(3) @ computedLocal(2), "0[]1[]2[]0[]1[]",
           "a local array by computed indexes, each call its own");

// Rows named by texts ('$vec["u", %i]'), one after the other at the same code.
function rowsDot(%a, %b, %count)
{
   %sum = 0;
   for (%i = 0; %i < %count; %i++)
      %sum += $vec[%a, %i] * $vec[%b, %i];
   return %sum;
}
for (%i = 0; %i < 4; %i++)
{
   $vec["u", %i] = %i + 1;
   $vec["v", %i] = 10;
}
checkEqual(rowsDot("u", "v", 4), 100, "two rows named by texts");
checkEqual(rowsDot("U", "u", 4), 30, "a row's text names it in any case");
checkEqual($vecu_3 * $vecV_0, 40, "those elements by their names");

// Elements of two indexes worked out in the brackets, by numbers or texts.
function boardAround(%x, %y)
{
   return $board[%x + 1, %y - 1] @ "," @ $board[%x * 0.5, %y] @ "," @ $board["u" @ %x, %y + 1];
}
$boardu1_3 = "text row";
$board["1.5_2"] = "half row";
checkExact(boardAround(1, 2) @ ";" @ boardAround(3, 2), "21,,text row;,half row,", "rows and indexes worked out");

// Each level of the recursion has its own local board, which the same instructions reach.
function boardLevels(%depth)
{
   for (%x = 0; %x < 2; %x++)
      for (%y = 0; %y < 2; %y++)
         %cell[%x, %y] = %depth @ %x @ %y;
   %inner = %depth > 0 ? boardLevels(%depth - 1) : "";
   return %cell[0, 1] @ "," @ %cell[1, 0] @ "," @ %inner;
}
checkExact(boardLevels(2), "201,210,101,110,001,010,", "each call's local board is its own");

// ---- Integers as values ---------------------------------------------------------------------------
// Integers, ids and integer constants go through variables, fields, arguments and results as
// integers; each reads as its "%d" text wherever text is wanted.
function countedTo(%n)
{
   for (%i = 0; %i < %n; %i++)
      %last = %i;
   return %last;
}
function idOf(%object)
{
   return %object.getId();
}
function lastField(%node)
{
   return %node.next;
}
%first = new ScriptObject() { next = 0; weight = -16777217; small = -16777216; whole = 6 * 7; scale = 2.5; };
%second = new ScriptObject() { next = %first; prev = 0; };
checkExact(%second.next, %first.getId(), "an id stored in a creation block reads as the id");
checkExact(%first.next @ "|" @ %first.weight @ "|" @ %first.small, "0|-16777217|-16777216",
           "integer constants of any size store their text");
checkExact(%first.whole @ "," @ %first.scale, "42,2.5", "worked-out values store their text");
%copy = countedTo(5);
checkExact(%copy @ "x", "4x", "an integer result joins as its text");
checkEqual(countedTo(3) + countedTo(4), 5, "integer results add as numbers");
checkExact(idOf(%second) $= %second, 1, "a native's integer result compares as its text");
%walk = lastField(%second);
checkExact(%walk.next, 0, "a field read through a returned id");
%second.prev = %walk.next;
%second.prev++;
checkExact(%second.prev, 1, "a field copied from another field counts on from its value");
%seen[%walk] = idOf(%walk);
checkExact(%seen[%first], %first.getId(), "an integer stored in an element keeps its text");
%first.delete();
%second.delete();
// A native gets a copy of a variable's text: the variable may change while it runs.
%long = "";
for (%i = 0; %i < 20; %i++)
   %long = %long @ "long text ";
%code = "%code = \"" @ %long @ "\"; $Interp::ranCode = 1;";
eval(%code);
checkEqual($Interp::ranCode, 1, "eval ran its text, which replaced the variable it came from");
checkEqual(getWordCount(%code), 40, "the variable holds the text eval set");

// ---- Tagged strings ---------------------------------------------------------------------------------
%tag = 'tagged text';
checkEqual(getSubStr(%tag, 0, 1), "\x01", "a tagged string begins with byte 1");
checkEqual(%tag, 'tagged text', "the same tagged text gets the same tag");
check(%tag !$= 'other text', "other texts get other tags");

// ---- Deep recursion --------------------------------------------------------------------------------
// The error ends the whole run it happens in, so it runs from a timed event of its own.
function forever(%n)
{
   return forever(%n + 1);
}
function recurseForever()
{
   $Interp::afterRecursion = 0;
   forever(0);
   $Interp::afterRecursion = 1;
}
function checkAfterRecursion()
{
   checkEqual($Interp::afterRecursion, 0, "recursion deeper than the stacks hold ends that run");
   checkEqual(fib(10), 55, "scripts run normally after the recursion error");
   finishChecks();
}
schedule(1, 0, recurseForever);
schedule(2, 0, checkAfterRecursion);
