// Script functions that act on the program as a whole: quitting, quitting with an error,
// opening a web page, and switching the polling of the input devices.
#include "console/consoleConstructor.h"
#include "platform/platformAssert.h"
#include "platform/platformFolders.h"
#include "platform/platformInput.h"
#include "platform/platformQuit.h"
#include "platform/platformShutdown.h"
#include "platform/platformString.h"
#include "platform/platformWebBrowser.h"

namespace
{
constexpr U32 WebAddressSize = 2048;

// The address as the browser gets it: unchanged with a scheme, as a file address when it names
// an existing file or folder, else as a web address. False when it does not fit the buffer.
bool makeWebAddress(const char* address, char* buffer, U32 size)
{
   S32 length;
   if (strFindString(address, "://"))
      length = strFormat(buffer, size, "%s", address);
   else if (Platform::isFile(address) || Platform::isDirectory(address))
   {
      // An absolute path already holds its whole folder.
      if (address[0] == '/')
         length = strFormat(buffer, size, "file://%s", address);
      else
         length = strFormat(buffer, size, "file://%s/%s", Platform::getCurrentDirectory(), address);
   }
   else
      length = strFormat(buffer, size, "http://%s", address);
   return length >= 0 && U32(length) < size;
}
} // namespace

ConsoleFunction(quit, void, 1, 1,
                "() Use the quit function to stop the engine and quit to the command line.\n"
                "@return No return value.")
{
   Platform::postQuitMessage(0);
}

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

ConsoleFunction(gotoWebPage, void, 2, 2,
                "( address ) - Open a URL in the user's favorite web browser.\n"
                "@return No return value.")
{
   char url[WebAddressSize];
   if (!makeWebAddress(argv[1], url, sizeof(url)))
   {
      Con::errorf(ConsoleLogEntry::Script, "gotoWebPage: the address is longer than %u characters; not opened.",
                  WebAddressSize - 1);
      return;
   }
   Platform::openWebBrowser(url);
}

ConsoleFunctionGroupBegin(InputManagement, "Functions that let you deal with input from scripts");

ConsoleFunction(deactivateDirectInput, void, 1, 1,
                "() Use the deactivateDirectInput function to de-activate polling of direct input devices\n"
                "@return No return value.")
{
   if (Input::isActive())
      Input::deactivate();
}

ConsoleFunction(activateDirectInput, void, 1, 1,
                "() Use the activateDirectInput function to activate polling of direct input devices\n"
                "@return No return value.")
{
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);
