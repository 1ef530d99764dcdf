// The script functions of the groups "GameFunctions", "Platform" and "CompileInformation":
// screen shots, the mouse lock, the network port, journals, the clocks, the company and
// product names, and the version of the running program.
#include <cstring>
#include <vector>

#include "console/consoleConstructor.h"
#include "console/scriptFileAccess.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "game/gameStartup.h"
#include "gl/glEntryPoints.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "platform/platformUserData.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformMain.h"
#include "sim/simEvents.h"

namespace
{
// The buffer that holds the frame on screen: the front buffer, or the back buffer when the
// window's pixel format swaps by copying.
GLenum finishedFrameBuffer()
{
   // A window that swaps by copying leaves the finished frame in its back buffer, so that one can
   // still be read after the swap. A pixel format index of zero, or a format that cannot be
   // described, falls through to the front buffer.
   HDC dc = wglGetCurrentDC();
   PIXELFORMATDESCRIPTOR format;
   const S32 index = wglGetPixelFormat(dc);
   if (index && wglDescribePixelFormat(dc, index, sizeof(format), &format) && (format.dwFlags & PFD_SWAP_COPY))
      return GL_BACK;
   return GL_FRONT;
}
} // namespace

ConsoleFunctionGroupBegin(GameFunctions, "General game functionality.");

// The counts 3, 3 include the function's own name in argv[0], so the script passes exactly two
// arguments. The frame is read into a plain byte buffer, turned over into a bitmap and then
// encoded to the open stream.
ConsoleFunction(screenShot, void, 3, 3, "(string file, string format)Take a screenshot.")
{
   S32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   // Tested before the file is opened, so a run without a window creates no file. It also keeps
   // the sizes below positive when they are cast to unsigned types.
   if (width <= 0 || height <= 0)
   {
      Con::errorf("screenShot - there is no window to capture; nothing was written.");
      return;
   }
   FileStream stream;
   if (!stream.open(argv[1], FileStream::Write))
   {
      Con::printf("Failed to open file '%s'.", argv[1]);
      return;
   }
   // GL reads rows bottom first; the bitmap's first row is the top of the screen.
   std::vector<U8> pixels(size_t(width) * size_t(height) * 3);
   glReadBuffer(finishedFrameBuffer());
   // GL's default alignment of 4 pads rows: at a width of 5, a row of 15 bytes would take 16,
   // skewing the picture and running past the end of the tightly sized buffer.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
   GBitmap bitmap{U32(width), U32(height)};
   const size_t rowBytes = size_t(width) * 3;
   // With a height of 600, bitmap row 0 comes from GL row 599 and row 599 from GL row 0. Each
   // destination row is looked up by getAddress, so the copy assumes three bytes per pixel but not
   // how the bitmap spaces its rows.
   for (S32 row = 0; row < height; ++row)
      std::memcpy(bitmap.getAddress(0, row), &pixels[size_t(height - 1 - row) * rowBytes], rowBytes);
   // The match is exact and case-sensitive: "jpeg" or any other word writes a PNG, whatever
   // extension the file name has.
   if (std::strcmp(argv[2], "JPEG") == 0)
      bitmap.writeJPEG(stream);
   else
      bitmap.writePNG(stream);
}

ConsoleFunctionGroupEnd(GameFunctions);

ConsoleFunctionGroupBegin(Platform, "General platform functions.");

ConsoleFunction(lockMouse, void, 2, 2, "( isLocked ) Use the lockMouse function to un/lock the mouse.")
{
   Platform::setMouseLock(strToBool(argv[1]));
}

ConsoleFunction(setNetPort, bool, 2, 2, "(int port)Set the network port for the game to use.")
{
   return Net::openPort(strToInt(argv[1]));
}

// The order of the tests matters: without a Game nothing is asked, and a name from the command
// line skips checkWritable. Any other name must pass that check, or no recording starts.
ConsoleFunction(saveJournal, void, 2, 2,
                "( namedFile ) Use the saveJournal function to save a new journal of the current game.")
{
   // A journal named on the command line may go where the person named it.
   if (Game && (GameStartup::isNamedOnCommandLine(argv[1]) || ScriptFileAccess::checkWritable("saveJournal", argv[1])))
      Game->journalRecord(argv[1]);
}

ConsoleFunction(playJournal, void, 2, 3,
                "( namedFile , doBreak ) Use the playJournal function to play back a journal from namedFile and "
                "to optionally break (into an active debugger) after loading the Journal.")
{
   // argc counts the function's name, so doBreak exists only when argc is 3. Testing argc first
   // keeps argv[2] from being read when it was not passed, and the flag is then false.
   if (Game)
      Game->journalPlay(argv[1], argc > 2 && strToBool(argv[2]));
}

ConsoleFunction(getSimTime, S32, 1, 1,
                "() Use the getSimTime function to get the time, in ticks, that has elapsed since the engine started "
                "executing.")
{
   // This clock advances by the game step of each time event, so timeScale and timeAdvance change
   // its pace: at a timeScale of 0.5, a 40 ms event moves it by 20. getRealTime below asks the
   // platform's clock instead.
   return S32(Sim::getCurrentTime());
}

ConsoleFunction(getRealTime, S32, 1, 1, "() Use the getRealTime function to the computer time in milliseconds.")
{
   return S32(Platform::getRealMilliseconds());
}

ConsoleFunction(setCompanyAndProduct, void, 3, 3, "(company, product) Sets the company and product information.")
{
   StringTableEntry company = StringTable::insert(argv[1], true);
   StringTableEntry product = StringTable::insert(argv[2], true);
   Con::setVariable("$Game::CompanyName", company);
   Con::setVariable("$Game::ProductName", product);
   char folder[1024];
   // The user's data folder comes first, then company and product, as in "data/Studio/Title". The
   // two script variables are already set by now, so they change even when there is no resource
   // manager to take the path.
   strFormat(folder, sizeof(folder), "%s/%s/%s", Platform::getUserDataDirectory(), company, product);
   if (gResourceManager)
      gResourceManager->addPath(folder);
}

ConsoleFunctionGroupEnd(Platform);

ConsoleFunctionGroupBegin(CompileInformation, "Version information about the current executable.");

ConsoleFunction(isDebugBuild, bool, 1, 1,
                "() Use the isDebugBuild function to determine if this is a debug build.")
{
   // A constant, not derived from a build setting. It has to agree with getBuildString below, so
   // change the two together.
   return false;
}

ConsoleFunction(getVersionNumber, S32, 1, 1,
                "() Use the getVersionNumber function to get the version number of the currently executing engine.")
{
   return QUORREL_VERSION_NUMBER;
}

ConsoleFunction(getVersionString, const char*, 1, 1,
                "() Use the getVersionString function to get the version name and number for the currently "
                "executing engine.")
{
   return QUORREL_VERSION_STRING;
}

ConsoleFunction(getCompileTimeString, const char*, 1, 1,
                "() Use the getCompileTimeString function to determine when the currently running engine was built.")
{
   // The compiler fills in both macros when it compiles this source file, so rebuilding only other
   // files leaves the answer as it was. The pieces join into one literal, which lives as long as
   // the program and can be returned by pointer.
   return __DATE__ " at " __TIME__;
}

ConsoleFunction(getBuildString, const char*, 1, 1,
                "() Use the getBuildString function to determine if this build is a \"Debug\" release, or a "
                "\"Release\" build.")
{
   return "Release";
}

ConsoleFunctionGroupEnd(CompileInformation);
