// The scene graph's pick script methods: the geometry in its argument forms, the optional
// filters after it, and the ids found as a list.
#include "H2D/base/h2dArguments.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// Reads the points of a pick from argv[2] on: each point is one argument of two elements or two
// arguments of one; several points may also share one argument. Answers the index after them,
// or 0 when the arguments do not fit.
S32 readPoints(S32 argc, const char** argv, h2dVector* points, U32 count)
{
   S32 next = 2;
   U32 read = 0;
   while (read < count && next < argc)
   {
      const U32 elements = h2dStringElementCount(argv[next]);
      if (elements >= 2 && elements % 2 == 0 && elements / 2 <= count - read)
      {
         for (U32 i = 0; i < elements / 2; i++)
            points[read++] = h2dParseVector(argv[next], i * 2);
         next++;
      }
      else if (elements == 1 && next + 1 < argc)
      {
         points[read++] = h2dVector(strToFloat(argv[next]), strToFloat(argv[next + 1]));
         next += 2;
      }
      else
         return 0;
   }
   return read == count ? next : 0;
}

// The filters that may follow the geometry, in order.
struct PickFilters
{
   U32 groupMask = ~0u;
   U32 layerMask = ~0u;
   bool includeInvisible = false;
   h2dSceneObject* excluded = nullptr;
};

// Reads the filters from argv[next] on; false (after the warning) when the excluded object is
// no scene object.
bool readFilters(const char* method, S32 argc, const char** argv, S32 next, PickFilters& filters)
{
   if (next < argc)
      filters.groupMask = U32(strToInt(argv[next]));
   if (next + 1 < argc)
      filters.layerMask = U32(strToInt(argv[next + 1]));
   if (next + 2 < argc)
      filters.includeInvisible = strToBool(argv[next + 2]);
   if (next + 3 < argc)
   {
      filters.excluded = dynamic_cast<h2dSceneObject*>(Sim::findObject(argv[next + 3]));
      if (!filters.excluded)
      {
         Con::warnf("h2dSceneGraph::%s() - Couldn't find/Invalid object '%s'.", method, argv[next + 3]);
         return false;
      }
   }
   return true;
}

// The ids of the pick list; the pick lists are emptied.
const char* pickResult(const char* method, h2dSceneGraph* graph)
{
   Vector<U32> ids;
   for (h2dSceneObject* picked : graph->getPickList())
      ids.push_back(picked->getId());
   graph->clearPickLayerLists();
   char warning[96];
   strFormat(warning, sizeof(warning), "h2dSceneGraph::%s() - Too many collisions to return to scripts!", method);
   return h2dIdListResult(ids, warning);
}

// Reads count points; the index after them, or 0 after the method's warning.
S32 readPickPoints(const char* method, S32 argc, const char** argv, h2dVector* points, U32 count)
{
   const S32 next = readPoints(argc, argv, points, count);
   if (!next)
      Con::warnf("h2dSceneGraph::%s() - Invalid number of parameters!", method);
   return next;
}

// The line and rectangle picks: two points, the filters, then the pick.
using TwoPointPick = U32 (h2dSceneGraph::*)(const h2dVector&, const h2dVector&, U32, U32, bool,
                                            const h2dSceneObject*);
const char* pickBetweenTwoPoints(const char* method, TwoPointPick pick, h2dSceneGraph* graph, S32 argc,
                                 const char** argv)
{
   h2dVector points[2];
   PickFilters filters;
   const S32 next = readPickPoints(method, argc, argv, points, 2);
   if (!next || !readFilters(method, argc, argv, next, filters))
      return "";
   (graph->*pick)(points[0], points[1], filters.groupMask, filters.layerMask, filters.includeInvisible,
                  filters.excluded);
   return pickResult(method, graph);
}
} // namespace

ConsoleMethod(h2dSceneGraph, pickPoint, const char*, 3, 8,
              "(float x, float y, [groupMask], [layerMask], [showInvisible?], [excludeObject]) The ids of the "
              "objects under the point, front layer first.")
{
   h2dVector point;
   PickFilters filters;
   const S32 next = readPickPoints("pickPoint", argc, argv, &point, 1);
   if (!next || !readFilters("pickPoint", argc, argv, next, filters))
      return "";
   object->pickPoint(point, filters.groupMask, filters.layerMask, filters.includeInvisible, filters.excluded);
   return pickResult("pickPoint", object);
}

ConsoleMethod(h2dSceneGraph, pickLine, const char*, 3, 10,
              "(float startX, float startY, float endX, float endY, [groupMask], [layerMask], [showInvisible?], "
              "[excludeObject]) The ids of the objects the line meets, nearest to its start first.")
{
   return pickBetweenTwoPoints("pickLine", &h2dSceneGraph::pickLine, object, argc, argv);
}

ConsoleMethod(h2dSceneGraph, pickRect, const char*, 3, 10,
              "(float x1, float y1, float x2, float y2, [groupMask], [layerMask], [showInvisible?], "
              "[excludeObject]) The ids of the objects touching the rectangle, front layer first.")
{
   return pickBetweenTwoPoints("pickRect", &h2dSceneGraph::pickRect, object, argc, argv);
}

ConsoleMethod(h2dSceneGraph, pickRadius, const char*, 4, 9,
              "(float x, float y, float radius, [groupMask], [layerMask], [showInvisible?], [excludeObject]) The "
              "ids of the objects touching the circle, front layer first.")
{
   h2dVector centre;
   PickFilters filters;
   const S32 next = readPoints(argc, argv, &centre, 1);
   if (!next || next >= argc)
   {
      Con::warnf("h2dSceneGraph::pickRadius() - Invalid number of parameters!");
      return "";
   }
   const F32 radius = strToFloat(argv[next]);
   if (!readFilters("pickRadius", argc, argv, next + 1, filters))
      return "";
   object->pickRadius(centre, radius, filters.groupMask, filters.layerMask, filters.includeInvisible,
                      filters.excluded);
   return pickResult("pickRadius", object);
}
