// The life of objects at 1,000, 10,000 and 100,000: each case does its work on N objects (or
// fields) once untimed (so that its names are interned and its memory taken, as in a program
// that has run a while), then over and over, 100,000 / N times, and prints
// "growth <case> <N> <ms per round> <check>". A cost that does not grow with N takes ten times
// as long per round at ten times N.
//   objects:   N script objects made, then deleted in the order they were made;
//   scattered: N script objects made, then deleted in a scattered order (from anywhere in the
//              root group);
//   front:     N script objects made into a set, then the set's first member deleted N times;
//   fields:    N dynamic fields of one object set, read and cleared;
//   names:     N named script objects made, each found by its name, then deleted by name.
// Makes N objects and deletes them, the i-th deleted being the one made (i x step) % N-th.
function growthLife(%n, %step)
{
   for (%i = 0; %i < %n; %i++)
      %made[%i] = new ScriptObject();
   for (%i = 0; %i < %n; %i++)
      %made[(%i * %step) % %n].delete();
   return %n;
}

function growthObjects(%n)
{
   return growthLife(%n, 1);
}

function growthScattered(%n)
{
   return growthLife(%n, 7919);
}

function growthFront(%n)
{
   %set = new SimSet();
   for (%i = 0; %i < %n; %i++)
      %set.add(new ScriptObject());
   %check = 0;
   while (%set.getCount() > 0)
   {
      %check++;
      %set.getObject(0).delete();
   }
   %set.delete();
   return %check;
}

function growthFields(%n)
{
   %object = new ScriptObject();
   for (%i = 0; %i < %n; %i++)
      %object.field[%i] = %i;
   %check = 0;
   for (%i = 0; %i < %n; %i++)
      %check = (%check + %object.field[%i]) % 1000003;
   for (%i = 0; %i < %n; %i++)
      %object.field[%i] = "";
   %object.delete();
   return %check;
}

function growthNames(%n)
{
   for (%i = 0; %i < %n; %i++)
      new ScriptObject("growthNamed" @ %i);
   %check = 0;
   for (%i = 0; %i < %n; %i++)
      %check = (%check + nameToID("growthNamed" @ %i)) % 1000003;
   for (%i = 0; %i < %n; %i++)
      ("growthNamed" @ %i).delete();
   return %check;
}

// Ids differ between the languages; the names case counts the objects instead.
function growthRun(%case, %n)
{
   %rounds = 100000 / %n;
   call("growth" @ %case, %n);
   %start = getRealTime();
   for (%round = 0; %round < %rounds; %round++)
      %check = call("growth" @ %case, %n);
   %time = (getRealTime() - %start) / %rounds;
   if (%case $= "Names")
      %check = %n;
   echo("growth " @ %case SPC %n SPC %time SPC %check);
}

for (%n = 1000; %n <= 100000; %n *= 10)
{
   growthRun("Objects", %n);
   growthRun("Scattered", %n);
   growthRun("Front", %n);
   growthRun("Fields", %n);
   growthRun("Names", %n);
}
quit();
