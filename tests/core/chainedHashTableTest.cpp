// ChainedHashTable: growth steps and when they happen, the order of a chain across growth,
// insertion at a found link, removal, lazily made buckets, and entries named by index.
#include <gtest/gtest.h>

#include <vector>

#include "core/chainedHashTable.h"

namespace
{
struct Item
{
   U32 key;
   Item* next = nullptr;
};

U64 itemHash(const Item* item)
{
   return item->key;
}

// Entries kept in a vector, named by their index; index 0 ends chains.
struct Slot
{
   U32 key;
   U32 next;
};

struct IndexLinks
{
   using Handle = U32;
   static constexpr U32 None = 0;
   std::vector<Slot>* slots;
   U32& next(U32 id) const { return (*slots)[id].next; }
   U64 hashOf(U32 id) const { return (*slots)[id].key; }
};

using ItemTable = ChainedHashTable<PointerLinks<Item>>;
constexpr PointerLinks<Item> ItemLinks = {&Item::next, itemHash};

// Every entry in the table's own order: bucket by bucket, each chain from its head.
std::vector<Item*> walkOrder(const ItemTable& table)
{
   std::vector<Item*> order;
   table.forEach([&](Item* item) { order.push_back(item); });
   return order;
}

// The entries with that key, in chain order.
std::vector<Item*> withKey(const ItemTable& table, U32 key)
{
   std::vector<Item*> found;
   for (Item* item : walkOrder(table))
      if (item->key == key)
         found.push_back(item);
   return found;
}
} // namespace

TEST(ChainedHashTable, GrowsByItsRuleOnceTheLoadIsPassed)
{
   struct Case
   {
      HashGrowth growth;
      U32 initial;
      std::vector<U32> countsAfterEachInsert; // from the first insert on
   };
   const Case cases[] = {
      {{1, 2, 1}, 3, {3, 3, 3, 7, 7, 7, 7, 15}},
      {{1, 2, -1}, 3, {3, 3, 3, 5, 5, 9, 9, 9}},
      {{2, 4, -1}, 2, {2, 2, 2, 2, 7, 7, 7, 7}},
      {{0, 4, 0}, 2, {2, 2, 2, 2, 2, 2, 2, 2}},
   };
   for (const Case& test : cases)
   {
      ItemTable table(ItemLinks, test.initial, test.growth);
      std::vector<Item> items(test.countsAfterEachInsert.size());
      for (U32 i = 0; i < items.size(); i++)
      {
         items[i].key = i;
         table.insertFront(&items[i]);
         EXPECT_EQ(table.getBucketCount(), test.countsAfterEachInsert[i])
            << "growth {" << test.growth.maxLoad << ", " << test.growth.factor << ", " << test.growth.offset
            << "} after insert " << i + 1;
      }
      EXPECT_EQ(table.getEntryCount(), items.size());
      for (Item& item : items)
         EXPECT_EQ(table.find(item.key, [&](Item* walk) { return walk == &item; }), &item);
   }
}

TEST(ChainedHashTable, GrowthKeepsTheOrderOfEveryChain)
{
   ItemTable table(ItemLinks, 29, {1, 2, 1});
   std::vector<Item> items(236);
   // Keys repeat in fours, entered at the head: within a key the newest comes first.
   for (U32 i = 0; i < items.size(); i++)
   {
      items[i].key = i / 4;
      table.insertFront(&items[i]);
   }
   EXPECT_EQ(table.getBucketCount(), 239u);
   for (U32 key = 0; key < 59; key++)
   {
      std::vector<Item*> expected = {&items[key * 4 + 3], &items[key * 4 + 2], &items[key * 4 + 1], &items[key * 4]};
      EXPECT_EQ(withKey(table, key), expected) << "key " << key;
   }
}

TEST(ChainedHashTable, InsertAtAFoundLinkPlacesTheEntryThere)
{
   ItemTable table(ItemLinks, 7);
   Item a{3}, b{10}, c{17}, d{3};
   // At the chain's end: entries keep the order they came in.
   for (Item* item : {&a, &b, &c})
      table.insertAt(table.findLink(item->key, [](Item*) { return false; }), item);
   EXPECT_EQ(walkOrder(table), (std::vector<Item*>{&a, &b, &c}));
   // In front of the first entry with key 17.
   table.insertAt(table.findLink(d.key, [](Item* walk) { return walk->key == 17; }), &d);
   EXPECT_EQ(walkOrder(table), (std::vector<Item*>{&a, &b, &d, &c}));
   EXPECT_EQ(table.getEntryCount(), 4u);
}

TEST(ChainedHashTable, RemoveTakesOutOnlyEnteredEntries)
{
   ItemTable table(ItemLinks, 5);
   Item a{1}, b{6}, c{11}, stranger{6};
   for (Item* item : {&a, &b, &c})
      table.insertFront(item);
   EXPECT_TRUE(table.remove(&b));
   EXPECT_EQ(b.next, nullptr);
   EXPECT_FALSE(table.remove(&b));
   EXPECT_FALSE(table.remove(&stranger));
   EXPECT_EQ(walkOrder(table), (std::vector<Item*>{&c, &a}));
   EXPECT_EQ(table.getEntryCount(), 2u);
   EXPECT_EQ(table.find(6, [](Item* walk) { return walk->key == 6; }), nullptr);
}

TEST(ChainedHashTable, BucketsMadeOnFirstUseWhenAsked)
{
   ItemTable table(ItemLinks, 11, {}, false);
   EXPECT_EQ(table.getBucketCount(), 0u);
   EXPECT_EQ(table.find(4, [](Item*) { return true; }), nullptr);
   Item item{4};
   table.insertFront(&item);
   EXPECT_EQ(table.getBucketCount(), 11u);
   EXPECT_EQ(table.find(4, [](Item*) { return true; }), &item);
}

TEST(ChainedHashTable, EntriesNamedByIndexChainThroughTheirStorage)
{
   std::vector<Slot> slots = {{0, 0}};
   ChainedHashTable<IndexLinks> table({&slots}, 3, {1, 2, 1});
   for (U32 key : {5u, 8u, 5u, 2u, 9u})
   {
      slots.push_back({key, 0}); // may move every slot: links are indices, not addresses
      table.insertFront(U32(slots.size() - 1));
   }
   EXPECT_EQ(table.getBucketCount(), 7u);
   auto keyIs = [&](U32 key) { return [&slots, key](U32 id) { return slots[id].key == key; }; };
   EXPECT_EQ(table.find(5, keyIs(5)), 3u); // the later of the two fives
   EXPECT_TRUE(table.remove(3));
   EXPECT_EQ(table.find(5, keyIs(5)), 1u);
   EXPECT_EQ(table.find(9, keyIs(9)), 5u);
   EXPECT_EQ(table.find(4, keyIs(4)), 0u);
}
