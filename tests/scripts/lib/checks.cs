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

// Passes when the two texts are equal, ignoring the case of letters as the script language's
// $= does; for numbers and for texts whose case is not the behaviour under test.
function checkEqual(%actual, %expected, %what)
{
   checkCompared(%actual $= %expected, %actual, %expected, %what);
}

// Passes when the two texts are equal letter for letter, case included.
function checkExact(%actual, %expected, %what)
{
   checkCompared(strcmp(%actual, %expected) == 0, %actual, %expected, %what);
}

// Counts a comparison's outcome; a failed one prints both texts.
function checkCompared(%equal, %actual, %expected, %what)
{
   if (%equal)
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
