// Script functions that load script files: exec, which compiles a script into its compiled
// file (".dso", ".edso" for editor scripts) and runs it, reusing a compiled file that is not
// older than its source, or reads and runs a journal's copy of the script; and compile, which
// only writes the compiled file.
#include "console/compiler/codeBlock.h"
#include "console/consoleConstructor.h"
#include "console/library/scriptPathExpansion.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/vector.h"
#include "core/wholeRead.h"
#include "platform/journalBlocks.h"
#include "platform/journalCalls.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace
{
constexpr U32 ExpandBufferSize = 1024;
// Longest compiled-file path, and longest script name a journal records.
constexpr U32 MaxCompiledPathLength = 511;
constexpr U32 MaxJournalNameLength = 255;

// Nesting of exec calls, and the depth at and below which execs are journalled.
S32 gExecDepth = 0;
S32 gJournalDepth = 1;

struct ExecDepthScope
{
   ExecDepthScope() { gExecDepth++; }
   ~ExecDepthScope() { gExecDepth--; }
   ExecDepthScope(const ExecDepthScope&) = delete;
   ExecDepthScope& operator=(const ExecDepthScope&) = delete;
};

bool endsWithNoCase(const char* text, const char* suffix)
{
   U32 length = strLength(text);
   U32 suffixLength = strLength(suffix);
   return length >= suffixLength && strCompareNoCase(text + length - suffixLength, suffix) == 0;
}

// The extension of the file part of path, or null when it has none.
const char* extensionOf(const char* path)
{
   const char* slash = strFindCharReverse(path, '/');
   return strFindCharReverse(slash ? slash + 1 : path, '.');
}

// Editor scripts (".ed.cs", ".ed.gui") compile to ".edso", every other script to ".dso".
const char* compiledExtension(const char* path)
{
   const char* extension = extensionOf(path);
   bool editor = extension && ((strCompareNoCase(extension, ".cs") == 0 && endsWithNoCase(path, ".ed.cs")) ||
                               (strCompareNoCase(extension, ".gui") == 0 && endsWithNoCase(path, ".ed.gui")));
   return editor ? ".edso" : ".dso";
}

// The name expanded relative to the running script and made a full path.
bool expandToFullPath(const char* name, char* expanded, char* fullPath)
{
   if (!Con::expandOldScriptFilename(expanded, ExpandBufferSize, name))
      return false;
   Platform::resolvePath(expanded, fullPath, ExpandBufferSize);
   return true;
}

// Reads the whole stream into text with a terminator; false when it is empty or unreadable.
bool readWhole(Stream* stream, Vector<char>& text)
{
   U32 size = stream->getStreamSize();
   if (size == 0 || size >= U32(S32_MAX) || !WholeRead::allows(size, "exec - the script"))
      return false;
   text.setSize(size + 1);
   text[size] = 0;
   return stream->read(size, text.address());
}

// Compiles the text in memory, frees it (a large script's text is not kept while its code
// runs) and runs the code; false, running nothing, when it does not compile. Text without
// statements runs nothing and succeeds.
bool compileAndRun(StringTableEntry fileName, Vector<char>& script, bool noCalls)
{
   CodeBlock* block = new CodeBlock;
   bool compiled = block->compileInMemory(fileName, script.address());
   script.clear();
   block->execCompiled(compiled, fileName, noCalls, -1);
   return compiled;
}

// Opens a compiled file and reads its version word; none when the file cannot be opened or
// its version is not the current one (reported as an old compiled file).
Stream* openCompiledFile(const char* path)
{
   Stream* stream = gResourceManager->openStream(path);
   if (!stream)
      return nullptr;
   U32 version = 0;
   if (!stream->read(&version) || version != CodeBlock::DSOVersion)
   {
      Con::warnf("exec: Found an old DSO (%s, ver %d < %d), ignoring.", path, S32(version),
                 S32(CodeBlock::DSOVersion));
      gResourceManager->closeStream(stream);
      return nullptr;
   }
   return stream;
}

// The compiled file when it may be used in place of the source: it exists, and the source is
// unknown or not newer than it.
Stream* openUpToDateCompiledFile(const char* scriptFile, const char* compiledPath)
{
   ResourceObject* compiled = gResourceManager->find(compiledPath);
   if (!compiled)
      return nullptr;
   ResourceObject* source = gResourceManager->find(scriptFile);
   if (source)
   {
      FileTime sourceTime = {0, 0};
      FileTime compiledTime = {0, 0};
      source->getFileTimes(nullptr, &sourceTime);
      compiled->getFileTimes(nullptr, &compiledTime);
      if (Platform::compareFileTimes(compiledTime, sourceTime) < 0)
         return nullptr;
   }
   return openCompiledFile(compiledPath);
}

// Loads a compiled file (positioned after its version word) and runs it; false when the file
// is damaged.
bool loadAndRun(Stream* stream, StringTableEntry scriptFile, bool noCalls)
{
   Con::routinef("Loading compiled script %s.", scriptFile);
   CodeBlock* block = new CodeBlock;
   bool loaded = block->read(scriptFile, *stream);
   gResourceManager->closeStream(stream);
   if (!loaded)
   {
      delete block;
      return false;
   }
   block->exec(0, scriptFile, nullptr, 0, nullptr, noCalls, nullptr);
   return true;
}

// ---- Journal -----------------------------------------------------------------------------------

void recordScriptName(const char* name)
{
   U32 length = strLength(name);
   U8 stored = U8(length < MaxJournalNameLength ? length : MaxJournalNameLength);
   JournalBlocks::write(1, &stored);
   JournalBlocks::write(stored, name);
}

void recordFlag(bool flag)
{
   U8 stored = flag ? 1 : 0;
   JournalBlocks::write(1, &stored);
}

// The script's size and bytes; a script that could not be read is recorded as empty.
void recordScriptText(const Vector<char>& text, bool read)
{
   U32 size = read ? text.size() - 1 : 0;
   JournalCalls::write(size);
   JournalBlocks::write(size, text.address());
}

// Reads a script that a journal recorded and runs it (step of playback).
bool playBackScript(StringTableEntry scriptFile, bool noCalls)
{
   U8 nameLength = 0;
   char recordedName[MaxJournalNameLength + 1];
   U8 found = 0;
   bool read = JournalBlocks::read(1, &nameLength) && JournalBlocks::read(nameLength, recordedName) &&
               JournalBlocks::read(1, &found);
   if (!read || !found)
   {
      Con::errorf(ConsoleLogEntry::Script, "Journal script read (failed) for %s", scriptFile);
      return false;
   }
   U32 size = 0;
   Vector<char> text;
   read = JournalCalls::read(size) && size < U32(S32_MAX);
   if (read)
   {
      text.setSize(size + 1);
      text[size] = 0;
      read = JournalBlocks::read(size, text.address());
   }
   if (!read)
   {
      Con::errorf(ConsoleLogEntry::Script, "Journal script read (failed) for %s", scriptFile);
      return false;
   }
   Con::printf("Executing (journal-read) %s.", scriptFile);
   return compileAndRun(scriptFile, text, noCalls);
}

// ---- exec --------------------------------------------------------------------------------------

bool execScript(const char* name, bool noCalls, bool journalArgument)
{
   ExecDepthScope depth;
   bool journal;
   if (gJournalDepth >= gExecDepth)
   {
      gJournalDepth = gExecDepth + 1;
      journal = false;
   }
   else
      journal = true;
   if (journalArgument && !journal)
   {
      journal = true;
      gJournalDepth = gExecDepth;
   }

   if (!gResourceManager)
   {
      Con::errorf(ConsoleLogEntry::Script, "exec: there is no resource manager to read %s from.", name);
      return false;
   }
   char expanded[ExpandBufferSize];
   char fullPath[ExpandBufferSize];
   if (!expandToFullPath(name, expanded, fullPath))
      return false;
   if (!extensionOf(fullPath))
   {
      Con::errorf(ConsoleLogEntry::Script, "exec: invalid script file name %s.", expanded);
      return false;
   }
   const char* compiledExt = compiledExtension(fullPath);

   // The script file: the full path when it or its compiled file is known, else the same file
   // in the preference folder.
   char compiledPath[ExpandBufferSize];
   strFormat(compiledPath, sizeof(compiledPath), "%s%s", fullPath, compiledExt);
   StringTableEntry scriptFile = StringTable::insert(fullPath, true);
   if (!gResourceManager->find(fullPath) && !gResourceManager->find(compiledPath))
      scriptFile = getPrefsPath(Platform::collapsePath(fullPath));
   if (!scriptFile || !*scriptFile)
      return false;

   bool useCompiled = strCompareNoCase(extensionOf(fullPath), ".mis") != 0 && !journal &&
                      !Con::getBoolVariable("$Scripts::ignoreDSOs") &&
                      !Platform::isAbsolutePath(Platform::collapsePath(fullPath));

   if (journal && JournalCalls::isPlaying())
      return playBackScript(scriptFile, noCalls);

   // The compiled file lies beside the script file.
   S32 compiledLength = strFormat(compiledPath, sizeof(compiledPath), "%s%s", scriptFile, compiledExt);
   if (useCompiled && U32(compiledLength) > MaxCompiledPathLength)
   {
      Con::warnf(ConsoleLogEntry::Script, "exec: the compiled file name of %s is too long; compiling in memory.",
                 scriptFile);
      useCompiled = false;
   }
   Stream* compiledStream = useCompiled ? openUpToDateCompiledFile(scriptFile, compiledPath) : nullptr;

   bool recording = journal && JournalCalls::isRecording();
   if (recording)
      recordScriptName(scriptFile);

   if (!compiledStream && gResourceManager->find(scriptFile))
   {
      Stream* source = gResourceManager->openStream(scriptFile);
      if (recording)
         recordFlag(source != nullptr);
      Vector<char> text;
      bool read = source && readWhole(source, text);
      gResourceManager->closeStream(source);
      if (recording && source)
         recordScriptText(text, read);
      if (!read)
      {
         Con::errorf(ConsoleLogEntry::Script, "exec: invalid script file %s.", scriptFile);
         return false;
      }
      if (!useCompiled)
      {
         Con::routinef("Executing %s.", scriptFile);
         return compileAndRun(scriptFile, text, noCalls);
      }
      Con::routinef("Compiling %s...", scriptFile);
      // A failed compilation leaves any older compiled file unused.
      CodeBlock compiler;
      if (!compiler.compile(compiledPath, scriptFile, text.address()))
         return false;
      compiledStream = openCompiledFile(compiledPath);
      if (!compiledStream)
         return false;
   }
   else if (recording && !compiledStream)
      recordFlag(false);

   if (compiledStream)
      return loadAndRun(compiledStream, scriptFile, noCalls);

   Con::warnf(ConsoleLogEntry::Script, "Missing file: %s!", expanded);
   return false;
}
} // namespace

