// Recursion with three arguments: the Takeuchi function, run twelve times.
function tak(%x, %y, %z)
{
   if (%y >= %x)
      return %z;
   return tak(tak(%x - 1, %y, %z), tak(%y - 1, %z, %x), tak(%z - 1, %x, %y));
}
%start = getRealTime();
%sum = 0;
for (%i = 0; %i < 12; %i++)
   %sum += tak(18 + %i % 4, 12, 6);
echo("tak " @ (getRealTime() - %start) @ " " @ %sum);
quit();
