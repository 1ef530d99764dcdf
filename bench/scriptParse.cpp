// Script parse throughput in MB/s: the engine's scanner and parser building the syntax tree
// of a generated script, beside "luac5.4 -p" (run as a process) on the same program written in
// Lua, generated to the same size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "console/compiler/compileSession.h"
#include "console/console.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"
#include "core/stringTable.h"

extern char** environ;

namespace
{
constexpr std::size_t TargetSize = 4 * 1024 * 1024;

// Appends numbered copies of a function template (with "%d" for the number) until the text
// reaches the target size.
std::string generate(const char* format)
{
   std::string text;
   char function[2048];
   for (int i = 0; text.size() < TargetSize; i++)
   {
      std::snprintf(function, sizeof(function), format, i, i, i, i);
      text += function;
   }
   return text;
}

// Game-like script code: loops, conditions, calls, fields, string joins and object creation.
const std::string& script()
{
   static const std::string text = generate(
      "function Bench::update%d(%%obj, %%dt)\n"
      "{\n"
      "   %%speed = %%obj.speed * %%dt + 0.5;\n"
      "   %%total = 0;\n"
      "   for (%%i = 0; %%i < %%obj.count; %%i++)\n"
      "   {\n"
      "      if (%%obj.items[%%i] $= \"gem\" && %%i %% 2 == 0)\n"
      "         %%total = %%total + getItemValue(%%obj, %%i) * 3;\n"
      "      else\n"
      "         %%name = \"item\" @ %%i SPC %%obj.getName();\n"
      "   }\n"
      "   %%obj.position = %%obj.position + %%speed;\n"
      "   %%marker = new ScriptObject(Marker%d) { kind = \"bench\"; weight = %d; };\n"
      "   while (%%total > 100) %%total = %%total / 2 - 1;\n"
      "   return %%total + %d;\n"
      "}\n");
   return text;
}

// The same program in Lua.
const std::string& luaSource()
{
   static const std::string text = generate(
      "function Bench.update%d(obj, dt)\n"
      "   local speed = obj.speed * dt + 0.5\n"
      "   local total = 0\n"
      "   local name\n"
      "   for i = 0, obj.count - 1 do\n"
      "      if obj.items[i] == \"gem\" and i %% 2 == 0 then\n"
      "         total = total + getItemValue(obj, i) * 3\n"
      "      else\n"
      "         name = \"item\" .. i .. \" \" .. obj:getName()\n"
      "      end\n"
      "   end\n"
      "   obj.position = obj.position + speed\n"
      "   local marker = ScriptObject(\"Marker%d\", { kind = \"bench\", weight = %d })\n"
      "   while total > 100 do total = total / 2 - 1 end\n"
      "   return total + %d\n"
      "end\n");
   return text;
}

void startEngine()
{
   static bool started = false;
   if (started)
      return;
   started = true;
   StringTable::create();
   Con::init();
}

void ScriptParse(benchmark::State& state)
{
   startEngine();
   const std::string& text = script();
   for (auto _ : state)
   {
      S32 result;
      {
         CompileSession session;
         Scanner::setScanBuffer(text.c_str(), "bench.cs");
         Scanner::restart();
         result = Parser::parse();
      }
      if (result != Parser::Success)
      {
         state.SkipWithError("the generated script does not parse");
         break;
      }
   }
   state.SetBytesProcessed(S64(state.iterations()) * S64(text.size()));
   state.counters["bytes"] = double(text.size());
}

// Runs "luac5.4 -p" on the file and returns its exit status, or -1 when it could not run.
int runLuac(const std::string& path)
{
   const char* argv[] = {"luac5.4", "-p", path.c_str(), nullptr};
   pid_t pid;
   if (posix_spawnp(&pid, "luac5.4", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      return -1;
   int status = 0;
   if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
      return -1;
   return WEXITSTATUS(status);
}

void LuacParse(benchmark::State& state)
{
   const std::string& text = luaSource();
   std::string path = "/tmp/scriptParseBench-" + std::to_string(getpid()) + ".lua";
   std::ofstream(path, std::ios::binary) << text;
   for (auto _ : state)
      if (runLuac(path) != 0)
      {
         state.SkipWithError("luac5.4 -p failed (is lua5.4 installed?)");
         break;
      }
   std::remove(path.c_str());
   state.SetBytesProcessed(S64(state.iterations()) * S64(text.size()));
   state.counters["bytes"] = double(text.size());
}
} // namespace

BENCHMARK(ScriptParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LuacParse)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
