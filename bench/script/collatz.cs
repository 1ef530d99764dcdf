// While loops with break and continue: the lengths of the Collatz sequences of 1 to 30,000.
%start = getRealTime();
%longest = 0;
%steps = 0;
%n = 0;
while (true)
{
   %n++;
   if (%n > 30000)
      break;
   %x = %n;
   %length = 0;
   while (%x != 1)
   {
      %length++;
      if (%x % 2 == 0)
      {
         %x = %x / 2;
         continue;
      }
      %x = %x * 3 + 1;
   }
   %steps += %length;
   if (%length > %longest)
      %longest = %length;
}
echo("collatz " @ (getRealTime() - %start) @ " " @ (%steps % 1000003 * 1000 + %longest));
quit();
