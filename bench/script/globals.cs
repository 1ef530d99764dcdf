// Global variables and a global array: a table of 1,000 entries smoothed in place 300 times,
// with global counters.
$size = 1000;
for (%i = 0; %i < $size; %i++)
   $cells[%i] = (%i * 37) % 101;
$rounds = 0;
$changes = 0;
%start = getRealTime();
for ($round = 0; $round < 300; $round++)
{
   for ($k = 1; $k < $size - 1; $k++)
   {
      $value = ($cells[$k - 1] + $cells[$k] * 2 + $cells[$k + 1] + $round) % 103;
      if ($value != $cells[$k])
         $changes++;
      $cells[$k] = $value;
   }
   $rounds++;
}
$sum = 0;
for (%i = 0; %i < $size; %i++)
   $sum = ($sum * 3 + $cells[%i]) % 1000003;
echo("globals " @ (getRealTime() - %start) @ " " @ ($sum + $changes + $rounds));
quit();
