// The scene graph written as script text, with the mount identifiers that let mounts survive
// the text being run again.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "core/stringTable.h"
#include "platform/platformString.h"

namespace
{
StringTableEntry mountIdField()
{
   static const StringTableEntry name = StringTable::insert("mountID");
   return name;
}

StringTableEntry mountToIdField()
{
   static const StringTableEntry name = StringTable::insert("mountToID");
   return name;
}
} // namespace

void h2dSceneGraph::write(Stream& stream, U32 tabStop, U32 flags)
{
   if (!mObjectRing)
   {
      Parent::write(stream, tabStop, flags);
      return;
   }
   U32 number = 1;
   for (h2dSceneObject* object = mObjectRing->getNextRing(); object != mObjectRing; object = object->getNextRing())
   {
      char text[16];
      strFormat(text, sizeof(text), "%d", S32(number++));
      object->setDataField(mountIdField(), nullptr, text);
   }
   // The global tile map is the graph's own: it is made again with the graph, never written.
   SimObject* globalTileMap = mGlobalTileMap;
   const bool tileMapListed = globalTileMap && isMember(globalTileMap);
   if (tileMapListed)
      removeObject(globalTileMap);
   Parent::write(stream, tabStop, flags);
   clearMountIdentifiers();
   if (tileMapListed)
      addObject(globalTileMap);
}

void h2dSceneGraph::clearMountIdentifiers()
{
   for (h2dSceneObject* object = mObjectRing->getNextRing(); object != mObjectRing; object = object->getNextRing())
   {
      object->setDataField(mountIdField(), nullptr, "");
      object->setDataField(mountToIdField(), nullptr, "");
   }
}
