// A field-heavy update: 1,000 script objects, 800 rounds, each round reading and writing three
// fields of every object.
%count = 1000;
for (%i = 0; %i < %count; %i++)
   %objects[%i] = new ScriptObject() { x = %i; y = %i * 2; speed = %i % 7 + 1; };
%start = getRealTime();
for (%round = 0; %round < 800; %round++)
{
   for (%i = 0; %i < %count; %i++)
   {
      %o = %objects[%i];
      %o.x = (%o.x + %o.speed) % 1000;
      %o.y = (%o.y + %o.x) % 997;
      %o.speed = (%o.speed * 3 + %round) % 11 + 1;
   }
}
%sum = 0;
for (%i = 0; %i < %count; %i++)
{
   %o = %objects[%i];
   %sum = (%sum * 7 + %o.x + %o.y + %o.speed) % 1000003;
}
echo("fields " @ (getRealTime() - %start) @ " " @ %sum);
quit();
