// SimSet and SimGroup: membership, ordering, lookup by path and internal name, unregistration
// and destruction of a group's subtree, calls on every member, sorting, and the depth-first
// set iterator.
#include "sim/simSet.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "core/memory.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(SimSet);
IMPLEMENT_CONSOLE_CLASS(SimGroup);

namespace
{
bool idOrder(const SimObject* a, const SimObject* b)
{
   return a->getId() < b->getId();
}

// The first component of a path (before the first '/'), looked up without interning: a name
// never interned can name no object. rest becomes the text after the '/', or none.
StringTableEntry firstPathComponent(const char* path, const char*& rest)
{
   const char* slash = strFindChar(path, '/');
   rest = slash ? slash + 1 : nullptr;
   U32 length = slash ? U32(slash - path) : strLength(path);
   return StringTable::lookupn(path, S32(length));
}

SimObject* descend(SimObject* member, const char* rest)
{
   return member && rest ? member->findObject(rest) : member;
}
} // namespace

// ---- SimSet ----------------------------------------------------------------------------------

U32 SimSet::smMembershipChanges = 0;

SimSet::SimSet() : SimObject(LinkClassName | LinkSuperClassName)
{
}

SimSet::~SimSet() = default;

bool SimSet::appendObject(SimObject* object, bool moveToEnd)
{
   if (mObjectList.append(object))
   {
      noteMembershipChange();
      return true;
   }
   if (moveToEnd)
   {
      mObjectList.remove(object);
      mObjectList.append(object);
      noteMembershipChange();
   }
   return false;
}

bool SimSet::eraseObject(SimObject* object)
{
   if (!mObjectList.remove(object))
      return false;
   noteMembershipChange();
   return true;
}

void SimSet::addObject(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   // One notification per membership: an object added again keeps the one it has.
   if (appendObject(object, false))
      deleteNotify(object);
}

void SimSet::removeObject(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   if (eraseObject(object))
      clearNotify(object);
}

void SimSet::pushObject(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   if (appendObject(object, true))
      deleteNotify(object);
}

void SimSet::popObject()
{
   MutexHandle lock;
   if (!lock.lock(&mMutex, false) || mObjectList.empty())
      return;
   SimObject* object = mObjectList.last();
   mObjectList.remove(object);
   noteMembershipChange();
   clearNotify(object);
}

bool SimSet::reOrder(SimObject* object, SimObject* target)
{
   MutexHandle lock;
   if (!lock.lock(&mMutex, false))
      return false;
   if (!mObjectList.contains(object))
      return false;
   if (object == target)
      return true;
   if (!target)
   {
      mObjectList.remove(object);
      mObjectList.append(object);
      noteMembershipChange();
      return true;
   }
   if (!mObjectList.contains(target))
      return false;
   mObjectList.rearrange([object, target](Vector<SimObject*>& list) {
      list.erase(U32(list.find_next(object)));
      list.insert(U32(list.find_next(target)), object);
   });
   noteMembershipChange();
   return true;
}

void SimSet::clear()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   while (!mObjectList.empty())
   {
      U32 before = mObjectList.size();
      SimObject* member = mObjectList.last();
      removeObject(member);
      // A member the virtual removal keeps (a group's member of another group) must not stall
      // the loop.
      if (mObjectList.size() == before)
      {
         mObjectList.remove(member);
         noteMembershipChange();
      }
   }
}

bool SimSet::isMember(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   return mObjectList.contains(object);
}

void SimSet::sortById()
{
   mObjectList.rearrange([](Vector<SimObject*>& list) { std::stable_sort(list.begin(), list.end(), idOrder); });
   noteMembershipChange();
}

void SimSet::onRemove()
{
   MutexHandle lock;
   lock.lock(&mMutex, false);
   sortById();
   for (U32 i = mObjectList.size(); i-- > 0;)
      clearNotify(mObjectList.at(i));
   SimObject::onRemove();
}

void SimSet::onDeleteNotify(SimObject* object)
{
   removeObject(object);
}

