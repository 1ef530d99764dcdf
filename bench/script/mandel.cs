// Float arithmetic in nested loops over locals: an escape-time fractal on a 320 x 240 grid,
// counting the iterations of every point.
%start = getRealTime();
%width = 320;
%height = 240;
%limit = 100;
%total = 0;
for (%py = 0; %py < %height; %py++)
{
   %ci = %py * 2.4 / %height - 1.2;
   for (%px = 0; %px < %width; %px++)
   {
      %cr = %px * 3.2 / %width - 2.2;
      %zr = 0.0;
      %zi = 0.0;
      %n = 0;
      %zr2 = 0.0;
      %zi2 = 0.0;
      while (%n < %limit && %zr2 + %zi2 <= 4.0)
      {
         %zi = 2.0 * %zr * %zi + %ci;
         %zr = %zr2 - %zi2 + %cr;
         %zr2 = %zr * %zr;
         %zi2 = %zi * %zi;
         %n++;
      }
      %total += %n;
   }
}
echo("mandel " @ (getRealTime() - %start) @ " " @ %total);
quit();
