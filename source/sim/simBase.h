// The object model's global services: its dictionaries, the object id counter, finding
// objects by id, name or path (typed or not).
#pragma once

#include "sim/simObject.h"

class SimGroup;
class SimIdDictionary;
class SimManagerNameDictionary;
class Stream;

namespace Sim
{
// Creates the id dictionary and the global name dictionary; objects can be registered only
// while they exist. The object model's start-up calls it before the root group is registered
// and its shutdown frees them after the root group is deleted.
void initDictionaries();
void shutdownDictionaries();
// None before initDictionaries and after shutdownDictionaries.
SimIdDictionary* idDictionary();
SimManagerNameDictionary* nameDictionary();
// Enters an object into the id dictionary or takes it out; the interpreter's cache of objects
// by id forgets the id either way.
void enterObjectId(SimObject* object);
void removeObjectId(SimObject* object);

// The next id a registered object without one receives (1091 once the object model started).
SimObjectId getNextObjectId();
void setNextObjectId(SimObjectId id);
// Takes the next id and advances the counter.
SimObjectId takeNextObjectId();

SimObject* findObject(SimObjectId id);
// A decimal id (leading digits; trailing text ignored), a global name, or a path of them
// through members: "name/member/member", "1091/member", "/member" from "RootGroup".
SimObject* findObject(const char* name);

// Typed lookups: false, with the pointer none, when nothing of class T is found.
template <class T>
bool findObject(const char* name, T*& object)
{
   object = dynamic_cast<T*>(findObject(name));
   return object != nullptr;
}
template <class T>
bool findObject(SimObjectId id, T*& object)
{
   object = dynamic_cast<T*>(findObject(id));
   return object != nullptr;
}

// The binary object record: the class name, then the object's writeObject. False when the
// object cannot be written (a text longer than a stream string holds).
bool writeObjectStream(SimObject* object, Stream* stream);
// Creates, reads and registers the object of one record; none when the record is refused.
// Records of set members nest at most MaxRestoreDepth deep.
constexpr U32 MaxRestoreDepth = 64;
SimObject* restoreObjectStream(Stream* stream);
// The pieces of a record. A string longer than a stream string holds (255 bytes) is refused
// with a console error rather than cut; reads fail on a short stream.
bool writeStreamString(Stream* stream, const char* text);
bool readStreamString(Stream* stream, char text[256]);
// Reads a count of items of at least minItemSize bytes each; false, with a console error,
// when the rest of the stream cannot hold them.
bool readStreamCount(Stream* stream, U32 minItemSize, U32& count);

// "RootGroup", the group with the id 4294967295, or none before it is registered.
SimGroup* getRootGroup();
} // namespace Sim
