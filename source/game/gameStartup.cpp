// DemoGame's start-up, frame and shutdown: the libraries in their order, the command line
// published to scripts, the entry script, one frame per mainLoop, and the teardown.
#include "game/gameStartup.h"

#include <cstdio>

#include "audio/audio.h"
#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/telnet/telnetConsole.h"
#include "console/telnet/telnetDebugger.h"
#include "core/fileStream.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/bitmapMipFilters.h"
#include "dgl/bitmapResources.h"
#include "dgl/gFont.h"
#include "dgl/textureManager.h"
#include "game/demoGame.h"
#include "game/timeManager.h"
#include "math/mMathInit.h"
#include "platform/pageBuffer.h"
#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/platformFolders.h"
#include "platform/platformInstance.h"
#include "platform/platformMessageBox.h"
#include "platform/platformNet.h"
#include "platform/platformPath.h"
#include "platform/platformRedBook.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "platformWin32/platformMain.h"
#include "sim/actionMap.h"
#include "sim/fileObjects/chunkFile.h"
#include "sim/net/netConnection.h"
#include "sim/net/netInterface.h"
#include "sim/net/queryAnswerLimit.h"
#include "sim/netStringTable.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "ts/tsShape.h"

namespace
{
// Video::numTexelsLoaded, until the texture manager keeps the count.
S32 gNumTexelsLoaded = 0;

// The whole file as a NUL-terminated page buffer of bytes bytes, or null.
char* readWholeFile(FileStream& stream, U64& bytes)
{
   const U32 size = stream.getStreamSize();
   bytes = U64(size) + 1;
   char* text = Platform::allocatePageBuffer(bytes);
   if (text && !stream.read(size, text))
   {
      Platform::freePageBuffer(text, bytes);
      return nullptr;
   }
   if (text)
      text[size] = 0;
   return text;
}

// Opens the file for reading when it is a plain file.
bool openScript(FileStream& stream, const char* path)
{
   return Platform::isFile(path) && stream.open(path, FileStream::Read);
}
} // namespace

void GameStartup::createGlobalActionMap()
{
   ActionMap* globalMap = new ActionMap;
   if (!globalMap->registerObject("GlobalActionMap"))
   {
      delete globalMap;
      return;
   }
   Sim::getActiveActionMapSet()->pushObject(globalMap);
}

void GameStartup::reportFailure(const char* title, const char* message)
{
   std::fprintf(stderr, "%s: %s\n", title, message);
   std::fflush(stderr);
   Platform::messageBoxOk(title, message);
}

bool GameStartup::initLibraries()
{
   if (!Platform::checkOtherInstances(InstanceLockName))
   {
      std::fprintf(stderr, "Another copy of the program holds \"%s\"; this one does not start.\n", InstanceLockName);
      return false;
   }
   if (!Net::init())
   {
      reportFailure("Network Error", "Unable to initialize the network... aborting.");
      return false;
   }
   PlatformAssert::create();
   FrameAllocator::init(FrameAllocator::DefaultSize);
   StringTable::create();
   TextureManager::create();
   ResourceManager::create();
   registerBitmapResourceTypes();
   registerFontResourceType();
   registerShapeResourceTypes();
   Con::init();
   TimeManager::bindPreferences();
   NetStringTable::create();
   NetConnection::consoleInit();
   NetInterface::consoleInit();
   QueryAnswerLimit::consoleInit();
   TelnetConsole::create();
   TelnetDebugger::create();
   Processor::init();
   installBitmapKernels();
   Math::init(0);
   Platform::init();
   return true;
}

bool GameStartup::initGame(S32 argc, const char** argv)
{
   Con::setFloatVariable("Video::texResidentPercentage", -1.0f);
   Con::setIntVariable("Video::textureCacheMisses", -1);
   Con::addVariable("timeScale", TypeF32, &DemoGame::smTimeScale);
   Con::addVariable("timeAdvance", TypeS32, &DemoGame::smTimeAdvance);
   Con::addVariable("frameSkip", TypeS32, &DemoGame::smFrameSkip);
   Con::addVariable("framesDrawn", TypeS32, &DemoGame::smFramesDrawn);
   Con::setIntVariable("$MROk", 1);
   Con::setIntVariable("$MRCancel", 2);
   Con::setIntVariable("$MRRetry", 3);
   Con::setIntVariable("$MRDontSave", 4);
   // The master server address scripts may keep; the queries read $Pref::Master0 to 9.
   Con::setVariable("$MasterServerAddress", "");
   Con::addVariable("Video::numTexelsLoaded", TypeS32, &gNumTexelsLoaded);
   Sim::init();
   createGlobalActionMap();
   ChunkFile::initChunkMappings();
   return runEntryScript(argc, argv);
}

