// switch over numbers and switch$ over texts, 2 x 10^5 times each.
%start = getRealTime();
%score = 0;
for (%i = 0; %i < 200000; %i++)
{
   switch (%i % 7)
   {
   case 0:
      %score += 3;
   case 1 or 2:
      %score += 5;
   case 3:
      %score -= 1;
   case 4:
      %score = %score * 2 % 1000003;
   default:
      %score++;
   }
}
%colours = "red green blue amber violet";
for (%i = 0; %i < 200000; %i++)
{
   switch$ (getWord(%colours, %i % 5))
   {
   case "red":
      %score += 7;
   case "green" or "blue":
      %score += 2;
   case "amber":
      %score = %score * 3 % 1000003;
   default:
      %score--;
   }
}
echo("switch " @ (getRealTime() - %start) @ " " @ %score);
quit();
