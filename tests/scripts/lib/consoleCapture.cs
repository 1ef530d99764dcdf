// Console capture for script tests: runs script text and returns what the console printed
// while it ran, through a ConsoleLogger attached for that time.

// The console lines printed while %code ran through eval, each followed by a line end.
function printedBy(%code)
{
   %logName = "consoleCapture.log";
   %logger = new ConsoleLogger(ConsoleCaptureLogger, %logName);
   eval(%code);
   %logger.delete();

   %text = "";
   %file = new FileObject();
   if (%file.openForRead(%logName))
      while (!%file.isEOF())
         %text = %text @ %file.readLine() @ "\n";
   %file.delete();
   return %text;
}

// Passes when the console printed %line (or a line that holds it) while %code ran.
function checkPrints(%code, %line, %what)
{
   %printed = printedBy(%code);
   check(strstr(%printed, %line) != -1, %what @ ": expected \"" @ %line @ "\" among:\n" @ %printed);
}

// The first line of a file read straight from the disk (any path), or "" when it cannot be read.
function firstLineOf(%path)
{
   %stream = new FileStreamObject();
   %line = %stream.open(%path, "read") ? %stream.readLine() : "";
   %stream.delete();
   return %line;
}
