// Shared pieces of the fuzz targets of script and compiled code: the names of script functions
// and classes that reach outside the process, which a target skips inputs naming, the fresh
// console and object model each input runs in, so that runs do not depend on earlier inputs,
// and the reading of a compiled file from bytes.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "console/interpreter/interpreter.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "sim/simManager.h"

#include "fuzzSupport.h"

namespace ScriptFuzz
{
// Texts naming any of these reach outside (matched without regard to case, as script names
// are): they write or read files, quit, start processes, open sockets or debuggers, schedule
// events, or build a call from a string ("call", "eval") that could get past the list.
inline const char* const OutsideWords[] = {
   "quit",     "exec",     "export",   "save",      "file",     "gotoWebPage", "runFile",
   "telnet",   "dbg",      "schedule", "setLogMode", "trace",   "Connect",     "listen",
   "call",     "eval",     "Journal",  "Logger",    "compile",  "Zip",         "Stream",
   "XML",      "Chunk",    "ResPath",  "ModPaths",  "NetPort",  "screenShot",  "Clipboard",
   "Directory", "findFirst", "findNext", "unitTest", "loadObject", "WinConsole", "Mouse",
   "DirectInput", "profiler", "purge", "CompanyAndProduct", "Prefs", "Memory"};
// Matched with case: the file deleters are caught by "file" already, and the lower-case
// "delete" is the object method the targets mean to exercise.
inline const char* const OutsideExactWords[] = {"Delete"};

inline std::string lowered(std::string text)
{
   std::transform(text.begin(), text.end(), text.begin(),
                  [](unsigned char c) { return char(std::tolower(c)); });
   return text;
}

// Whether the text (any bytes) holds a name that reaches outside.
inline bool reachesOutside(const std::string& text)
{
   const std::string lower = lowered(text);
   for (const char* word : OutsideWords)
      if (lower.find(lowered(word)) != std::string::npos)
         return true;
   for (const char* word : OutsideExactWords)
      if (text.find(word) != std::string::npos)
         return true;
   return false;
}

// A fresh console, resource manager (with no folders: the program always has one, and
// datablocks load their resources through it) and object model for one input.
inline void start()
{
   FuzzSupport::startStringTable();
   Con::init();
   ResourceManager::create();
   Sim::init();
   gEvalState.traceOn = false;
   Con::setVariable("$instantGroup", "");
}

inline void stop()
{
   Sim::shutdown();
   ResourceManager::destroy();
   Con::shutdown();
}

// A block read from compiled-file bytes (after the version word) as "fuzz.cs", or null when
// they are refused.
inline CodeBlock* loadCompiled(const uint8_t* data, size_t size)
{
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   U32 version = 0;
   if (!stream.read(&version) || version != CodeBlock::DSOVersion)
      return nullptr;
   CodeBlock* block = new CodeBlock;
   if (!block->read(StringTable::insert("fuzz.cs", true), stream))
   {
      delete block;
      return nullptr;
   }
   return block;
}
} // namespace ScriptFuzz
