// Tests of the scene graph's event list: due order with posting order at equal times, the
// events a running loop may take, look-ups and the elapsed fraction.
#include "H2D/scene/h2dSceneEventList.h"

#include "sim/simEvents.h"
#include "support/engineStart.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A concrete event whose process does nothing, since these tests look at order and lookup and call
// no process themselves. An event belongs to the list once posted and to the caller once taken
// out, which is why the tests delete what they take.
class NamedEvent : public SimEvent
{
public:
   void process(SimObject*) override {}
};

// The ids in the order takeDue hands them out up to nowMs.
std::vector<U32> dueOrder(h2dSceneEventList& list, U32 nowMs)
{
   std::vector<U32> ids;
   // The limit is read afresh as the newest id on each call, so it holds nothing back and nowMs
   // alone decides. A null result ends the loop.
   while (SimEvent* event = list.takeDue(nowMs, list.getLastId()))
   {
      ids.push_back(event->sequenceCount);
      delete event;
   }
   return ids;
}
} // namespace

TEST(SceneEventList, DueOrderKeepsPostingOrderAtEqualTimes)
{
   h2dSceneEventList list;
   // (now, delay) of each post; ids are 1, 2, 3 ... in posting order.
   const U32 posts[][2] = {{0, 64}, {0, 32}, {32, 32}, {0, 64}, {10, 0}};
   for (const auto& post : posts)
      list.post(nullptr, new NamedEvent, post[0], post[1]);
   // Due time is now plus delay, so ids 1 to 5 fall due at 64, 32, 64, 64 and 10. Nothing is due
   // at 9.
   EXPECT_EQ(dueOrder(list, 9), std::vector<U32>({}));
   // An event due exactly at nowMs is taken: 5 at 10, then 2 at 32.
   EXPECT_EQ(dueOrder(list, 32), std::vector<U32>({5, 2}));
   // Id 3 was posted at 32 with delay 32, yet it ties with 1 and 4 at 64, so the posting order
   // decides.
   EXPECT_EQ(dueOrder(list, 64), std::vector<U32>({1, 3, 4}));
   EXPECT_TRUE(list.empty());
}

TEST(SceneEventList, EventsPostedAfterTheLimitWaitEvenWhenDue)
{
   h2dSceneEventList list;
   list.post(nullptr, new NamedEvent, 0, 0);
   // The limit is 1 here. The next post gets id 2 with the same due time, so the id is all that
   // keeps it back.
   const U32 limit = list.getLastId();
   list.post(nullptr, new NamedEvent, 0, 0);
   SimEvent* first = list.takeDue(0, limit);
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->sequenceCount, 1u);
   delete first;
   EXPECT_EQ(list.takeDue(0, limit), nullptr);
   EXPECT_NE(list.find(2), nullptr);
}

TEST(SceneEventList, TakeFindAndClear)
{
   h2dSceneEventList list;
   // No object lives at these addresses. They serve as keys to compare, so the list must not
   // dereference them.
   SimObject* a = reinterpret_cast<SimObject*>(0x10);
   SimObject* b = reinterpret_cast<SimObject*>(0x20);
   list.post(a, new NamedEvent, 0, 30);
   list.post(b, new NamedEvent, 0, 10);
   list.post(a, new NamedEvent, 0, 20);

   // Object a has id 1 due at 30 and id 3 due at 20, so the later post comes out first.
   SimEvent* firstOfA = list.takeFirstFor(a);
   ASSERT_NE(firstOfA, nullptr);
   EXPECT_EQ(firstOfA->sequenceCount, 3u) << "the earliest due event of the object";
   delete firstOfA;
   EXPECT_EQ(list.find(3), nullptr);
   EXPECT_EQ(list.take(99), nullptr);
   // Taking by id ignores the due time and hands the event over, hence the delete.
   delete list.take(2);
   EXPECT_EQ(list.find(2), nullptr);
   EXPECT_NE(list.find(1), nullptr);

   // Id 1 is still waiting here, so the list is cleared while it holds an event.
   list.clear();
   EXPECT_TRUE(list.empty());
   EXPECT_EQ(list.post(nullptr, new NamedEvent, 0, 0), 1u) << "ids start again from 1";
}

TEST(SceneEventList, StatusIsTheElapsedFraction)
{
   h2dSceneEventList list;
   list.post(nullptr, new NamedEvent, 100, 200);
   list.post(nullptr, new NamedEvent, 100, 0);
   EXPECT_FLOAT_EQ(h2dSceneEventList::getStatus(list.find(1), 100), 0.0f);
   // Posted at 100 and due at 300: (200 - 100) / 200 = 0.5. Id 2 has a delay of zero, where this
   // division has no answer, so 1 is expected.
   EXPECT_FLOAT_EQ(h2dSceneEventList::getStatus(list.find(1), 200), 0.5f);
   EXPECT_FLOAT_EQ(h2dSceneEventList::getStatus(list.find(2), 100), 1.0f) << "due when posted";
}

TEST(SceneEventList, ProgressIdsInDueOrder)
{
   EngineStart::startConsole();
   h2dSceneEventList list;
   list.post(nullptr, new NamedEvent, 0, 50);
   list.post(nullptr, new NamedEvent, 0, 10);
   list.post(nullptr, new NamedEvent, 0, 30);
   list.find(1)->setProgress(StringTable::insert("fade"), nullptr, nullptr);
   list.find(2)->setProgress(StringTable::insert("fade"), nullptr, nullptr);
   Vector<U32> ids;
   list.collectProgressIds(ids);
   // Id 3, due at 30 between the two others, has no progress set and is left out. The rest come by
   // due time, 10 before 50.
   ASSERT_EQ(ids.size(), 2u);
   EXPECT_EQ(ids[0], 2u);
   EXPECT_EQ(ids[1], 1u);
}
