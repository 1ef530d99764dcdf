// The trigger's contact sets, its tick (contacts gathered through onCollision, compared and
// reported after integration), its callback fields and its script methods.
#include "H2D/trigger/h2dTrigger.h"

#include "H2D/physics/h2dCollisionStatus.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObjectDatablock.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/hashTable.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

IMPLEMENT_CONSOLE_CLASS(h2dTrigger);

// ---- Contact set --------------------------------------------------------------------------------

h2dTriggerContactSet::h2dTriggerContactSet()
   : mTable(EntryLinks{&mEntries}, nextPrimeSize(0), HashGrowth{1, 2, 1})
{
}

// Several contacts with one object in the same tick leave a single entry, which is what limits the
// callbacks to one per object.
void h2dTriggerContactSet::insert(U32 objectId)
{
   if (contains(objectId))
      return;
   // The entry must be in the vector before the table sees its handle, because the table hashes a
   // handle by reading the entry behind it. Handles are index + 1: the first entry has index 0 and
   // the new size 1 is its handle. Being positions and not pointers, they stay valid when the
   // vector grows.
   mEntries.push_back(Entry{objectId, 0});
   mTable.insertFront(mEntries.size());
}

bool h2dTriggerContactSet::contains(U32 objectId) const
{
   // The id serves as its own hash, matching EntryLinks::hashOf. The comparison is still needed
   // because different ids can share a bucket.
   return mTable.find(objectId, [&](U32 handle) { return mEntries[handle - 1].objectId == objectId; }) !=
          EntryLinks::None;
}

void h2dTriggerContactSet::clear()
{
   // Table and entries are emptied together; a handle left in the table would index past the end
   // of the vector.
   mTable.clear();
   mEntries.clear();
}

void h2dTriggerContactSet::appendIds(Vector<U32>& ids) const
{
   // The ids come out in the table's order, not in the order of contact, and the callbacks later
   // follow that order.
   mTable.forEach([&](U32 handle) { ids.push_back(mEntries[handle - 1].objectId); });
}

// ---- Trigger ----------------------------------------------------------------------------------

h2dTrigger::h2dTrigger()
{
   // The default datablock learns the trigger's callback switches, so that datablocks compared
   // with it configure triggers by their differences too.
   if (h2dSceneObjectDatablock* defaults = h2dSceneObjectDatablock::getDefault())
   {
      // These texts repeat the initial values of the three flags in the class, so a changed
      // default has to be changed in both places.
      defaults->setDataField(StringTable::insert("EnterCallback"), nullptr, "1");
      defaults->setDataField(StringTable::insert("StayCallback"), nullptr, "0");
      defaults->setDataField(StringTable::insert("LeaveCallback"), nullptr, "1");
   }
}

void h2dTrigger::declareFields()
{
   addProtectedField("EnterCallback", TypeBool, FieldOffset(mCallbackFieldStorage, h2dTrigger),
                     &h2dTrigger::setEnterCallbackField, &h2dTrigger::getEnterCallbackField);
   addProtectedField("StayCallback", TypeBool, FieldOffset(mCallbackFieldStorage, h2dTrigger),
                     &h2dTrigger::setStayCallbackField, &h2dTrigger::getStayCallbackField);
   addProtectedField("LeaveCallback", TypeBool, FieldOffset(mCallbackFieldStorage, h2dTrigger),
                     &h2dTrigger::setLeaveCallbackField, &h2dTrigger::getLeaveCallbackField);
   Parent::declareFields();
}

namespace
{
// Returns literals, so the field getters can hand the pointer to the console without a buffer of
// their own.
const char* boolText(bool value)
{
   return value ? "1" : "0";
}
} // namespace

bool h2dTrigger::setEnterCallbackField(ConsoleObject* object, const char* data)
{
   // The flag is set here, and returning false tells the console not to write the value into the
   // field's shared storage as well.
   static_cast<h2dTrigger*>(object)->setEnterCallback(strToBool(data));
   return false;
}

bool h2dTrigger::setStayCallbackField(ConsoleObject* object, const char* data)
{
   static_cast<h2dTrigger*>(object)->setStayCallback(strToBool(data));
   return false;
}

bool h2dTrigger::setLeaveCallbackField(ConsoleObject* object, const char* data)
{
   static_cast<h2dTrigger*>(object)->setLeaveCallback(strToBool(data));
   return false;
}

const char* h2dTrigger::getEnterCallbackField(ConsoleObject* object, const char*)
{
   return boolText(static_cast<h2dTrigger*>(object)->getEnterCallback());
}

const char* h2dTrigger::getStayCallbackField(ConsoleObject* object, const char*)
{
   return boolText(static_cast<h2dTrigger*>(object)->getStayCallback());
}

const char* h2dTrigger::getLeaveCallbackField(ConsoleObject* object, const char*)
{
   return boolText(static_cast<h2dTrigger*>(object)->getLeaveCallback());
}

bool h2dTrigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Contacts reach the trigger only through onCollision, so its collisions are switched on at
   // registration, after the parent's own setup has succeeded.
   setCollisionActive(true, true);
   setIsTrigger(true);
   return true;
}

void h2dTrigger::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   h2dTrigger* target = dynamic_cast<h2dTrigger*>(object);
   if (!target)
      return;
   // Only the switches are copied. The contact sets stay with their trigger, so a fresh copy
   // reports objects already touching it as entering.
   target->mEnterCallback = mEnterCallback;
   target->mStayCallback = mStayCallback;
   target->mLeaveCallback = mLeaveCallback;
}

