// Tests of the packed line-break table: every pair reads back as it was added, by index, in
// order and by ip, across its checkpoints, with steps of every size either way.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "console/compiler/lineBreakTable.h"

namespace
{
struct PlainPair
{
   U32 line;
   U32 ip;
};

// The last pair whose ip is not above ip, by a binary search of plain pairs in ip order; -1
// before the first pair's ip or after the last's.
int plainFind(const std::vector<PlainPair>& pairs, U32 ip)
{
   if (pairs.empty() || ip < pairs.front().ip || ip > pairs.back().ip)
      return -1;
   size_t low = 0;
   size_t high = pairs.size();
   while (high - low > 1)
   {
      size_t middle = (low + high) / 2;
      if (pairs[middle].ip <= ip)
         low = middle;
      else
         high = middle;
   }
   return int(low);
}

void fill(LineBreakTable& table, const std::vector<PlainPair>& pairs)
{
   for (const PlainPair& pair : pairs)
      table.append(pair.line, pair.ip);
}

void expectSame(const LineBreakTable& table, const std::vector<PlainPair>& pairs)
{
   ASSERT_EQ(table.size(), pairs.size());
   for (U32 i = 0; i < pairs.size(); i++)
   {
      LineBreakTable::Pair pair = table.at(i);
      EXPECT_EQ(pair.line, pairs[i].line) << "pair " << i;
      EXPECT_EQ(pair.ip, pairs[i].ip) << "pair " << i;
   }
   U32 visited = 0;
   table.forEach([&](const LineBreakTable::Pair& pair) {
      EXPECT_EQ(pair.line, pairs[visited].line) << "pair " << visited;
      EXPECT_EQ(pair.ip, pairs[visited].ip) << "pair " << visited;
      visited++;
      return true;
   });
   EXPECT_EQ(visited, pairs.size());
}

// Pairs in ip order as a compilation makes them: ips a few words apart (some equal), lines
// mostly one on, sometimes back, sometimes far.
std::vector<PlainPair> statementPairs(U32 count, U32 seed)
{
   std::mt19937 random(seed);
   std::vector<PlainPair> pairs;
   U32 ip = random() % 5;
   U32 line = 1;
   for (U32 i = 0; i < count; i++)
   {
      pairs.push_back({line, ip});
      ip += random() % 4 == 0 ? 0 : 1 + random() % 40;
      switch (random() % 8)
      {
      case 0: line -= std::min(line, U32(random() % 50)); break;
      case 1: line += random() % 100000; break;
      default: line += 1; break;
      }
   }
   return pairs;
}
} // namespace

TEST(LineBreakTable, PairsReadBackByIndexInOrderAndByIp)
{
   for (U32 count : {1u, 2u, 31u, 32u, 33u, 64u, 65u, 1000u})
   {
      std::vector<PlainPair> pairs = statementPairs(count, count);
      LineBreakTable table;
      fill(table, pairs);
      table.shrinkToFit();
      expectSame(table, pairs);
      for (U32 ip = 0; ip <= pairs.back().ip + 2; ip++)
      {
         int expected = plainFind(pairs, ip);
         LineBreakTable::Pair found{};
         ASSERT_EQ(table.findByIp(ip, found), expected >= 0) << count << " pairs, ip " << ip;
         if (expected >= 0)
         {
            EXPECT_EQ(found.line, pairs[expected].line) << count << " pairs, ip " << ip;
            EXPECT_EQ(found.ip, pairs[expected].ip) << count << " pairs, ip " << ip;
         }
      }
   }
}

TEST(LineBreakTable, WholeWordsAndStepsOfEverySizeKeepTheirValues)
{
   // A file may give any line; its ips ascend but may jump by nearly the whole range.
   std::vector<PlainPair> pairs = {{0, 0},          {U32_MAX, 1},     {0, 2},         {0x80000000u, 0x7fffffffu},
                                   {0x7fffffffu, 0x80000000u}, {5, 0xfffffffeu}, {U32_MAX - 1, U32_MAX}};
   LineBreakTable table;
   fill(table, pairs);
   expectSame(table, pairs);
   LineBreakTable::Pair found{};
   ASSERT_TRUE(table.findByIp(0x80000001u, found));
   EXPECT_EQ(found.line, 0x7fffffffu);
   ASSERT_TRUE(table.findByIp(U32_MAX, found));
   EXPECT_EQ(found.line, U32_MAX - 1);
}

TEST(LineBreakTable, OpcodesComeFromTheLowByteOfEachPairsWord)
{
   std::vector<PlainPair> pairs = statementPairs(100, 7);
   std::vector<U32> code(pairs.back().ip + 1, 0);
   for (U32 ip = 0; ip < code.size(); ip++)
      code[ip] = 0x1200 + ip * 7;
   LineBreakTable table;
   fill(table, pairs);
   table.forEach([](const LineBreakTable::Pair& pair) {
      EXPECT_EQ(pair.opcode, 0u);
      return true;
   });
   table.setOpcodes(code.data());
   expectSame(table, pairs);
   for (U32 i = 0; i < pairs.size(); i++)
      EXPECT_EQ(table.at(i).opcode, code[pairs[i].ip] & 0xff) << "pair " << i;
   LineBreakTable::Pair found{};
   ASSERT_TRUE(table.findByIp(pairs[50].ip, found));
   EXPECT_EQ(found.opcode, code[pairs[50].ip] & 0xff);
}

TEST(LineBreakTable, AVisitStopsWhenItSaysSoAndATakenTableMovesWhole)
{
   std::vector<PlainPair> pairs = statementPairs(70, 3);
   LineBreakTable table;
   table.reserveBytes(16);
   fill(table, pairs);
   U32 visited = 0;
   table.forEach([&](const LineBreakTable::Pair&) { return ++visited < 40; });
   EXPECT_EQ(visited, 40u);

   LineBreakTable taken;
   taken.append(9, 9);
   taken.takeFrom(table);
   EXPECT_EQ(table.size(), 0u);
   LineBreakTable::Pair found{};
   EXPECT_FALSE(table.findByIp(pairs[0].ip, found));
   expectSame(taken, pairs);

   taken.clear();
   EXPECT_EQ(taken.size(), 0u);
   taken.shrinkToFit();
   taken.append(3, 4);
   expectSame(taken, {{3, 4}});
}
