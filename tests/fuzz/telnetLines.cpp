// Fuzz target for the telnet debugger's incoming lines: any bytes, in any chunks, are split into
// lines and handled (password check, command patterns, breakpoints in a loaded code block,
// evaluation and the lists) without reading or writing outside the line buffer.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "console/telnet/telnetDebugger.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
const char* Password = "fuzzpass";

// A named block with a few breakable lines, so that breakpoints have somewhere to go.
void loadBlock()
{
   std::filesystem::path folder = FuzzSupport::freshFolder("telnetLinesFuzz");
   gResourceManager->setWritablePaths(folder.c_str());
   std::string path = (folder / "fuzz.cs.dso").string();
   CodeBlock compiler;
   if (!compiler.compile(path.c_str(), StringTable::insert("fuzz.cs", true), "$a = 1;\n\n$b = 2;\nfunction f()\n{\n   return 3;\n}\n"))
      return;
   FileStream stream;
   if (!stream.open(path.c_str(), FileStream::Read))
      return;
   U32 version = 0;
   stream.read(&version);
   CodeBlock* block = new CodeBlock;
   if (!block->read(StringTable::insert("fuzz.cs", true), stream))
      delete block;
}

void startOnce()
{
   FuzzSupport::startConsole();
   static const bool started = (ResourceManager::create(), TelnetDebugger::create(), loadBlock(), true);
   (void)started;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   startOnce();
   TelDebugger->setDebugParameters(0, Password, false);
   TelDebugger->beginSession(InvalidSocket);
   if (size < 2)
      return 0;
   // An odd first byte logs in first; an even one makes the input its own password attempt.
   if (data[0] & 1)
   {
      std::string login = std::string(Password) + "\n";
      check(TelDebugger->receiveBytes(login.c_str(), U32(login.size())) && TelDebugger->isConnected());
   }
   // The second byte sets the chunk size, so lines also arrive split across reads.
   size_t chunk = size_t(data[1]) * 16 + 1;
   const char* bytes = reinterpret_cast<const char*>(data + 2);
   size -= 2;
   for (size_t at = 0; at < size && TelDebugger->getState() != TelnetDebugger::NotConnected; at += chunk)
   {
      size_t count = size - at < chunk ? size - at : chunk;
      bool stillConnected = TelDebugger->receiveBytes(bytes + at, U32(count));
      check(stillConnected == (TelDebugger->getState() != TelnetDebugger::NotConnected));
   }
   TelDebugger->disconnect();
   check(TelDebugger->getState() == TelnetDebugger::NotConnected && !TelDebugger->isPaused());
   Con::cls();
   return 0;
}
