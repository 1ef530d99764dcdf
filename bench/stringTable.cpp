// String table insert and lookup at 10^3 to 10^6 names, beside std::unordered_set<std::string>
// with an ASCII case-folding hash and equality on the same names.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/stringTable.h"

namespace
{
// Distinct identifiers of the kind scripts intern (object, field and function names), in
// mixed letter case, the same for every benchmark of a size.
const std::vector<std::string>& names(std::size_t count)
{
   // The outer vector is never resized, so a reference returned for one size stays valid while
   // other sizes are built.
   static std::vector<std::vector<std::string>> cache(8);
   std::size_t slot = 0;
   // Each division by ten moves one slot up: 1000 gives slot 0, 10000 slot 1 and 1000000 slot 3.
   // Sizes that are not powers of ten can share a slot (2000 also gives 1), and then each call for
   // the other size rebuilds the list.
   for (std::size_t n = count; n > 1000; n /= 10)
      slot++;
   std::vector<std::string>& list = cache[slot];
   if (list.size() != count)
   {
      static const char* const kStems[] = {"player", "Enemy", "spawnPoint", "onCollision", "setPosition",
                                           "$pref::Video::", "GuiControl", "tileLayer", "sceneObject"};
      // Seeded afresh for each list, so a longer list begins with the same names as a shorter one.
      std::mt19937 random(12345);
      list.clear();
      list.reserve(count);
      for (std::size_t i = 0; i < count; i++)
      {
         // The running number keeps the names distinct even when case is ignored, since no stem
         // ends in a digit.
         std::string name = kStems[random() % std::size(kStems)] + std::to_string(i);
         for (char& c : name)
            if (random() % 4 == 0 && c >= 'a' && c <= 'z')
               c = char(c - 32);
         list.push_back(std::move(name));
      }
   }
   return list;
}

inline unsigned char fold(unsigned char c)
{
   // Bytes outside A to Z pass unchanged, including those above 127; 'Q' (81) becomes 'q' (113).
   return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// FNV-1a over the ASCII-folded bytes.
struct FoldedHash
{
   std::size_t operator()(const std::string& text) const
   {
      // Names that FoldedEqual treats as equal must hash alike, so both go through fold(). The
      // constants are the 64-bit ones and need a 64-bit size_t.
      std::size_t h = 14695981039346656037ull;
      for (unsigned char c : text)
         h = (h ^ fold(c)) * 1099511628211ull;
      return h;
   }
};

struct FoldedEqual
{
   bool operator()(const std::string& a, const std::string& b) const
   {
      if (a.size() != b.size())
         return false;
      for (std::size_t i = 0; i < a.size(); i++)
         if (fold(a[i]) != fold(b[i]))
            return false;
      return true;
   }
};

typedef std::unordered_set<std::string, FoldedHash, FoldedEqual> FoldedSet;

void StringTableInsert(benchmark::State& state)
{
   const std::vector<std::string>& list = names(std::size_t(state.range(0)));
   for (auto _ : state)
   {
      // Creating and destroying the table is inside the timed loop, so each iteration fills an
      // empty table and its set-up and release count towards the time.
      StringTable::create();
      for (const std::string& name : list)
         benchmark::DoNotOptimize(StringTable::insert(name.c_str()));
      StringTable::destroy();
   }
   state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedSetInsert(benchmark::State& state)
{
   const std::vector<std::string>& list = names(std::size_t(state.range(0)));
   for (auto _ : state)
   {
      // Built and destroyed in each iteration like the string table, with no reserve, so growth
      // and rehashing are timed too.
      FoldedSet set;
      for (const std::string& name : list)
         benchmark::DoNotOptimize(set.insert(name));
   }
   state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StringTableLookup(benchmark::State& state)
{
   const std::vector<std::string>& list = names(std::size_t(state.range(0)));
   // Filled before the timed loop, so the loop measures look-ups alone, and each name looked up is
   // present.
   StringTable::create();
   for (const std::string& name : list)
      StringTable::insert(name.c_str());
   for (auto _ : state)
      for (const std::string& name : list)
         benchmark::DoNotOptimize(StringTable::lookup(name.c_str()));
   StringTable::destroy();
   state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedSetLookup(benchmark::State& state)
{
   const std::vector<std::string>& list = names(std::size_t(state.range(0)));
   FoldedSet set(list.begin(), list.end());
   for (auto _ : state)
      for (const std::string& name : list)
         benchmark::DoNotOptimize(set.find(name));
   state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

// The range yields 1000, 10000, 100000 and 1000000, and each of these has its own slot in names().
BENCHMARK(StringTableInsert)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnorderedSetInsert)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StringTableLookup)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnorderedSetLookup)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