ConsoleFunctionGroupBegin(MetaScripting,
                          "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(compile, bool, 2, 2,
                "( fileName ) Use the compile function to pre-compile a script file without executing the "
                "contents.\n"
                "@return True when the script compiled; false when it could not be read or had errors.")
{
   char expanded[ExpandBufferSize];
   char fullPath[ExpandBufferSize];
   if (!gResourceManager || !expandToFullPath(argv[1], expanded, fullPath))
      return false;
   char compiledPath[ExpandBufferSize];
   S32 length = strFormat(compiledPath, sizeof(compiledPath), "%s%s", fullPath, compiledExtension(fullPath));
   if (U32(length) >= sizeof(compiledPath))
      return false;

   Stream* source = gResourceManager->openStream(fullPath);
   Vector<char> text;
   bool read = source && readWhole(source, text);
   gResourceManager->closeStream(source);
   if (!read)
   {
      Con::errorf(ConsoleLogEntry::Script, "compile: invalid script file %s.", fullPath);
      return false;
   }
   Con::routinef("Compiling %s...", fullPath);
   CodeBlock compiler;
   return compiler.compile(compiledPath, StringTable::insert(fullPath, true), text.address());
}

ConsoleFunction(exec, bool, 2, 4,
                "( fileName [ , nocalls [ , journalScript ] ] ) Use the exec function to compile and execute a "
                "normal script, or a special journal script.\n"
                "@return True when the script was executed.")
{
   bool noCalls = argc > 2 && strToInt(argv[2]) != 0;
   bool journalArgument = argc > 3 && strToInt(argv[3]) != 0;
   return execScript(argv[1], noCalls, journalArgument);
}

ConsoleFunctionGroupEnd(MetaScripting);
