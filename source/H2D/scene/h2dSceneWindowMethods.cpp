// The scene window's script methods: the graph shown, the camera and its moves, mounting,
// shaking, view limits, what is drawn, and points converted between window and world.
#include <cmath>

#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dUtility.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// The four corners' numbers as x, y, width, height with the corners put in order.
void areaFromCorners(const F32 corners[4], F32 area[4])
{
   // Any two opposite corners will do. Corners 10 20 -10 5 give x = -10, y = 5, width = 20, height
   // = 15; the size is never negative.
   area[0] = std::fmin(corners[0], corners[2]);
   area[1] = std::fmin(corners[1], corners[3]);
   area[2] = std::fabs(corners[2] - corners[0]);
   area[3] = std::fabs(corners[3] - corners[1]);
}

using AreaSetter = void (h2dSceneWindow::*)(const F32*);
using PositionSetter = void (h2dSceneWindow::*)(F32, F32, F32, F32);

// Shared by the current and the target area methods, which differ only in the member function
// passed as setter and in the name used in the warning.
void setAreaFromScript(h2dSceneWindow* window, AreaSetter setter, const char* method, S32 argc, const char** argv)
{
   F32 corners[4];
   // The arguments from index 2 on are the script's own, after the method and the object. Unless
   // they yield four numbers the setter isn't called and the camera keeps its area.
   if (!h2dReadNumbers(argc - 2, argv + 2, 4, corners))
   {
      Con::warnf("h2dSceneWindow::%s() - Invalid number of parameters!", method);
      return;
   }
   F32 area[4];
   areaFromCorners(corners, area);
   (window->*setter)(area);
}

