// Many objects updated by a method each frame: 1,000 script objects in a set, each moved by
// its update method in each of 300 frames.
function Particle::update(%this, %frame)
{
   %this.x = (%this.x + %this.vx) % 640;
   %this.y = (%this.y + %this.vy + %frame % 3) % 480;
   if (%this.y < 10)
      %this.vy = %this.vy + 1;
}
%set = new SimSet();
for (%i = 0; %i < 1000; %i++)
   %set.add(new ScriptObject() { class = "Particle"; x = %i % 640; y = %i % 480; vx = %i % 5 + 1; vy = %i % 3 + 1; });
%start = getRealTime();
for (%frame = 0; %frame < 300; %frame++)
{
   %count = %set.getCount();
   for (%i = 0; %i < %count; %i++)
      %set.getObject(%i).update(%frame);
}
%sum = 0;
for (%i = 0; %i < %set.getCount(); %i++)
{
   %p = %set.getObject(%i);
   %sum = (%sum * 7 + %p.x + %p.y + %p.vy) % 1000003;
}
echo("particles " @ (getRealTime() - %start) @ " " @ %sum);
quit();
