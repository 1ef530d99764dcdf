// The id dictionary and the name dictionaries of registered objects.
#include "sim/simDictionary.h"

namespace
{
// Implements one chained dictionary for both ids and names, with the differences left to the Rules
// class and the link field passed to the constructor. Insert, find and remove hold the
// dictionary's mutex while they touch the chains. The growth rule here is shared by all of them,
// so a name dictionary of 29 buckets grows to 59.
constexpr HashGrowth DictionaryGrowth = {1, 2, 1};
} // namespace

template <class Rules>
SimObjectDictionary<Rules>::SimObjectDictionary(SimObject* SimObject::*link, U32 bucketCount, HashGrowth growth,
                                                bool createBuckets)
   : mTable({link, Rules::objectHash}, bucketCount, growth, createBuckets)
{
}

template <class Rules>
void SimObjectDictionary<Rules>::insert(SimObject* object)
{
   if (!Rules::mayEnter(object))
      return;
   // Taken before the link is tested, so that two threads entering the same object cannot both see
   // it as out.
   MutexHandle lock;
   lock.lock(&mMutex);
   // An object entered twice would link its chain into a loop.
   if (Rules::LinkMarksOut && linkOf(object) != SimObject::notInDictionary())
      return;
   mTable.insertFront(object);
}

template <class Rules>
SimObject* SimObjectDictionary<Rules>::find(Key key)
{
   // A group that never had a named member answers without its lock.
   if (!mTable.getBucketCount() || !Rules::isKey(key))
      return nullptr;
   MutexHandle lock;
   lock.lock(&mMutex);
   return mTable.find(Rules::hash(key), [key](SimObject* walk) { return Rules::keyOf(walk) == key; });
}

template <class Rules>
void SimObjectDictionary<Rules>::remove(SimObject* object)
{
   if (!Rules::mayEnter(object) || !mTable.getBucketCount())
      return;
   MutexHandle lock;
   lock.lock(&mMutex);
   if (Rules::LinkMarksOut && linkOf(object) == SimObject::notInDictionary())
      return;
   // The mark is put back so that a later insert, for instance under a new name, accepts the
   // object again. Id links carry no mark and are left alone.
   if (mTable.remove(object) && Rules::LinkMarksOut)
      linkOf(object) = SimObject::notInDictionary();
}

// The member bodies are in this source file, so other files can link only against the
// instantiations made here; a new Rules class needs a line of its own.
template class SimObjectDictionary<SimIdRules>;
template class SimObjectDictionary<SimNameRules>;

SimIdDictionary::SimIdDictionary() : SimObjectDictionary(&SimObject::nextIdObject, InitialBucketCount, DictionaryGrowth, true)
{
}

SimNameDictionary::SimNameDictionary() : SimNameDictionary(&SimObject::nextNameObject, false)
{
}

SimNameDictionary::SimNameDictionary(SimObject* SimObject::*link, bool createBuckets)
   : SimObjectDictionary(link, InitialBucketCount, DictionaryGrowth, createBuckets)
{
}

SimManagerNameDictionary::SimManagerNameDictionary()
   : SimNameDictionary(&SimObject::nextManagerNameObject, true)
{
}
