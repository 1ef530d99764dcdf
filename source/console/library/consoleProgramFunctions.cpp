// Script functions that end the program at once: a forced quit and a quit with an error.
// (quit() posts the window layer's quit message: it is the back end's, in
// platformWin32/winQuit.cpp, as are gotoWebPage and the input devices' switches.)
#include "console/consoleConstructor.h"
#include "platform/platformAssert.h"
#include "platform/platformShutdown.h"

ConsoleFunction(forceQuit, void, 1, 1,
                "() Use the forceQuit function to forcefully stop the engine and quit to the command line.\n"
                "@return No return value.")
{
   Platform::forceShutdown(0);
}

ConsoleFunction(quitWithErrorMessage, void, 2, 2,
                "(msg string) quitWithErrorMessage(msg) - Quit, showing the provided error message. This is "
                "equivalent to an AssertISV.\n"
                "@return No return value.")
{
   if (PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, "..\\..\\source\\console\\consoleFunctions", 830,
                                     argv[1]))
      Platform::breakIntoDebugger();
}

