// The boats: script objects with a name, a position and a speed range.

function Boat::onAdd(%this)
{
   %this.position = 0;
   %this.legs = 0;
}

function Boat::sail(%this, %wind)
{
   %step = getRandom(%this.minSpeed, %this.maxSpeed) + %wind;
   if (%step < 0)
      %step = 0;
   %this.position += %step;
   %this.legs++;
   return %this.position;
}

function Boat::describe(%this)
{
   return %this.getName() @ " at " @ %this.position @ " after " @ %this.legs @ " legs";
}

function createBoat(%name, %minSpeed, %maxSpeed)
{
   %boat = new ScriptObject(%name)
   {
      class = "Boat";
      minSpeed = %minSpeed;
      maxSpeed = %maxSpeed;
   };
   return %boat;
}
