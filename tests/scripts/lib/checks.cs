// The check library of the script tests: each check counts as passed or failed, a failed one
// prints what went wrong, and finishChecks prints the summary line the test runner reads and
// quits.

$Check::passed = 0;
$Check::failed = 0;

// Passes when the condition is true.
function check(%condition, %what)
{
   if (%condition)
      $Check::passed++;
   else
   {
      $Check::failed++;
      error("FAILED: " @ %what);
   }
}

// Passes when the two texts are equal.
function checkEqual(%actual, %expected, %what)
{
   if (%actual $= %expected)
      $Check::passed++;
   else
   {
      $Check::failed++;
      error("FAILED: " @ %what @ ": got \"" @ %actual @ "\", expected \"" @ %expected @ "\"");
   }
}

// Prints "N passed, N failed" and ends the run.
function finishChecks()
{
   echo($Check::passed @ " passed, " @ $Check::failed @ " failed");
   quit();
}
