// Writes the engine's script interface, as the engine's own documentation dump prints it, into
// api.txt beside this script: every engine function with its usage text, then every class
// namespace with its methods and fields. The program runs it with nothing else loaded, so
// that only what the engine registers is in the file.
%logger = new ConsoleLogger("", "api.txt");
%logger.level = 0;
dumpConsoleFunctions(false, true);
dumpConsoleClasses(true, true);
%logger.delete();
quit();
