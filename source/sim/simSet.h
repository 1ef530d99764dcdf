// SimSet, an ordered list of objects it does not own, and SimGroup, a set that owns its
// members (each object belongs to at most one group, which unregisters and destroys it); with
// the depth-first walk over nested sets.
#pragma once

#include "sim/simDictionary.h"
#include "sim/simObject.h"
#include "sim/simSetMembers.h"
#include "core/vector.h"
#include "platform/threads/mutex.h"

class SimSet : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(SimSet, SimObject);

   SimSet();
   ~SimSet() override;

   // ---- Virtual operations added to SimObject's ------------------------------------------
   // Moves object to just before target (to the end with no target); false when either is
   // not a member.
   virtual bool reOrder(SimObject* object, SimObject* target = nullptr);
   // Appends the object unless it is a member; a new member carries a delete notification.
   virtual void addObject(SimObject* object);
   virtual void removeObject(SimObject* object);
   // Makes the object the last member.
   virtual void pushObject(SimObject* object);
   // Removes the last member.
   virtual void popObject();

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   SimObject* findObject(const char* path) override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   bool writeObject(Stream* stream) override;
   bool readObject(Stream* stream) override;

   // Removes every member from the last to the first through removeObject.
   void clear();
   // The first member whose internal name is that interned name; with searchChildren, members
   // that are sets are searched (depth first) right after they are tested.
   SimObject* findObjectByInternalName(StringTableEntry internalName, bool searchChildren = false);

   U32 size() const { return mObjectList.size(); }
   bool empty() const { return mObjectList.empty(); }
   SimObject* at(U32 index) const { return mObjectList.at(index); }
   SimObject* first() const { return mObjectList.first(); }
   SimObject* last() const { return mObjectList.last(); }
   SimSetMembers::Iterator begin() const { return mObjectList.begin(); }
   SimSetMembers::Iterator end() const { return mObjectList.end(); }
   bool isMember(SimObject* object);

   // Calls the method on every member by position with the same arguments; members that the
   // calls remove are never visited.
   void callOnChildren(const char* method, S32 argc, const char** argv);
   // Sorts the members by a field's value, as text ignoring letter case or as numbers.
   void sort(StringTableEntry fieldName, bool descending, bool numeric);
   // Prints one line per member.
   void listObjects();

   Mutex* getMutex() { return &mMutex; }

   // A count of the changes to the members of every set or to their order: a walk over sets
   // that kept what it found may use it again while the count stays the same.
   static U32 getMembershipChanges() { return smMembershipChanges; }

protected:
   // Every change to a member list counts once (see getMembershipChanges).
   static void noteMembershipChange() { smMembershipChanges++; }
   // Sorts the member list by object id, ascending.
   void sortById();
   // Appends the object, or moves it to the end when moveToEnd is set; true when it was not a
   // member before.
   bool appendObject(SimObject* object, bool moveToEnd);
   // Takes the object out of the list, keeping the others' order; true when it was there.
   bool eraseObject(SimObject* object);

   SimSetMembers mObjectList;
   Mutex mMutex;

private:
   static U32 smMembershipChanges;
};

class SimGroup : public SimSet
{
public:
   DECLARE_CONSOLE_CLASS(SimGroup, SimSet);

   SimGroup() = default;
   // Destroys the members, highest id first.
   ~SimGroup() override;

   bool processArguments(S32 argc, const char** argv) override;
   void onRemove() override;
   SimObject* findObject(const char* path) override;
   // Takes the object out of its old group and makes it a member of this one.
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   // The named member of that interned name, or none.
   SimObject* findObjectByName(StringTableEntry name) { return mNameDictionary.find(name); }
   const SimNameDictionary& getNameDictionary() const { return mNameDictionary; }

private:
   friend class SimObject;
   SimNameDictionary mNameDictionary;
};

// The datablock group: a group that reports SimGroup's class representative.
class SimDataBlockGroup : public SimGroup
{
public:
   SimDataBlockGroup() = default;
};

// A depth-first walk over a set and every set nested in it: each set before its members.
class SimSetIterator
{
public:
   explicit SimSetIterator(SimSet* set);

   SimObject* operator*() const;
   SimObject* operator->() const { return **this; }
   SimSetIterator& operator++();

private:
   struct Position
   {
      SimSet* set;
      U32 index;
   };
   Vector<Position> mStack;
};
