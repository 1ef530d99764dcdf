// DemoGame's start-up, frame and shutdown: the libraries in their order, the command line
// published to scripts, the entry script, one frame per mainLoop, and the teardown.
#include "game/gameStartup.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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
#include "game/programOptions.h"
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

// The command line's words as paths from the folder the program was started in, kept when the
// entry script is chosen.
Vector<StringTableEntry> gCommandLinePaths;
StringTableEntry gStartFolder = "";

// Opens the file for reading when it is a plain file.
bool openScript(FileStream& stream, const char* path)
{
   return Platform::isFile(path) && stream.open(path, FileStream::Read);
}

// The command line's words without "-project" and the folder after it, which are not for the
// script choice.
Vector<const char*> scriptChoiceArguments(S32 argc, const char** argv)
{
   Vector<const char*> arguments;
   for (S32 i = 0; i < argc; i++)
      arguments.push_back(argv[i]);
   if (arguments.size() > 2 && strCompareNoCase(arguments[1], "-project") == 0)
   {
      arguments.erase(1U);
      arguments.erase(1U);
   }
   return arguments;
}

// The game's folder and its entry script's path: a script named by argument 1 that is a file,
// found from the working folder, and its folder; else the program's folder and "main.cs".
// True when the named script was taken. The working folder is given (null for the one the
// platform keeps) where the platform's string table does not exist yet.
bool chooseGame(const Vector<const char*>& arguments, const char* programFolder, const char* workingFolder,
                char* scriptPath, char* gameFolder)
{
   const bool named = arguments.size() > 1 && Platform::isFile(arguments[1]);
   strFormat(scriptPath, Platform::MaxPathLength + 1, "%s", "main.cs");
   if (!named)
   {
      strFormat(gameFolder, Platform::MaxPathLength + 1, "%s", programFolder);
      return false;
   }
   Platform::resolvePath(arguments[1], scriptPath, Platform::MaxPathLength + 1, workingFolder);
   strFormat(gameFolder, Platform::MaxPathLength + 1, "%s", scriptPath);
   char* slash = strFindCharReverse(gameFolder, '/');
   *(slash == gameFolder ? slash + 1 : slash) = 0;
   return true;
}

// The hash of a long folder name in its lock name: 64-bit FNV-1a.
U64 nameHash(const char* text)
{
   U64 hash = 0xcbf29ce484222325ull;
   for (; *text; text++)
      hash = (hash ^ U8(*text)) * 0x100000001b3ull;
   return hash;
}
} // namespace

void GameStartup::instanceLockName(const char* gameFolder, char* name, U32 size)
{
   char encoded[3 * (Platform::MaxPathLength + 1)];
   U32 length = 0;
   for (const char* c = gameFolder; *c; c++)
   {
      if (*c == '%' || *c == '/')
      {
         strFormat(encoded + length, 4, "%%%02X", U32(U8(*c)));
         length += 3;
      }
      else
         encoded[length++] = *c;
   }
   encoded[length] = 0;
   // A file name holds at most 255 bytes, ".lock" included.
   constexpr U32 MostEncoded = 200;
   if (length <= MostEncoded)
      strFormat(name, size, "%s %s", InstanceLockName, encoded);
   else
      strFormat(name, size, "%s %016llx...%s", InstanceLockName, (unsigned long long)nameHash(gameFolder),
                encoded + length - (MostEncoded - 24));
}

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
   // Someone who started the program from a terminal reads the failure there; a box would keep
   // the program waiting for a click.
   if (!isatty(STDERR_FILENO))
      Platform::messageBoxOk(title, message);
}

