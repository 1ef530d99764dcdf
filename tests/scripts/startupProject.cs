// "-project" and its folder are skipped when the script is chosen, while Game::argv keeps the
// whole command line.
//! args: -project /some/project/folder {script} after
exec("lib/checks.cs");

checkEqual($Game::argc, 5, "Game::argc counts -project and its folder");
checkExact($Game::argv1, "-project", "Game::argv1");
checkExact($Game::argv2, "/some/project/folder", "Game::argv2");
checkExact(getSubStr($Game::argv3, strlen($Game::argv3) - 17, 17), "startupProject.cs", "Game::argv3 names this script");
checkExact($Game::argv4, "after", "Game::argv4");

finishChecks();