SimObject* SimSet::findObject(const char* path)
{
   const char* rest;
   StringTableEntry name = firstPathComponent(path, rest);
   if (!name)
      return nullptr;
   SimObject* found = nullptr;
   {
      MutexHandle lock;
      lock.lock(&mMutex);
      for (SimObject* member : mObjectList)
         if (member->getName() == name)
         {
            found = member;
            break;
         }
   }
   return descend(found, rest);
}

SimObject* SimSet::findObjectByInternalName(StringTableEntry internalName, bool searchChildren)
{
   if (!internalName)
      return nullptr;
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimObject* member : mObjectList)
   {
      if (member->getInternalName() == internalName)
         return member;
      if (searchChildren)
         if (SimSet* set = dynamic_cast<SimSet*>(member))
            if (SimObject* found = set->findObjectByInternalName(internalName, true))
               return found;
   }
   return nullptr;
}

void SimSet::callOnChildren(const char* method, S32 argc, const char** argv)
{
   // argv: the method name, the object slot, then the arguments. Each member gets the texts as
   // they were, whatever an earlier call did to its copies.
   U32 total = 0;
   for (S32 i = 2; i < argc; i++)
      total += strLength(argv[i]) + 1;
   char* pristine = static_cast<char*>(Memory::alloc(total ? total : 1));
   char* working = static_cast<char*>(Memory::alloc(total ? total : 1));
   Vector<const char*> args;
   args.setSize(U32(argc));
   args[0] = method;
   args[1] = "";
   for (S32 i = 2, offset = 0; i < argc; i++)
   {
      U32 length = strLength(argv[i]) + 1;
      std::memcpy(pristine + offset, argv[i], length);
      args[U32(i)] = working + offset;
      offset += S32(length);
   }

   MutexHandle lock;
   lock.lock(&mMutex);
   // By position against the current count: members the calls remove are never visited.
   for (U32 i = 0; i < mObjectList.size(); i++)
   {
      std::memcpy(working, pristine, total);
      Con::execute(mObjectList.at(i), argc, args.address());
   }
   lock.unlock();
   Memory::free(pristine);
   Memory::free(working);
}

namespace
{
struct SortItem
{
   SimObject* object;
   const char* text;
   F32 number;
};

bool gSortDescending = false;

int compareSortText(const void* a, const void* b)
{
   S32 result = strCompareNoCase(static_cast<const SortItem*>(a)->text, static_cast<const SortItem*>(b)->text);
   return gSortDescending ? -result : result;
}

int compareSortNumber(const void* a, const void* b)
{
   F32 difference = static_cast<const SortItem*>(a)->number - static_cast<const SortItem*>(b)->number;
   int result = difference < 0.0f ? -1 : (difference > 0.0f ? 1 : 0);
   return gSortDescending ? -result : result;
}
} // namespace

void SimSet::sort(StringTableEntry fieldName, bool descending, bool numeric)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   U32 count = mObjectList.size();
   if (count < 2)
      return;
   // Each member's value is read once and kept, since field reads share a return buffer.
   Vector<SortItem> items;
   items.setSize(count);
   for (U32 i = 0; i < count; i++)
   {
      SortItem& item = items[i];
      item.object = mObjectList.at(i);
      const char* value = item.object->getDataField(fieldName, nullptr);
      item.number = strToFloat(value);
      item.text = numeric ? "" : strDuplicate(value, __FILE__, __LINE__);
   }
   gSortDescending = descending;
   sortElements(items.address(), count, sizeof(SortItem), numeric ? compareSortNumber : compareSortText);
   mObjectList.rearrange([&items](Vector<SimObject*>& list) {
      for (U32 i = 0; i < list.size(); i++)
         list[i] = items[i].object;
   });
   if (!numeric)
      for (const SortItem& item : items)
         Memory::free(const_cast<char*>(item.text));
   noteMembershipChange();
}

void SimSet::listObjects()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimObject* member : mObjectList)
   {
      const char* className = member->getClassName();
      const char* isSet = dynamic_cast<SimSet*>(member) ? "(g)" : "";
      if (member->getName())
         Con::printf("   %u,\"%s\": %s %s", member->getId(), member->getName(), className ? className : "", isSet);
      else
         Con::printf("   %u: %s %s", member->getId(), className ? className : "", isSet);
   }
}

