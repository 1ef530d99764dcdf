// Method calls on a ScriptObject that keeps a counter in a field.
function Counter::add(%this, %n)
{
   %this.count = %this.count + %n;
}
%counter = new ScriptObject() { class = "Counter"; count = 0; };
%start = getRealTime();
for (%i = 0; %i < 1500000; %i++)
   %counter.add(2);
echo("methods " @ (getRealTime() - %start) @ " " @ %counter.count);
quit();
