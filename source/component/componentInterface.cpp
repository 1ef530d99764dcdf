// Component interfaces and the interface cache with its wildcard lookup.
#include "component/componentInterface.h"

#include "component/simComponent.h"
#include "core/findMatch.h"

// Tracks which component provides an interface and caches interfaces for look-up by pattern. Both
// hold the provider through a SimObjectPtr, so a deleted provider reads as null, which makes the
// interface invalid and its cache entry invisible.
bool ComponentInterface::isValid()
{
   return !mOwner.isNull();
}

SimComponent* ComponentInterface::getOwner() const
{
   return static_cast<SimComponent*>(mOwner.getObject());
}

void ComponentInterface::setOwner(SimComponent* owner)
{
   mOwner = owner;
}

ComponentInterfaceCache::~ComponentInterfaceCache()
{
   clear();
}

bool ComponentInterfaceCache::add(const char* type, const char* name, SimComponent* owner,
                                  ComponentInterface* cinterface)
{
   // Without a list the look-up just counts. Entries of deleted owners are not counted, so they do
   // not block a new one.
   if (!mInterfaceList.empty() && enumerate(nullptr, type, name, owner, false) > 0)
      return false;
   Entry* entry = new Entry;
   entry->cinterface = cinterface;
   entry->type = type ? StringTable::insert(type) : nullptr;
   entry->name = name ? StringTable::insert(name) : nullptr;
   entry->owner = owner;
   // Remembers that an owner was given, so a null pointer later means a deleted provider, not an
   // entry made without one.
   entry->owned = owner != nullptr;
   mInterfaceList.push_back(entry);
   return true;
}

void ComponentInterfaceCache::clear()
{
   // The entries belong to the cache; the interfaces they point to do not.
   for (Entry* entry : mInterfaceList)
      delete entry;
   mInterfaceList.clear();
}

U32 ComponentInterfaceCache::enumerate(ComponentInterfaceList* list, const char* type, const char* name,
                                       const SimComponent* owner, bool notOwner) const
{
   auto matches = [](const char* pattern, StringTableEntry text)
   { return !pattern || (text && FindMatch::isMatch(pattern, text, false)); };

   U32 count = 0;
   for (const Entry* entry : mInterfaceList)
   {
      SimObject* provider = entry->owner.getObject();
      if (entry->owned && !provider)
         continue;
      // With notOwner false this skips other providers, with true it skips the owner itself. An
      // entry made without an owner passes only in the second case.
      if (owner && (provider == owner) == notOwner)
         continue;
      if (!matches(type, entry->type) || !matches(name, entry->name))
         continue;
      count++;
      if (list)
         list->push_back(entry->cinterface);
   }
   return count;
}
