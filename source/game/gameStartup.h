// The game's start-up and shutdown steps, in the order DemoGame runs them.
#pragma once

#include "platform/types.h"

namespace GameStartup
{
// The single-instance lock's name; each game folder has a lock of its own, named by this and
// the folder (see instanceLockName).
constexpr const char* InstanceLockName = "VESPERINE-TEST-VERSION";

// The lock name of a game folder: InstanceLockName, a space and the folder, with '%' written
// as "%25" and '/' as "%2F" so that the name is one file name that says which game holds it.
// A folder too long for a file name keeps its end, after a hash of the whole.
void instanceLockName(const char* gameFolder, char* name, U32 size);
// Brings the libraries up in order; false, with the reason on stderr, when one fails. The
// single-instance lock taken first is that of the game folder the command line chooses.
bool initLibraries(S32 argc, const char** argv);
// Sets the start-up variables, starts the object model, creates "GlobalActionMap" and runs the
// entry script.
bool initGame(S32 argc, const char** argv);
// Creates the action map "GlobalActionMap" and makes it the first active map.
void createGlobalActionMap();
// Chooses the entry script and the game's folder and runs the script ("-project" and its
// folder are skipped): a script named by argument 1, found from the folder the program was
// started in, makes its own folder the game's folder; otherwise the program's folder is the
// game's folder and main.cs there runs. The game's folder becomes the working, startup and
// only writable folder, and its tree is scanned into the resource list. False when no script
// opens.
bool runEntryScript(S32 argc, const char** argv);
// Whether path, taken from the folder the program was started in, is a file that a word of the
// command line names from there: a file the person named may be written where they named it
// (a journal), though it lies outside the game's writable folders.
bool isNamedOnCommandLine(const char* path);
// Calls the script's onExit and stops the object model.
void shutdownGame();
// Tears the libraries down in order.
void shutdownLibraries();

// Shows a start-up failure's message box and prints its text on stderr, so that a run that
// never started cannot pass for one that did.
void reportFailure(const char* title, const char* message);
} // namespace GameStartup