// Shared by the current and the target position methods. Both take a missing size from the current
// camera, so a target position given without a size aims at the present width and height, not at
// those of an earlier target.
void setPositionFromScript(h2dSceneWindow* window, PositionSetter setter, const char* method, S32 argc,
                           const char** argv)
{
   F32 numbers[4];
   // The area is x, y, width, height, so two floats further on the size begins. It is copied into
   // the last two slots before the arguments are read; copying it afterwards would overwrite a
   // size the script gave.
   const F32* size = window->getCurrentCamera().area + 2;
   numbers[2] = size[0];
   numbers[3] = size[1];
   // Two numbers are tried first and leave the size slots as filled above; only if that fails are
   // four tried, which replace the size too. With a current size of 100 by 75, "5 6" passes on 5,
   // 6, 100, 75.
   if (!h2dReadNumbers(argc - 2, argv + 2, 2, numbers) && !h2dReadNumbers(argc - 2, argv + 2, 4, numbers))
   {
      Con::warnf("h2dSceneWindow::%s() - Invalid number of parameters!", method);
      return;
   }
   (window->*setter)(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// A point argument ("x y" or x, y) of the conversion methods; warns in the method's name.
bool readPoint(const char* method, S32 argc, const char** argv, h2dVector& point)
{
   F32 numbers[2];
   // On a refusal point is not set, so each conversion method returns at once, with an empty
   // string or false, instead of converting it.
   if (!h2dReadNumbers(argc - 2, argv + 2, 2, numbers))
   {
      Con::warnf("h2dSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   point.set(numbers[0], numbers[1]);
   return true;
}

// A mask from a list of numbers 0 to 31 (one list argument, or one number per argument).
void setMaskFromScript(h2dSceneWindow* window, bool layers, S32 argc, const char** argv)
{
   const char* method = layers ? "setRenderLayers" : "setRenderGroups";
   // An empty list is refused rather than read as a mask of no bits, so it can't blank the window
   // by accident; the old masks stay.
   if (argv[2][0] == 0)
   {
      Con::warnf("h2dSceneWindow::%s() - Invalid number of parameters!", method);
      return;
   }
   // The message is itself a format whose %d takes the number refused. A number out of range is
   // only skipped, and the mask made of the others is still set.
   const U32 mask =
      h2dReadNumberMask(argc, argv, 31,
                        layers ? "h2dSceneWindow::setRenderLayers() - Invalid layer specified (%d); skipped!"
                               : "h2dSceneWindow::setRenderGroups() - Invalid group specified (%d); skipped!");
   // Layers come first in setRenderMasks. The mask that isn't being changed is read back, so
   // setting the layers leaves the groups alone and the other way round.
   if (layers)
      window->setRenderMasks(mask, window->getRenderGroupMask());
   else
      window->setRenderMasks(window->getRenderLayerMask(), mask);
}

const char* formatPoint(const h2dVector& point)
{
   return h2dFormatResult("%f %f", point.x, point.y);
}
} // namespace

// ---- The graph shown ------------------------------------------------------------------------------

ConsoleMethod(h2dSceneWindow, getWindowExtents, const char*, 2, 2, "() The window's position and extent.")
{
   return h2dFormatResult("%d %d %d %d", object->getPosition().x, object->getPosition().y, object->getExtent().x,
                          object->getExtent().y);
}

ConsoleMethod(h2dSceneWindow, getSceneGraph, const char*, 2, 2, "() The id of the graph shown, or nothing.")
{
   return object->getSceneGraph() ? object->getSceneGraph()->getIdString() : "";
}

ConsoleMethod(h2dSceneWindow, setSceneGraph, void, 2, 3, "([graph]) Shows the graph; without one, none.")
{
   // Only a call without an argument clears the window. An empty string still counts as an
   // argument and goes through the lookup below.
   if (argc < 3)
   {
      object->resetSceneGraph();
      return;
   }
   // The cast gives null both for a name that finds nothing and for an object of another type.
   // Either way the window goes on showing the graph it had.
   h2dSceneGraph* graph = dynamic_cast<h2dSceneGraph*>(Sim::findObject(argv[2]));
   if (!graph)
   {
      Con::warnf("h2dSceneWindow::setSceneGraph() - Couldn't find object '%s'.", argv[2]);
      return;
   }
   object->setSceneGraph(graph);
}

ConsoleMethod(h2dSceneWindow, resetSceneGraph, void, 2, 2, "() Shows no graph.")
{
   object->resetSceneGraph();
}

// ---- Camera ---------------------------------------------------------------------------------------

ConsoleMethod(h2dSceneWindow, setCurrentCameraArea, void, 3, 6, "(x1 y1 x2 y2) Shows the area at once.")
{
   setAreaFromScript(object, &h2dSceneWindow::setCurrentCameraArea, "setCurrentCameraArea", argc, argv);
}

ConsoleMethod(h2dSceneWindow, getCurrentCameraArea, const char*, 2, 2, "() The area's corners, x1 y1 x2 y2.")
{
   const F32* area = object->getCurrentCamera().area;
   // Turns the stored x, y, width, height back into corners, the reverse of areaFromCorners: an
   // area of -50 -37.5 100 75 reads as -50 -37.5 50 37.5.
   return h2dFormatResult("%f %f %f %f", area[0], area[1], area[0] + area[2], area[1] + area[3]);
}

ConsoleMethod(h2dSceneWindow, getCurrentCameraSize, const char*, 2, 2, "() The area's width and height.")
{
   // The size comes from area, not from the zoomedArea that drawing uses.
   const F32* area = object->getCurrentCamera().area;
   return h2dFormatResult("%f %f", area[2], area[3]);
}

ConsoleMethod(h2dSceneWindow, setCurrentCameraPosition, void, 3, 6,
              "(x y [width height]) Centres the camera at once; the size stays unless given.")
{
   setPositionFromScript(object, &h2dSceneWindow::setCurrentCameraPosition, "setCurrentCameraPosition", argc, argv);
}

ConsoleMethod(h2dSceneWindow, getCurrentCameraPosition, const char*, 2, 2, "() The area's centre.")
{
   const F32* area = object->getCurrentCamera().area;
   // The stored point is the corner with the lowest x and y, so half the size is added: -50 -37.5
   // 100 75 has its centre at 0 0.
   return h2dFormatResult("%f %f", area[0] + area[2] * 0.5f, area[1] + area[3] * 0.5f);
}

ConsoleMethod(h2dSceneWindow, setCurrentCameraZoom, void, 3, 3, "(zoom) Zooms at once.")
{
   object->setCurrentCameraZoom(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneWindow, getCurrentCameraZoom, F64, 2, 2, "() The current zoom.")
{
   return object->getCurrentCamera().zoom;
}

ConsoleMethod(h2dSceneWindow, setTargetCameraArea, void, 3, 6, "(x1 y1 x2 y2) The area a move goes to.")
{
   setAreaFromScript(object, &h2dSceneWindow::setTargetCameraArea, "setTargetCameraArea", argc, argv);
}

ConsoleMethod(h2dSceneWindow, setTargetCameraPosition, void, 3, 6,
              "(x y [width height]) The centre (and size) a move goes to.")
{
   setPositionFromScript(object, &h2dSceneWindow::setTargetCameraPosition, "setTargetCameraPosition", argc, argv);
}

ConsoleMethod(h2dSceneWindow, setTargetCameraZoom, void, 3, 3, "(zoom) The zoom a move goes to.")
{
   object->setTargetCameraZoom(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneWindow, setCameraInterpolationTime, void, 3, 3, "(seconds) The default length of a move.")
{
   object->setCameraInterpolationTime(strToFloat(argv[2]));
}

ConsoleMethod(h2dSceneWindow, setCameraInterpolationMode, void, 3, 3,
              "(mode) LINEAR, SIGMOID or SQUARE; any other name selects SIGMOID.")
{
   object->setCameraInterpolationMode(h2dCameraModeFromName(argv[2]));
}

ConsoleMethod(h2dSceneWindow, startCameraMove, void, 2, 3, "([seconds]) Moves the camera to its target.")
{
   // The default applies when the argument is left out, not when it is zero; an explicit 0 is
   // passed on as 0 seconds.
   object->startCameraMove(argc > 2 ? strToFloat(argv[2]) : object->getCameraInterpolationTime());
}

ConsoleMethod(h2dSceneWindow, stopCameraMove, void, 2, 2, "() Stops a move where it is.")
{
   object->stopCameraMove();
}

ConsoleMethod(h2dSceneWindow, completeCameraMove, void, 2, 2, "() Ends a move at its target.")
{
   object->completeCameraMove();
}

ConsoleMethod(h2dSceneWindow, undoCameraMove, void, 2, 3, "([seconds]) Moves back to the view before the last move.")
{
   // The length is chosen as in startCameraMove: the argument if there is one, else the window's
   // interpolation time.
   object->undoCameraMove(argc > 2 ? strToFloat(argv[2]) : object->getCameraInterpolationTime());
}

ConsoleMethod(h2dSceneWindow, getIsCameraMoving, bool, 2, 2, "() Whether a move is running.")
{
   return object->getIsCameraMoving();
}

ConsoleMethod(h2dSceneWindow, getIsCameraMounted, bool, 2, 2, "() Whether the camera follows an object.")
{
   return object->getIsCameraMounted();
}

ConsoleMethod(h2dSceneWindow, startCameraShake, void, 4, 4, "(magnitude, seconds) Shakes the view.")
{
   object->startCameraShake(strToFloat(argv[2]), strToFloat(argv[3]));
}

ConsoleMethod(h2dSceneWindow, stopCameraShake, void, 2, 2, "() Stops shaking.")
{
   object->stopCameraShake();
}

// ---- Mounting -------------------------------------------------------------------------------------

ConsoleMethod(h2dSceneWindow, mount, void, 3, 7,
              "(object [, offset] [, force] [, sendToMount]) Makes the camera follow the object; the offset is in "
              "the object's local units, a force of 0 follows rigidly.")
{
   // A missing object and one that isn't a scene object both end here as null, before any other
   // argument is read, and an existing mount is left as it was.
   h2dSceneObject* target = dynamic_cast<h2dSceneObject*>(Sim::findObject(argv[2]));
   if (!target)
   {
      Con::warnf("h2dSceneWindow::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return;
   }
   h2dVector offset(0.0f, 0.0f);
   // Index of the first argument after the offset. It moves on by one or two depending on how the
   // offset was written, and the force and the switch are found from it.
   S32 next = 3;
   if (argc > 3)
   {
      // The offset is one "x y" argument or two numbers, told apart by the first's word count.
      const U32 words = h2dStringElementCount(argv[3]);
      F32 numbers[2];
      // For mount(obj, "0 10", 5, false) the first word count is 2, so the offset is one argument
      // and the force is at index 4. For mount(obj, 0, 10, 5, false) it is 1, so the offset is two
      // arguments and the force is at index 5.
      const S32 offsetArgs = words == 2 ? 1 : 2;
      // The argument count is checked before the numbers are read, so reading never runs past the
      // end of argv. A lone number is refused, as mount(obj, 5) has 4 arguments and needs 5; a
      // force therefore can't be given without an offset.
      if ((words != 1 && words != 2) || argc < 3 + offsetArgs || !h2dReadNumbers(offsetArgs, argv + 3, 2, numbers))
      {
         Con::warnf("h2dSceneWindow::mount() - Invalid number of parameters!");
         return;
      }
      offset.set(numbers[0], numbers[1]);
      next = 3 + offsetArgs;
   }
   // Each trailing argument is optional in order: without a force the camera follows rigidly, and
   // without the last one sendToMount is true.
   const F32 force = argc > next ? strToFloat(argv[next]) : 0.0f;
   const bool sendToMount = argc > next + 1 ? strToBool(argv[next + 1]) : true;
   object->mount(target, offset, force, sendToMount);
}

ConsoleMethod(h2dSceneWindow, dismount, void, 2, 2, "() The camera stops following its object.")
{
   object->dismount();
}

// ---- Limits and what is drawn ---------------------------------------------------------------------

ConsoleMethod(h2dSceneWindow, setViewLimitOn, void, 3, 6, "(x1 y1 x2 y2) Keeps the view inside the area.")
{
   F32 corners[4];
   // Unlike the camera areas, the corners are passed on just as they were given, neither put in
   // order nor turned into a width and height.
   if (!h2dReadNumbers(argc - 2, argv + 2, 4, corners))
   {
      Con::warnf("h2dSceneWindow::setViewLimitOn() - Invalid number of parameters!");
      return;
   }
   object->setViewLimitOn(corners[0], corners[1], corners[2], corners[3]);
}

ConsoleMethod(h2dSceneWindow, setViewLimitOff, void, 2, 2, "() The view goes anywhere.")
{
   object->setViewLimitOff();
}

ConsoleMethod(h2dSceneWindow, setRenderGroups, void, 3, 34, "(groups) Draws only the listed graph groups.")
{
   setMaskFromScript(object, false, argc, argv);
}

ConsoleMethod(h2dSceneWindow, setRenderLayers, void, 3, 34, "(layers) Draws only the listed layers.")
{
   setMaskFromScript(object, true, argc, argv);
}

ConsoleMethod(h2dSceneWindow, setRenderMasks, void, 3, 4, "(layerMask [, groupMask]) The masks of what is drawn.")
{
   // An omitted group mask keeps the present one. The numbers are taken as bits, so -1 stands for
   // all 32 layers.
   object->setRenderMasks(U32(strToInt(argv[2])), argc > 3 ? U32(strToInt(argv[3])) : object->getRenderGroupMask());
}

ConsoleMethod(h2dSceneWindow, getRenderLayerMask, S32, 2, 2, "() The layers drawn, one bit each.")
{
   // With the highest bit set the script sees a negative number; all 32 layers read as -1, which
   // setRenderMasks turns back into the same mask.
   return S32(object->getRenderLayerMask());
}

ConsoleMethod(h2dSceneWindow, getRenderGroupMask, S32, 2, 2, "() The graph groups drawn, one bit each.")
{
   return S32(object->getRenderGroupMask());
}

ConsoleMethod(h2dSceneWindow, getDontRenderObject, S32, 2, 2, "() The object hidden in this window, or 0.")
{
   // 0 stands for no object, so a script can test the result directly.
   return object->getDontRenderObject() ? S32(object->getDontRenderObject()->getId()) : 0;
}

ConsoleMethod(h2dSceneWindow, setDontRenderObject, bool, 3, 3,
              "(object) Hides the object in this window only; a name of no scene object clears it.")
{
   // A failed lookup isn't an error here: the null it gives is what clears the hidden object, and
   // the result is true either way.
   object->setDontRenderObject(dynamic_cast<h2dSceneObject*>(Sim::findObject(argv[2])));
   return true;
}

// ---- Points ---------------------------------------------------------------------------------------

ConsoleMethod(h2dSceneWindow, getWorldPoint, const char*, 3, 4, "(x y) The world point under a window point.")
{
   h2dVector point;
   // The warning has been given by now; the empty string tells the script there is no point.
   if (!readPoint("getWorldPoint", argc, argv, point))
      return "";
   return formatPoint(object->windowToScenePoint(point));
}

ConsoleMethod(h2dSceneWindow, getWindowPoint, const char*, 3, 4, "(x y) The window point of a world point.")
{
   h2dVector point;
   if (!readPoint("getWindowPoint", argc, argv, point))
      return "";
   return formatPoint(object->sceneToWindowPoint(point));
}

ConsoleMethod(h2dSceneWindow, getCanvasPoint, const char*, 3, 4, "(x y) The canvas point of a window pixel.")
{
   h2dVector point;
   if (!readPoint("getCanvasPoint", argc, argv, point))
      return "";
   // The casts cut towards zero, so 10.9 becomes 10 and -0.5 becomes 0 before the window's place
   // on the canvas is added.
   const Point2I canvas = object->localToCanvas(Point2I(S32(point.x), S32(point.y)));
   return h2dFormatResult("%d %d", canvas.x, canvas.y);
}

ConsoleMethod(h2dSceneWindow, getIsWindowPoint, bool, 3, 4, "(x y) Whether a world point shows in the window.")
{
   h2dVector point;
   if (!readPoint("getIsWindowPoint", argc, argv, point))
      return false;
   // A world point is first brought to window coordinates, then moved by the window's position,
   // because the hit test is made in the parent's coordinates.
   const h2dVector local = object->sceneToWindowPoint(point);
   // Rounding down matters at the left and top edges. With the window at x = 100, a local x of
   // -0.5 becomes -1 and then 99, outside; a plain cast would make it 0 and then 100, inside.
   const Point2I inParent(S32(std::floor(local.x)) + object->getPosition().x,
                          S32(std::floor(local.y)) + object->getPosition().y);
   return object->pointInControl(inParent);
}
