// How the world outside the program ends it: an interrupt or terminate signal asks the program
// to quit, and reaches it as the quit message whatever its windows do with a close; a second
// one ends the process at once. A connection to the display that breaks ends the process with
// a line on stderr, as nothing can be shown or asked any more.
#pragma once

// Installs the handlers of SIGINT and SIGTERM; a signal the program was started with ignored
// stays ignored. Called once, before anything starts SDL.
void EnableTerminationRequests();

// While a wait that no message can end is under way (a message box shown by the system), a
// termination signal ends the process at once, as the request could not be taken before the
// wait ends. A request already waiting when the wait begins ends it too.
void BeginUninterruptibleWait();
void EndUninterruptibleWait();
