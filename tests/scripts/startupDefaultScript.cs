// Argument 1 names a file that does not exist: main.cs beside the program runs instead, and
// the missing name stays in Game::argv1.
//! as-main
//! args: no-such-script.cs
exec("lib/checks.cs");

checkEqual($Game::argc, 2, "Game::argc");
checkExact($Game::argv1, "no-such-script.cs", "Game::argv1 keeps the missing name");

finishChecks();