void h2dTrigger::onCollision(h2dCollisionStatus& status)
{
   PROFILE_SCOPE(H2D_h2dTrigger_onCollision);
   // With every callback off no contact is remembered, so that switching one on reports every
   // object touching in the next tick as entering.
   if (!mEnterCallback && !mStayCallback && !mLeaveCallback)
      return;
   // The trigger can be on either side of the contact; the object on the opposite side is the one
   // to remember.
   h2dSceneObject* other = status.mDstObject == this ? status.mSrcObject : status.mDstObject;
   if (other)
      currentContacts().insert(other->getId());
}

void h2dTrigger::preIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   if (mEnterCallback || mStayCallback || mLeaveCallback)
   {
      // The last check swapped the sets, so the current one now holds contacts from two ticks ago
      // and can be reused, while the other keeps the last tick's. For example, one tick fills set
      // 0 and swaps; the next clears and fills set 1 and compares it with set 0.
      currentContacts().clear();
      mEnterList.clear();
      mStayList.clear();
      mLeaveList.clear();
      return;
   }
   // With every callback off both sets are emptied, so no old contact can be reported as staying
   // or leaving once a callback is switched on again.
   mContacts[0].clear();
   mContacts[1].clear();
   mCurrentSet = 0;
}

void h2dTrigger::postIntegrate(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   // Runs after integration, when the contacts of this tick have been gathered in the current set.
   checkCollisions();
   Parent::postIntegrate(sceneTime, elapsed, stats);
}

void h2dTrigger::checkCollisions()
{
   PROFILE_SCOPE(H2D_h2dTrigger_checkCollisions);
   const h2dTriggerContactSet& current = currentContacts();
   const h2dTriggerContactSet& previous = previousContacts();
   Vector<U32> previousIds;
   previous.appendIds(previousIds);
   if (current.isEmpty())
   {
      // Nothing is touched now, so everything from the last tick has left and no lookups are
      // needed. If the last tick was empty too, the list stays empty.
      if (mLeaveCallback)
         mLeaveList = previousIds;
   }
   else
   {
      // With 5 and 7 touched last tick and 7 and 9 now, 5 goes to the leave list, 7 to the stay
      // list and, in the loop below, 9 to the enter list.
      for (U32 id : previousIds)
      {
         const bool stays = current.contains(id);
         if (stays && mStayCallback)
            mStayList.push_back(id);
         else if (!stays && mLeaveCallback)
            mLeaveList.push_back(id);
      }
      if (mEnterCallback)
      {
         Vector<U32> currentIds;
         current.appendIds(currentIds);
         for (U32 id : currentIds)
            if (!previous.contains(id))
               mEnterList.push_back(id);
      }
   }

   // All three lists are finished before the first script call. The flags are read again before
   // each group, so an onEnter that switches leaving off suppresses this tick's onLeave, while
   // switching staying on finds an empty list until the next tick.
   if (mEnterCallback && !mEnterList.empty())
   {
      PROFILE_SCOPE(H2D_h2dTrigger_onEnterCallback);
      // False means that a callback deleted the trigger, so the function returns without touching
      // another member.
      if (!reportContacts("onEnter", mEnterList))
         return;
   }
   if (mStayCallback && !mStayList.empty())
   {
      PROFILE_SCOPE(H2D_h2dTrigger_onStayCallback);
      if (!reportContacts("onStay", mStayList))
         return;
   }
   if (mLeaveCallback && !mLeaveList.empty())
   {
      PROFILE_SCOPE(H2D_h2dTrigger_onLeaveCallback);
      if (!reportContacts("onLeave", mLeaveList))
         return;
   }
   // Swapping last makes this tick's contacts the previous set of the next one: 0 becomes 1 and 1
   // becomes 0.
   mCurrentSet = 1 - mCurrentSet;
}

bool h2dTrigger::reportContacts(const char* callback, const Vector<U32>& ids)
{
   // The largest id, 4294967295, takes ten digits and the terminator, which fits.
   char idText[16];
   for (U32 id : ids)
   {
      strFormat(idText, sizeof(idText), "%u", id);
      // The list belongs to the trigger, so after a deletion the loop must end at once and not
      // fetch another id.
      if (!h2dSceneGraph::callScript(this, callback, idText))
         return false;
   }
   return true;
}

// ---- Script methods ---------------------------------------------------------------------------

ConsoleMethod(h2dTrigger, setEnterCallback, void, 2, 3,
              "([setting]) Set whether trigger checks onEnter events\n@param setting Default is true.\n"
              "@return No return value.")
{
   // Called without an argument, argc is 2 and the callback is switched on.
   object->setEnterCallback(argc < 3 || strToBool(argv[2]));
}

ConsoleMethod(h2dTrigger, setStayCallback, void, 2, 3,
              "([setting]) Set whether trigger checks onStay events\n@param setting Default is true.\n"
              "@return No return value.")
{
   // Staying is off by default; once on, it costs one script call per touching object in every
   // tick.
   object->setStayCallback(argc < 3 || strToBool(argv[2]));
}

ConsoleMethod(h2dTrigger, setLeaveCallback, void, 2, 3,
              "([setting]) Set whether trigger checks onLeave events\n@param setting Default is true.\n"
              "@return No return value.")
{
   object->setLeaveCallback(argc < 3 || strToBool(argv[2]));
}

ConsoleMethod(h2dTrigger, getEnterCallback, bool, 2, 2, "() \n@return Returns whether trigger checks onEnter events")
{
   return object->getEnterCallback();
}

ConsoleMethod(h2dTrigger, getStayCallback, bool, 2, 2, "() \n@return Returns whether trigger checks onStay events")
{
   return object->getStayCallback();
}

ConsoleMethod(h2dTrigger, getLeaveCallback, bool, 2, 2, "() \n@return Returns whether trigger checks onLeave events")
{
   return object->getLeaveCallback();
}
