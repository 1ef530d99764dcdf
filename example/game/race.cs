// The race: a set of boats, one scheduled leg after another, until a boat reaches the quay.

function Race::start(%boatCount, %length)
{
   setRandomSeed(1234);
   $Race::length = %length;
   $Race::leg = 0;
   $Race::boats = new SimSet(RaceBoats);
   %names = "Heron Gull Tern Puffin";
   for (%i = 0; %i < %boatCount; %i++)
      RaceBoats.add(createBoat(getWord(%names, %i), 1, 6));
   echo("Harbour Run: " @ %boatCount @ " boats, " @ %length @ " lengths to the quay.");
   schedule(250, 0, "Race::leg");
}

function Race::leg()
{
   $Race::leg++;
   %wind = getRandom(-1, 1);
   %winner = "";
   for (%i = 0; %i < RaceBoats.getCount(); %i++)
   {
      %boat = RaceBoats.getObject(%i);
      if (%boat.sail(%wind) >= $Race::length && %winner $= "")
         %winner = %boat;
   }
   echo("Leg " @ $Race::leg @ " (wind " @ %wind @ "): " @ Race::standings());
   if (%winner !$= "")
   {
      echo(%winner.getName() @ " wins! " @ %winner.describe() @ ".");
      Race::finish();
      return;
   }
   schedule(250, 0, "Race::leg");
}

function Race::standings()
{
   %text = "";
   for (%i = 0; %i < RaceBoats.getCount(); %i++)
   {
      %boat = RaceBoats.getObject(%i);
      %text = %text @ (%i > 0 ? ", " : "") @ %boat.getName() SPC %boat.position;
   }
   return %text;
}

function Race::finish()
{
   while (RaceBoats.getCount() > 0)
      RaceBoats.getObject(0).delete();
   RaceBoats.delete();
   quit();
}
