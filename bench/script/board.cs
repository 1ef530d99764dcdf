// A tile map searched breadth first, as a game finds the distances its units walk: a 40 x 40
// map of walls and floor kept in the global array $tile[%x, %y], from a pseudo-random fill; from
// each of a hundred starts the distance of every floor tile it reaches is found into $dist[%x, %y],
// with the queue of tiles to visit in global arrays. The result adds up the distances and the
// tiles reached.
$mapSize = 40;

function makeMap(%seed)
{
   for (%x = 0; %x < $mapSize; %x++)
      for (%y = 0; %y < $mapSize; %y++)
      {
         %seed = (%seed * 1103 + 12345) % 65536;
         $tile[%x, %y] = %seed % 100 < 28 ? 1 : 0;
      }
}

function visit(%x, %y, %distance)
{
   if (%x < 0 || %y < 0 || %x >= $mapSize || %y >= $mapSize)
      return;
   if ($tile[%x, %y] || $dist[%x, %y] >= 0)
      return;
   $dist[%x, %y] = %distance;
   $queueX[$queueLength] = %x;
   $queueY[$queueLength] = %y;
   $queueLength++;
}

function search(%startX, %startY)
{
   for (%x = 0; %x < $mapSize; %x++)
      for (%y = 0; %y < $mapSize; %y++)
         $dist[%x, %y] = -1;
   $tile[%startX, %startY] = 0;
   $dist[%startX, %startY] = 0;
   $queueX[0] = %startX;
   $queueY[0] = %startY;
   $queueLength = 1;
   %total = 0;
   for (%head = 0; %head < $queueLength; %head++)
   {
      %x = $queueX[%head];
      %y = $queueY[%head];
      %next = $dist[%x, %y] + 1;
      %total += %next - 1;
      visit(%x + 1, %y, %next);
      visit(%x - 1, %y, %next);
      visit(%x, %y + 1, %next);
      visit(%x, %y - 1, %next);
   }
   return %total + $queueLength;
}

%start = getRealTime();
makeMap(7);
%check = 0;
for (%k = 0; %k < 100; %k++)
   %check = (%check + search((%k * 7) % $mapSize, (%k * 13) % $mapSize)) % 1000003;
echo("board " @ (getRealTime() - %start) @ " " @ %check);
quit();
