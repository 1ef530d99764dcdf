// An integer loop of 10^7 iterations with arithmetic.
%start = getRealTime();
%sum = 0;
for (%i = 0; %i < 10000000; %i++)
   %sum = (%sum + %i * 3) % 1000003;
echo("loop " @ (getRealTime() - %start) @ " " @ %sum);
quit();