bool GameStartup::initLibraries(S32 argc, const char** argv)
{
   // One copy of a game at a time; another game, in another folder, starts beside it.
   // The string table the program's folder is usually kept in does not exist yet: the folder
   // is taken from the program's own path, argument 0.
   char programFolder[Platform::MaxPathLength + 1];
   strFormat(programFolder, sizeof(programFolder), "%s", argc > 0 ? argv[0] : "");
   char* slash = strFindCharReverse(programFolder, '/');
   if (slash)
      *(slash == programFolder ? slash + 1 : slash) = 0;
   char scriptPath[Platform::MaxPathLength + 1];
   char gameFolder[Platform::MaxPathLength + 1];
   char workingFolder[Platform::MaxPathLength + 1];
   if (!getcwd(workingFolder, sizeof(workingFolder)))
      workingFolder[0] = 0;
   chooseGame(scriptChoiceArguments(argc, argv), programFolder, workingFolder, scriptPath, gameFolder);
   char lockName[256];
   instanceLockName(gameFolder, lockName, sizeof(lockName));
   if (!Platform::checkOtherInstances(lockName))
   {
      std::fprintf(stderr, "Another copy of the program holds \"%s\" (the game in %s); this one does not start.\n",
                   lockName, gameFolder);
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
   const Vector<const char*> arguments = scriptChoiceArguments(argc, argv);

   // A script named on the command line is found from the folder the program was started in,
   // and its folder is the game's folder. Without one the program's own folder is the game's
   // folder and holds main.cs. A stream opened here stays open across the change of folder.
   FileStream stream;
   const bool asked = arguments.size() > 1;
   char scriptPath[Platform::MaxPathLength + 1];
   char gameFolder[Platform::MaxPathLength + 1];
   const bool named =
      chooseGame(arguments, Platform::getExecutablePath(), nullptr, scriptPath, gameFolder) &&
      openScript(stream, arguments[1]);
   char startFolder[Platform::MaxPathLength + 1];
   strFormat(startFolder, sizeof(startFolder), "%s", Platform::getCurrentDirectory());
   gStartFolder = StringTable::insert(startFolder, true);
   Con::setVariable("$Game::startFolder", gStartFolder);
   gCommandLinePaths.clear();
   for (S32 i = 1; i < argc; i++)
   {
      char path[Platform::MaxPathLength + 1];
      gCommandLinePaths.push_back(StringTable::insert(Platform::resolvePath(argv[i], path, sizeof(path), startFolder), true));
   }
   if (!named)
   {
      strFormat(scriptPath, sizeof(scriptPath), "%s", "main.cs");
      strFormat(gameFolder, sizeof(gameFolder), "%s", Platform::getExecutablePath());
   }

   Platform::setCurrentDirectory(gameFolder);
   gResourceManager->setWritablePaths(gameFolder);
   const char* scriptName = scriptPath;
   if (!named && !openScript(stream, scriptName))
   {
      // The box keeps its own text; the console and the terminal say what was looked for where.
      if (asked)
         Con::errorf("The script \"%s\" was not found from %s, and there is no main.cs in %s.", arguments[1],
                     startFolder, gameFolder);
      else
         Con::errorf("No script was named, and there is no main.cs in %s.", gameFolder);
      char message[256];
      strFormat(message, sizeof(message), "Failed to open \"%s\".", "main.cs");
      reportFailure("Error", message);
      return false;
   }
   // The game's tree is scanned once its script is known to be there.
   gResourceManager->addPath(gameFolder);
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
   // is freed once compiled. A script that does not compile runs none of itself, so the game
   // could never start: the run ends.
   CodeBlock* block = new CodeBlock;
   const StringTableEntry fileName = StringTable::insert(scriptName);
   const bool compiled = block->compileInMemory(fileName, script, script, scriptBytes);
   if (!compiled)
   {
      block->execCompiled(false, fileName, false);
      Con::errorf("The entry script \"%s\" has a syntax error (above); nothing of it ran, so the game ends.",
                  scriptName);
      return false;
   }
   block->execCompiled(true, fileName, false);
   return true;
}

bool GameStartup::isNamedOnCommandLine(const char* path)
{
   char wanted[Platform::MaxPathLength + 1];
   Platform::resolvePath(path, wanted, sizeof(wanted), gStartFolder);
   for (StringTableEntry named : gCommandLinePaths)
      if (strCompare(named, wanted) == 0)
         return true;
   return false;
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
   // Routine start-up lines reach the terminal only when asked for; so do OpenAL Soft's own,
   // through its log level, unless the user chose one.
   const bool verbose = ProgramOptions::isVerbose(argc, argv);
   Log::setShowsRoutineOnTerminal(verbose);
   if (!verbose)
      setenv("ALSOFT_LOGLEVEL", "0", 0);
   if (!GameStartup::initLibraries(argc, argv))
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