bool GameStartup::runEntryScript(S32 argc, const char** argv)
{
   // "-project" and the folder after it are not for the script choice.
   Vector<const char*> arguments;
   for (S32 i = 0; i < argc; i++)
      arguments.push_back(argv[i]);
   if (arguments.size() > 2 && strCompareNoCase(arguments[1], "-project") == 0)
   {
      arguments.erase(1U);
      arguments.erase(1U);
   }

   // A script named on the command line is found from the folder the program was started in,
   // and its folder is the game's folder. Without one the program's own folder is the game's
   // folder and holds main.cs. A stream opened here stays open across the change of folder.
   FileStream stream;
   const bool named = arguments.size() > 1 && openScript(stream, arguments[1]);
   char scriptPath[Platform::MaxPathLength + 1] = "main.cs";
   char gameFolder[Platform::MaxPathLength + 1];
   if (named)
   {
      Platform::resolvePath(arguments[1], scriptPath, sizeof(scriptPath));
      strFormat(gameFolder, sizeof(gameFolder), "%s", scriptPath);
      char* slash = strFindCharReverse(gameFolder, '/');
      *(slash == gameFolder ? slash + 1 : slash) = 0;
   }
   else
      strFormat(gameFolder, sizeof(gameFolder), "%s", Platform::getExecutablePath());

   Platform::setCurrentDirectory(gameFolder);
   gResourceManager->setWritablePaths(gameFolder);
   gResourceManager->addPath(gameFolder);

   const char* scriptName = scriptPath;
   if (!named && !openScript(stream, scriptName))
   {
      char message[256];
      strFormat(message, sizeof(message), "Failed to open \"%s\".", "main.cs");
      reportFailure("Error", message);
      return false;
   }
   U64 scriptBytes = 0;
   char* script = readWholeFile(stream, scriptBytes);
   stream.close();
   if (!script)
   {
      char message[1100];
      strFormat(message, sizeof(message), "Failed to read \"%s\".", scriptName);
      reportFailure("Error", message);
      return false;
   }
   Platform::setStartupFolder(gameFolder);

   // The script runs in a call frame of its own, as text evaluated from a file does; its text
   // is freed once compiled.
   CodeBlock* block = new CodeBlock;
   block->compileExecFreeing(StringTable::insert(scriptName), script, scriptBytes, false);
   return true;
}

void GameStartup::shutdownGame()
{
   if (Con::isFunction("onExit"))
      Con::executef(1, "onExit");
   Sim::shutdown();
   ActionMap::clearBreakTable();
}

void GameStartup::shutdownLibraries()
{
   // A script that quits without OpenALShutdownDriver leaves the driver open: it is closed as
   // that function closes it, before the libraries its sounds came from go.
   if (alxIsOpen())
   {
      Audio::runDriverClosingHook();
      alxClose();
   }
   if (gResourceManager)
      gResourceManager->purge();
   RedBook::destroy();
   TextureManager::preDestroy();
   Platform::shutdown();
   TelnetDebugger::destroy();
   TelnetConsole::destroy();
   NetStringTable::destroy();
   Con::shutdown();
   ResourceManager::destroy();
   TextureManager::destroy();
   StringTable::destroy();
   FrameAllocator::destroy();
   PlatformAssert::destroy();
   Net::shutdown();
}

bool DemoGame::mainInit(S32 argc, const char** argv)
{
   if (!GameStartup::initLibraries())
      return false;
   Con::setIntVariable("Game::argc", argc);
   for (S32 i = 0; i < argc; i++)
   {
      char name[32];
      strFormat(name, sizeof(name), "Game::argv%d", i);
      Con::setVariable(name, argv[i]);
   }
   if (!GameStartup::initGame(argc, argv))
   {
      GameStartup::reportFailure("Error", "Failed to initialize game, shutting down.");
      GameStartup::shutdownGame();
      GameStartup::shutdownLibraries();
      return false;
   }
   return true;
}

void DemoGame::mainLoop()
{
   PROFILE_SCOPE(MainLoop);
   {
      PROFILE_SCOPE(JournalMain);
      journalProcess();
   }
   {
      PROFILE_SCOPE(NetProcessMain);
      Net::process();
   }
   {
      PROFILE_SCOPE(PlatformProcessMain);
      Platform::process();
   }
   {
      PROFILE_SCOPE(AudioTickMain);
      Audio::tickWhenDue();
   }
   {
      PROFILE_SCOPE(TelconsoleProcessMain);
      if (TelConsole)
         TelConsole->process();
   }
   {
      PROFILE_SCOPE(TelDebuggerProcessMain);
      if (TelDebugger)
         TelDebugger->process();
   }
   {
      PROFILE_SCOPE(TimeManagerProcessMain);
      TimeManager::get().process(Platform::isInBackground());
   }
   {
      PROFILE_SCOPE(GameProcessEvents);
      processEvents();
   }
}

void DemoGame::mainShutdown()
{
   GameStartup::shutdownGame();
   GameStartup::shutdownLibraries();
}
