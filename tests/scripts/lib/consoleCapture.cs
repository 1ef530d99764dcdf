// Captures what the console prints while a piece of script runs, through a console logger
// writing a file beside the test.

// Evaluates code and returns the console lines it printed, each ended by "\n".
function consoleOutputOf(%code)
{
   %logger = new ConsoleLogger(CaptureLogger, "capturedConsole.log");
   eval(%code);
   %logger.detach();
   %logger.delete();
   %text = "";
   %file = new FileObject();
   if (%file.openForRead("capturedConsole.log"))
      while (!%file.isEOF())
         %text = %text @ %file.readLine() @ "\n";
   %file.delete();
   return %text;
}

// The first line of a file read straight from the disk (any path), or "" when it cannot be read.
function firstLineOf(%path)
{
   %stream = new FileStreamObject();
   %line = %stream.open(%path, "read") ? %stream.readLine() : "";
   %stream.delete();
   return %line;
}
