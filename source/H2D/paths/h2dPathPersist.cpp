// The path written as script text: its nodes and attached objects go out as dynamic fields
// ("nodeCount", "node", "objectCount", "object") that live only while the fields are written,
// and come back after a scene load, when the objects are found again by their "mountID".
#include "H2D/paths/h2dPath.h"

#include "H2D/base/h2dArguments.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cstdio>

namespace
{
// Saving and loading share one text format, so a change in writeFields needs its match in
// performPostInit. A node line holds x, y, rotation and weight; an object line holds mount id,
// start, end, speed, direction, orient, rotation offset, loops and follow mode. Both methods build
// a PathFieldNames for the interned field names and number the lines through indexText. Loading
// restores the nodes before the objects, whose start and end are node indices.
struct PathFieldNames
{
   StringTableEntry nodeCount = StringTable::insert("nodeCount");
   StringTableEntry node = StringTable::insert("node");
   StringTableEntry objectCount = StringTable::insert("objectCount");
   StringTableEntry object = StringTable::insert("object");
   StringTableEntry mountId = StringTable::insert("mountID");
};

// The text sits in one static buffer that the next call overwrites, so it must be used before
// indexText is called again. Sixteen characters are enough for the ten digits of the largest U32.
const char* indexText(U32 index)
{
   static char text[16];
   strFormat(text, sizeof(text), "%u", index);
   return text;
}
} // namespace

void h2dPath::writeFields(Stream& stream, U32 tabStop)
{
   const PathFieldNames names;
   char text[512];
   strFormat(text, sizeof(text), "%d", S32(mNodes.size()));
   setDataField(names.nodeCount, nullptr, text);
   for (U32 i = 0; i < mNodes.size(); ++i)
   {
      const Node& node = mNodes[i];
      strFormat(text, sizeof(text), "%f %f %f %f", node.position.x, node.position.y, node.rotation, node.weight);
      setDataField(names.node, indexText(i), text);
   }
   strFormat(text, sizeof(text), "%d", S32(mObjects.size()));
   setDataField(names.objectCount, nullptr, text);
   for (U32 i = 0; i < mObjects.size(); ++i)
   {
      const AttachedObject& record = *mObjects[i];
      // A skipped record keeps its index and still counts in objectCount: with the middle one of
      // three empty, the count is 3 and the lines are 0 and 2, so the reader still reaches the
      // last.
      if (!record.object)
         continue;
      strFormat(text, sizeof(text), "%s %d %d %f %d %d %f %d %s", record.object->getDataField(names.mountId, nullptr),
                record.startNode, record.endNode, record.speed, record.direction, record.orient ? 1 : 0,
                record.rotationOffset, record.loops, getFollowModeName(record.followMode));
      setDataField(names.object, indexText(i), text);
   }

   // The parent has to run between filling and clearing, because the fields exist only for it to
   // write out.
   Parent::writeFields(stream, tabStop);

   setDataField(names.nodeCount, nullptr, "");
   setDataField(names.objectCount, nullptr, "");
   for (U32 i = 0; i < mNodes.size(); ++i)
      setDataField(names.node, indexText(i), "");
   for (U32 i = 0; i < mObjects.size(); ++i)
      setDataField(names.object, indexText(i), "");
}

void h2dPath::performPostInit()
{
   Parent::performPostInit();
   h2dSceneGraph* graph = getSceneGraph();
   // With no scene graph there is nowhere to look for the objects, so the method leaves before it
   // reads or clears a field.
   if (!graph)
      return;
   const PathFieldNames names;
   const S32 nodeCount = strToInt(getDataField(names.nodeCount, nullptr));
   const S32 objectCount = strToInt(getDataField(names.objectCount, nullptr));
   setDataField(names.nodeCount, nullptr, "");
   setDataField(names.objectCount, nullptr, "");

   for (S32 i = 0; i < nodeCount; ++i)
   {
      Node node{};
      const char* line = getDataField(names.node, indexText(U32(i)));
      if (std::sscanf(line, "%f %f %f %f", &node.position.x, &node.position.y, &node.rotation, &node.weight) == 4)
      {
         bool known = false;
         // The comparison is exact on all four values and also covers nodes added by earlier turns
         // of the loop, so a node already on the path is not appended again.
         for (const Node& existing : mNodes)
            known = known || (existing.position.x == node.position.x && existing.position.y == node.position.y &&
                              existing.rotation == node.rotation && existing.weight == node.weight);
         if (!known)
            addNode(node.position, node.rotation, node.weight, -1);
      }
      setDataField(names.node, indexText(U32(i)), "");
   }

   for (S32 i = 0; i < objectCount; ++i)
   {
      const char* line = getDataField(names.object, indexText(U32(i)));
      S32 mountId = 0, start = 0, end = 0, direction = 1, orient = 1, loops = 0;
      F32 speed = 0.0f, offset = 0.0f;
      char mode[64] = "";
      // The element count picks the form. Eight elements, as in "7 0 3 10 1 1 0 WRAP", carry no
      // rotation offset, which then stays 0; nine, as in "7 0 3 10 1 1 90 0 WRAP", have it before
      // the loops. The width 63 leaves room in mode for the terminator.
      const bool parsed =
         h2dStringElementCount(line) == 8
            ? std::sscanf(line, "%d %d %d %f %d %d %d %63s", &mountId, &start, &end, &speed, &direction, &orient,
                          &loops, mode) == 8
            : std::sscanf(line, "%d %d %d %f %d %d %f %d %63s", &mountId, &start, &end, &speed, &direction,
                          &orient, &offset, &loops, mode) == 9;
      setDataField(names.object, indexText(U32(i)), "");
      if (!parsed)
         continue;
      h2dSceneObject* walk = graph->getSceneObject(0);
      // The count bounds the walk around the ring, so it ends even when no object has the id.
      for (U32 k = 0; walk && k < graph->getSceneObjectCount(); ++k, walk = walk->getNextRing())
         if (walk != this && strToInt(walk->getDataField(names.mountId, nullptr)) == mountId)
         {
            attachObject(walk, speed, direction, orient != 0, start, end, getFollowModeValue(mode), loops, true);
            // attachObject takes no offset, so it is set once the object has been attached.
            setRotationOffset(walk, offset);
            break;
         }
   }
}
