// A small state machine over string states, driven by 10^6 inputs.
%state = "idle";
%visits = 0;
%start = getRealTime();
for (%i = 0; %i < 1000000; %i++)
{
   %input = (%i * 7 + %i / 3) % 5;
   if (%state $= "idle")
   {
      if (%input == 0)
         %state = "walk";
   }
   else if (%state $= "walk")
   {
      if (%input == 1)
         %state = "run";
      else if (%input == 4)
         %state = "idle";
   }
   else if (%state $= "run")
   {
      if (%input >= 3)
         %state = "jump";
   }
   else if (%state $= "jump")
   {
      %visits++;
      %state = "walk";
   }
}
echo("states " @ (getRealTime() - %start) @ " " @ (%visits * 10 + strlen(%state)));
quit();
