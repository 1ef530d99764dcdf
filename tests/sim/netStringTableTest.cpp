// The table of tagged strings: ids, reference counts and reuse.
#include <gtest/gtest.h>

#include "core/stringTable.h"
#include "sim/netStringTable.h"

namespace
{
// Checks that equal texts share one id with a growing reference count, and that an id can be
// handed out again once its last reference is gone. SetUp makes the general string table only if
// there is none yet, but always destroys and recreates the tagged table, so each test starts from
// an empty one and can rely on exact ids.
class NetStringTableTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (!StringTable::isCreated())
         StringTable::create();
      NetStringTable::destroy();
      NetStringTable::create();
   }
   void TearDown() override { NetStringTable::destroy(); }
};
} // namespace

TEST_F(NetStringTableTest, EqualTextsShareAnEntry)
{
   U32 first = NetStringTable::intern("Hello");
   EXPECT_GE(first, 1u);
   EXPECT_EQ(NetStringTable::intern("Hello"), first);
   EXPECT_EQ(NetStringTable::get()->getRefCount(first), 2u);
   // Compared with case.
   U32 other = NetStringTable::intern("hello");
   EXPECT_NE(other, first);
   EXPECT_STREQ(NetStringTable::get()->lookupString(first), "Hello");
   EXPECT_STREQ(NetStringTable::get()->lookupString(other), "hello");
   EXPECT_EQ(NetStringTable::get()->lookupString(0), nullptr);
   EXPECT_EQ(NetStringTable::get()->lookupString(999), nullptr);
}

TEST_F(NetStringTableTest, RemovedEntriesFreeTheirIds)
{
   NetStringTable* table = NetStringTable::get();
   U32 a = table->addString("a");
   U32 b = table->addString("b");
   table->incStringRef(a);
   // addString gave one reference and incStringRef a second, so this first removal must leave the
   // entry in place and only the next one frees it.
   table->removeString(a);
   EXPECT_STREQ(table->lookupString(a), "a");
   table->removeString(a);
   EXPECT_EQ(table->lookupString(a), nullptr);
   EXPECT_STREQ(table->lookupString(b), "b");
   // The freed id is given out again, and the text is found anew.
   EXPECT_EQ(table->addString("c"), a);
   EXPECT_EQ(table->addString("b"), b);
   EXPECT_EQ(table->getRefCount(b), 2u);
   // Removing an id that was never given out must simply return.
   table->removeString(12345);
}

TEST_F(NetStringTableTest, ManyTextsKeepDistinctIds)
{
   NetStringTable* table = NetStringTable::get();
   // Ids count up from 1 in a fresh table: "text 0" gets 1 and "text 4999" gets 5000.
   for (U32 i = 0; i < 5000; i++)
      EXPECT_EQ(table->addString(("text " + std::to_string(i)).c_str()), i + 1);
   for (U32 i = 0; i < 5000; i += 499)
      EXPECT_EQ(table->lookupString(i + 1), "text " + std::to_string(i));
}
