// Counts the fused instructions over a corpus of real scripts (the example game, the script
// tests and the script benchmarks): a fused form is kept only where it pays across programs, so
// each family of forms (one mechanism's forms, such as a comparison and its jump for every
// operator) must occur in several of the corpus's files. The counts are printed, a line per form
// and per family. Each fused instruction found is checked against its form's layout in the list.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/interpreter/fusion.h"
#include "console/interpreter/interpreterTestSupport.h"
#include "core/stringTable.h"

namespace
{
namespace fs = std::filesystem;

// The fewest files of the corpus a kept fused form must occur in.
constexpr size_t MostNarrowUse = 3;
// The fewest of those outside the benchmarks.
constexpr size_t MostNarrowOtherUse = 2;

// Every script of the corpus, by its path under the repository.
std::vector<fs::path> corpusFiles()
{
   fs::path root = fs::path(QUORREL_TEST_DATA) / ".." / "..";
   std::vector<fs::path> files;
   for (const char* folder : {"example", "tests/scripts", "bench/script"})
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder))
         if (entry.is_regular_file() && entry.path().extension() == ".cs")
            files.push_back(entry.path());
   std::sort(files.begin(), files.end());
   return files;
}

std::string readFile(const fs::path& path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream text;
   text << in.rdbuf();
   return text.str();
}

// Checks that the compiled instructions at ip are those the fused form's list entry names, each
// where the list says it lies (a selection of an element to create is laid out as one to read).
void expectLaidOutAsListed(const CodeBlock& block, U32 ip, U32 form, const fs::path& path)
{
   const Interpreter::FusedLayout& layout = Interpreter::fusedLayout(form);
   for (U32 i = 0; i < layout.count; i++)
   {
      U32 at = ip + Interpreter::fusedWordAt(form, i);
      ASSERT_LT(at, block.codeSize) << Interpreter::fusedOpcodeName(form) << " in " << path;
      U32 actual = Interpreter::originalOpcode(block.code[at]);
      if (actual == Compiler::OpSetCurVarArrayCreate)
         actual = Compiler::OpSetCurVarArray;
      EXPECT_EQ(actual, layout.opcodes[i])
         << Interpreter::fusedOpcodeName(form) << " instruction " << i << " at " << ip << " in " << path;
   }
}

struct FormUse
{
   size_t files = 0;
   size_t places = 0;
   // Files outside the benchmarks, whose programs were written for their own ends.
   size_t otherFiles = 0;
};

bool isBenchmark(const fs::path& path)
{
   return path.parent_path().filename() == "script" && path.parent_path().parent_path().filename() == "bench";
}
} // namespace

class FusionCorpus : public InterpreterTest
{
};

TEST_F(FusionCorpus, EveryFamilyOfFusedFormsOccursAcrossTheCorpus)
{
   std::vector<fs::path> files = corpusFiles();
   ASSERT_GT(files.size(), 20u);
   std::map<U32, FormUse> uses;
   std::map<U32, FormUse> families;
   size_t compiled = 0;
   for (const fs::path& path : files)
   {
      CodeBlock* block = new CodeBlock;
      std::string text = readFile(path);
      if (block->compileInMemory(StringTable::insert(path.string().c_str(), true), text.c_str()) && block->code)
      {
         compiled++;
         std::map<U32, size_t> inFile, familiesInFile;
         Interpreter::forEachInstruction(block->code, block->codeSize, [&](U32 ip, U32) {
            if (U32 form = Interpreter::fusedForm(block->code[ip]))
            {
               inFile[form]++;
               familiesInFile[Interpreter::fusedFamily(form)]++;
               expectLaidOutAsListed(*block, ip, form, path);
            }
         });
         for (auto [counts, total] : {std::pair{&inFile, &uses}, std::pair{&familiesInFile, &families}})
            for (const auto& [key, places] : *counts)
            {
               (*total)[key].files++;
               (*total)[key].places += places;
               (*total)[key].otherFiles += !isBenchmark(path);
            }
      }
      delete block;
   }
   EXPECT_GT(compiled, files.size() / 2);

   std::printf("%-36s %6s %7s %6s   (of %zu files)\n", "fused form", "files", "places", "others", compiled);
   for (U32 form = Interpreter::OpFusedBegin + 1; form < Interpreter::OpFusedEnd; form++)
   {
      // An element selection before its first run stands for the form it takes then.
      if (form == Interpreter::OpSelectElementFirstRun)
         continue;
      const FormUse& use = uses[form];
      std::printf("%-36s %6zu %7zu %6zu\n", Interpreter::fusedOpcodeName(form), use.files, use.places, use.otherFiles);
   }
   std::printf("\n%-36s %6s %7s %6s\n", "family", "files", "places", "others");
   for (U32 family = 0; family < Interpreter::FusedFamilyCount; family++)
   {
      const char* name = Interpreter::fusedFamilyName(Interpreter::FusedFamily(family));
      const FormUse& use = families[family];
      std::printf("%-36s %6zu %7zu %6zu\n", name, use.files, use.places, use.otherFiles);
      EXPECT_GE(use.files, MostNarrowUse) << name << " pays in too few programs";
      EXPECT_GE(use.otherFiles, MostNarrowOtherUse) << name << " pays in too few programs beside the benchmarks";
   }
}