// ---- SimGroup --------------------------------------------------------------------------------

SimGroup::~SimGroup()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimObject* member : mObjectList)
      mNameDictionary.remove(member);
   sortById();
   while (!mObjectList.empty())
   {
      SimObject* member = mObjectList.last();
      mObjectList.remove(member);
      noteMembershipChange();
      member->mGroup = nullptr;
      // Members of a group deleted through deleteObject are unregistered already; a member
      // still registered (its group never was) leaves the dictionaries before it goes. A member
      // held by a walk that is calling its scripts goes when the walk lets go of it.
      member->deleteObject();
   }
}

bool SimGroup::processArguments(S32, const char**)
{
   return true;
}

void SimGroup::onRemove()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   sortById();
   // Highest ids first. A member's script callbacks may delete other members, which then
   // leave the list themselves: the cursor is brought back inside the list after every step
   // and members already unregistered are passed over, so each member still in the list is
   // unregistered exactly once. A second pass takes any member the callbacks added.
   bool unregisteredAny = true;
   while (unregisteredAny)
   {
      unregisteredAny = false;
      for (U32 i = mObjectList.size(); i-- > 0; i = std::min(i, mObjectList.size()))
      {
         SimObject* member = mObjectList.at(i);
         if (member->isRemoved())
            continue;
         member->onGroupRemove();
         member->mGroup = nullptr;
         member->unregisterObject();
         member->mGroup = this;
         unregisteredAny = true;
      }
   }
   SimObject::onRemove();
}

SimObject* SimGroup::findObject(const char* path)
{
   const char* rest;
   StringTableEntry name = firstPathComponent(path, rest);
   if (!name)
      return nullptr;
   MutexHandle lock;
   lock.lock(&mMutex);
   return descend(mNameDictionary.find(name), rest);
}

void SimGroup::addObject(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   if (object == this)
   {
      Con::errorf("SimGroup::addObject - (%s) can't add self!", getIdString());
      return;
   }
   if (object->mGroup == this)
      return;
   // A group placed inside its own subtree would own itself: its deletion would never end.
   // Only a group can hold this one, so only a group is found among this one's groups.
   bool holdsThis = false;
   for (SimGroup* walk = mGroup; walk && !holdsThis; walk = walk->getGroup())
      holdsThis = static_cast<SimObject*>(walk) == object;
   if (holdsThis)
   {
      Con::errorf("SimGroup::addObject - (%s) can't add a group that holds it!", getIdString());
      return;
   }
   if (object->mGroup)
      object->mGroup->removeObject(object);
   mNameDictionary.insert(object);
   object->mGroup = this;
   mObjectList.append(object);
   noteMembershipChange();
   object->onGroupAdd();
}

void SimGroup::removeObject(SimObject* object)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   if (object->mGroup != this)
      return;
   object->onGroupRemove();
   mNameDictionary.remove(object);
   eraseObject(object);
   object->mGroup = nullptr;
}

// ---- SimSetIterator --------------------------------------------------------------------------

SimSetIterator::SimSetIterator(SimSet* set)
{
   if (set && !set->empty())
      mStack.push_back({set, 0});
}

SimObject* SimSetIterator::operator*() const
{
   if (mStack.empty())
      return nullptr;
   const Position& top = mStack.last();
   return top.set->at(top.index);
}

SimSetIterator& SimSetIterator::operator++()
{
   if (mStack.empty())
      return *this;
   // The class representative tells a set apart far more cheaply than a dynamic cast, and
   // walks such as a connection's scope query visit every object of the program.
   SimObject* current = **this;
   SimSet* set = current->getClassRep()->isClass(SimSet::getStaticClassRep()) ? static_cast<SimSet*>(current) : nullptr;
   if (set && !set->empty())
   {
      mStack.push_back({set, 0});
      return *this;
   }
   mStack.last().index++;
   while (mStack.last().index >= mStack.last().set->size())
   {
      mStack.pop_back();
      if (mStack.empty())
         return *this;
      mStack.last().index++;
   }
   return *this;
}
