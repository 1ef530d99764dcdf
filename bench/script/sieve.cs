// A sieve of Eratosthenes over array-like variables.
%start = getRealTime();
%n = 1000000;
for (%i = 2; %i <= %n; %i++)
   %composite[%i] = 0;
%count = 0;
for (%i = 2; %i <= %n; %i++)
{
   if (!%composite[%i])
   {
      %count++;
      for (%j = %i * 2; %j <= %n; %j += %i)
         %composite[%j] = 1;
   }
}
echo("sieve " @ (getRealTime() - %start) @ " " @ %count);
quit();
