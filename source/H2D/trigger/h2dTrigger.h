// h2dTrigger: a scene object that reports the objects touching its collision area. Contacts
// with it get no physical response; each tick it compares the objects it touched with those of
// the tick before and calls "onEnter", "onStay" and "onLeave" on itself, each switchable.
#pragma once

#include "H2D/scene/h2dSceneObject.h"
#include "core/chainedHashTable.h"
#include "core/vector.h"

// The objects touched during one tick, found by id and visited in hash order.
class h2dTriggerContactSet
{
public:
   h2dTriggerContactSet();
   h2dTriggerContactSet(const h2dTriggerContactSet&) = delete;
   h2dTriggerContactSet& operator=(const h2dTriggerContactSet&) = delete;

   // An id already held is not entered again.
   void insert(U32 objectId);
   bool contains(U32 objectId) const;
   bool isEmpty() const { return mEntries.empty(); }
   void clear();
   // Appends every id, bucket by bucket, each chain in order.
   void appendIds(Vector<U32>& ids) const;

private:
   struct Entry
   {
      U32 objectId;
      U32 next; // handle of the next entry in the chain: index + 1, 0 ends it
   };
   struct EntryLinks
   {
      using Handle = U32;
      static constexpr U32 None = 0;
      Vector<Entry>* entries;
      U32& next(U32 handle) const { return (*entries)[handle - 1].next; }
      U64 hashOf(U32 handle) const { return (*entries)[handle - 1].objectId; }
   };

   Vector<Entry> mEntries;
   ChainedHashTable<EntryLinks> mTable;
};

class h2dTrigger : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dTrigger, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   h2dTrigger();

   bool onAdd() override;
   void copyTo(SimObject* object) override;
   void onCollision(h2dCollisionStatus& status) override;
   void preIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   void postIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;

   void setEnterCallback(bool on) { mEnterCallback = on; }
   void setStayCallback(bool on) { mStayCallback = on; }
   void setLeaveCallback(bool on) { mLeaveCallback = on; }
   bool getEnterCallback() const { return mEnterCallback; }
   bool getStayCallback() const { return mStayCallback; }
   bool getLeaveCallback() const { return mLeaveCallback; }

private:
   static bool setEnterCallbackField(ConsoleObject* object, const char* data);
   static bool setStayCallbackField(ConsoleObject* object, const char* data);
   static bool setLeaveCallbackField(ConsoleObject* object, const char* data);
   static const char* getEnterCallbackField(ConsoleObject* object, const char* data);
   static const char* getStayCallbackField(ConsoleObject* object, const char* data);
   static const char* getLeaveCallbackField(ConsoleObject* object, const char* data);

   h2dTriggerContactSet& currentContacts() { return mContacts[mCurrentSet]; }
   h2dTriggerContactSet& previousContacts() { return mContacts[1 - mCurrentSet]; }
   // Sorts this tick's contacts against the last tick's into the three lists and reports them.
   void checkCollisions();
   // Calls the callback once per listed id, in list order; false when a callback deleted the
   // trigger, which ends its reports.
   bool reportContacts(const char* callback, const Vector<U32>& ids);

   bool mEnterCallback = true;
   bool mStayCallback = false;
   bool mLeaveCallback = true;
   h2dTriggerContactSet mContacts[2];
   Vector<U32> mEnterList;
   Vector<U32> mStayList;
   Vector<U32> mLeaveList;
   S32 mCurrentSet = 0;
   // Storage the three callback fields name; their own get and set go to the flags.
   bool mCallbackFieldStorage = false;
};
