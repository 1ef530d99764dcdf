// eval of small texts: 20,000 short statements made as text and run.
$evalSum = 0;
%start = getRealTime();
for (%i = 0; %i < 20000; %i++)
   eval("$evalSum = ($evalSum + " @ (%i % 97) @ " * 3) % 1000003;");
echo("eval " @ (getRealTime() - %start) @ " " @ $evalSum);
quit();
