// The order the event queue runs its events in, against a model of it: every event runs at its
// due time, events due at the same time in the order they were posted, through any mix of posts
// behind the last event and before it, cancels (of the last event too), deleted objects, events
// posted while others run, and the queue running empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sim/simEvents.h"
#include "sim/simSet.h"
#include "support/objectModel.h"
#include "support/simStart.h"

namespace
{
// An event that notes its number when it runs and then does its follow-up, if it has one.
class NumberedEvent : public SimEvent
{
public:
   NumberedEvent(U32 number, std::vector<U32>& ran, std::function<void()> then)
      : mNumber(number), mRan(ran), mThen(std::move(then))
   {
   }
   void process(SimObject*) override
   {
      mRan.push_back(mNumber);
      if (mThen)
         mThen();
   }

private:
   U32 mNumber;
   std::vector<U32>& mRan;
   std::function<void()> mThen;
};

// What the queue should hold: each pending event's due time, number, id and object.
struct ModelEvent
{
   U32 time;
   U32 number;
   U32 id;
   SimObject* object;
};

class EventOrder : public ::testing::Test
{
protected:
   // Posts event `number` for the object at the time, in the queue and in the model (behind
   // every pending event due no later).
   void post(SimObject* object, U32 time, std::function<void()> then = nullptr)
   {
      U32 number = mNextNumber++;
      U32 id = Sim::postEvent(object, new NumberedEvent(number, mRan, std::move(then)), time);
      ASSERT_NE(id, 0u);
      auto place = std::find_if(mModel.begin(), mModel.end(), [time](const ModelEvent& e) { return e.time > time; });
      mModel.insert(place, {time, number, id, object});
   }

   void cancelAt(std::size_t index)
   {
      Sim::cancelEvent(mModel[index].id);
      mModel.erase(mModel.begin() + std::ptrdiff_t(index));
   }

   void deleteObject(SimObject* object)
   {
      object->deleteObject();
      mModel.erase(std::remove_if(mModel.begin(), mModel.end(), [object](const ModelEvent& e) { return e.object == object; }),
                   mModel.end());
   }

   // Advances the queue, then takes the model's events due by then in its order. Follow-ups
   // posted while the queue ran went into the model behind every event due no later, as into
   // the queue, so they take the same place among the events still to run.
   void advance(U32 delta)
   {
      U32 target = Sim::getCurrentTime() + delta;
      Sim::advanceToTime(target);
      while (!mModel.empty() && mModel.front().time <= target)
      {
         mExpected.push_back(mModel.front().number);
         mModel.erase(mModel.begin());
      }
      ASSERT_EQ(mRan, mExpected);
      for (const ModelEvent& e : mModel)
         ASSERT_TRUE(Sim::isEventPending(e.id));
   }

   SimStarted mSim;
   ObjectModel::Objects mObjects;
   std::vector<U32> mRan;
   std::vector<U32> mExpected;
   std::vector<ModelEvent> mModel;
   U32 mNextNumber = 0;
};
} // namespace

TEST_F(EventOrder, BehindTheLastBeforeItAndAfterItIsCancelled)
{
   SimObject* root = Sim::getRootGroup();
   post(root, 10);
   post(root, 20);
   post(root, 15); // before the last event
   post(root, 20); // behind the last, at its time
   cancelAt(3);    // the last event goes
   post(root, 20); // behind what is now last
   post(root, 5);  // before everything
   cancelAt(0);
   cancelAt(mModel.size() - 1);
   post(root, 30);
   advance(40);
   EXPECT_EQ(mRan, (std::vector<U32>{0, 2, 1, 6}));

   // The queue ran empty: the next event is first and last.
   post(root, 45);
   post(root, 41);
   advance(10);
   EXPECT_EQ(mRan, (std::vector<U32>{0, 2, 1, 6, 8, 7}));
}

TEST_F(EventOrder, TheLastEventsOfADeletedObjectGo)
{
   SimObject* root = Sim::getRootGroup();
   SimObject* object = mObjects.add(new SimObject);
   post(root, 5);
   post(object, 8);
   post(object, 9);
   deleteObject(object);
   post(root, 7);
   post(root, 6);
   advance(10);
   EXPECT_EQ(mRan, (std::vector<U32>{0, 4, 3}));
}

TEST_F(EventOrder, EventsPostedWhileTheQueueRunsTakeTheirPlace)
{
   SimObject* root = Sim::getRootGroup();
   // A running event posts one at its own time, one before a pending event and one behind it.
   post(root, 10, [this, root] {
      post(root, 10);
      post(root, 12);
      post(root, 16);
   });
   post(root, 14);
   advance(20);
   EXPECT_EQ(mRan, (std::vector<U32>{0, 2, 3, 1, 4}));
}

TEST_F(EventOrder, AnyMixOfPostsCancelsDeletionsAndAdvancesRunsAsTheModel)
{
   std::mt19937 random(1234);
   std::vector<SimObject*> objects;
   for (int i = 0; i < 4; i++)
      objects.push_back(mObjects.add(new SimObject));
   auto pick = [&random](U32 count) { return U32(random() % count); };
   auto target = [&]() -> SimObject* { return objects.empty() || pick(3) == 0 ? Sim::getRootGroup() : objects[pick(U32(objects.size()))]; };

   for (int step = 0; step < 4000; step++)
   {
      U32 choice = pick(20);
      U32 now = Sim::getCurrentTime();
      if (choice < 10)
         post(target(), now + pick(6));
      else if (choice < 12)
      {
         // A follow-up posting again, at its own time or later (as a timer rescheduling itself).
         U32 delay = pick(3);
         SimObject* object = target();
         // An event of a deleted object is cancelled with it, so its follow-up never runs.
         post(object, now + pick(4), [this, object, delay] { post(object, Sim::getCurrentTime() + delay); });
      }
      else if (choice < 15 && !mModel.empty())
         cancelAt(pick(2) ? mModel.size() - 1 : pick(U32(mModel.size())));
      else if (choice == 15 && !objects.empty() && pick(8) == 0)
      {
         U32 index = pick(U32(objects.size()));
         deleteObject(objects[index]);
         objects.erase(objects.begin() + index);
      }
      else
         advance(pick(3));
      if (HasFatalFailure())
         return;
   }
   advance(100);
   EXPECT_TRUE(mModel.empty());
}
