// How the world outside the program ends it: an interrupt or terminate signal asks the program
// to quit, and reaches it as the quit message whatever its windows do with a close; a second
// one ends the process at once. A connection to the display that breaks ends the process with
// a line on stderr, as nothing can be shown or asked any more.
#pragma once

// Installs the handlers of SIGINT and SIGTERM; a signal the program was started with ignored
// stays ignored. Called once, before anything starts SDL.
void EnableTerminationRequests();
