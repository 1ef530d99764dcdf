// Timed calls: 100 timers, each calling itself again through schedule until 10^5 calls have run
// through the event queue. The hash follows the order the calls ran in.
$timersLeft = 100000;
$timersHash = 0;
function timerTick(%id, %n)
{
   $timersHash = ($timersHash * 31 + %id * 7 + %n) % 1000003;
   $timersLeft--;
   if ($timersLeft <= 0)
   {
      echo("timers " @ (getRealTime() - $timersStart) @ " " @ $timersHash);
      quit();
   }
   else if (%n < 999)
      schedule(0, 0, timerTick, %id, %n + 1);
}
$timersStart = getRealTime();
for (%id = 0; %id < 100; %id++)
   schedule(0, 0, timerTick, %id, 0);
