//! reject: Initializing chunk mappings...
//! reject: Loading compiled script
//! reject: Compiling
// The engine's routine lines (the chunk mappings at start, scripts compiled and loaded) reach
// the console's consumers, a logger among them, but not the terminal, which shows only what a
// person can act on: warnings, errors and what the game itself prints.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

%file = new FileObject();
%file.openForWrite("routineLib.cs");
%file.writeLine("$Routine::ran = true;");
%file.close();
%file.delete();
%printed = printedBy("exec(\"routineLib.cs\");");
check($Routine::ran, "the script ran");
check(strstr(%printed, "Compiling ") != -1 && strstr(%printed, "routineLib.cs") != -1,
      "a logger sees the compile line, among:\n" @ %printed);
%printed = printedBy("warn(\"a warning the terminal shows\");");
check(strstr(%printed, "a warning the terminal shows") != -1, "a logger sees a warning");
echo("The game's own line reaches the terminal.");
finishChecks();
