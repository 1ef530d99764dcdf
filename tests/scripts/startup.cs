// Start-up as a script sees it: the command line in Game::argc and Game::argv, the version
// functions, and the frame variables bound by game initialisation.
//! args: {script} second "third word"
exec("lib/checks.cs");

checkEqual($Game::argc, 4, "Game::argc counts the program and its three arguments");
check(strlen($Game::argv0) > 0, "Game::argv0 holds the program's path");
checkExact(getSubStr($Game::argv1, strlen($Game::argv1) - 10, 10), "startup.cs", "Game::argv1 names this script");
checkExact($Game::argv2, "second", "Game::argv2");
checkExact($Game::argv3, "third word", "Game::argv3 keeps its space");

checkEqual(getVersionNumber(), 1430, "getVersionNumber");
checkExact(getVersionString(), "Halvix Studio 1.1.5 (Dunmar 1.4.2)", "getVersionString");
checkExact(getBuildString(), "Release", "getBuildString");
checkEqual(isDebugBuild(), 0, "isDebugBuild");
%compiled = getCompileTimeString();
checkEqual(getWordCount(%compiled), 5, "getCompileTimeString has five words: " @ %compiled);
checkExact(getWord(%compiled, 3), "at", "getCompileTimeString joins date and time with at");
checkEqual(strlen(getWord(%compiled, 4)), 8, "getCompileTimeString ends with hh:mm:ss");

checkEqual($timeScale, 1, "timeScale starts at 1");
checkEqual($timeAdvance, 0, "timeAdvance starts at 0");
checkEqual($frameSkip, 0, "frameSkip starts at 0");
checkEqual($framesDrawn, 0, "framesDrawn is 0 before the first frame");
checkEqual($MROk, 1, "MROk");
checkEqual($MRDontSave, 4, "MRDontSave");
checkEqual($Pref::timeManagerProcessInterval, 16, "foreground interval");
checkEqual($Pref::backgroundSleepTime, 25, "background interval");
checkExact($platform, "windows", "platform");

finishChecks();
