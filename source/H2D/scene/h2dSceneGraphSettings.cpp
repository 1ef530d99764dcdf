// The scene graph's scene-wide settings and their script methods: the container's bins, the
// constant force, the debug modes, and loading and saving scene files.
#include "H2D/base/h2dArguments.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneGraphDatablock.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

#include <cmath>
#include <cstdlib>

// Turns a configuration datablock and script arguments into calls on the scene graph. Both this
// method and the script's initialise end in the graph's own initialise, while resizeContainerBins
// changes only the bins and keeps the objects. In the script methods argv[2] is the first real
// argument, because the argument counts include the method name and the object. Text is converted
// to numbers here, and the graph's setters then do the work. A configuration that is missing or
// invalid falls back to the graph's default layout.
void h2dSceneGraph::initialiseFromConfig()
{
   const h2dSceneGraphDatablock* config = dynamic_cast<h2dSceneGraphDatablock*>(mConfigDatablock);
   if (!h2dIsDatablockValid(config))
   {
      initialise();
      return;
   }
   initialise(config->mContainerBinSize, U32(config->mContainerBinCount), config->mUseLayerSorting,
              config->mLastInFrontSorting);
}

void h2dSceneGraph::resizeContainerBins(F32 binSize, U32 binCount)
{
   // An invalid layout leaves here before any object is taken out and before the stored bin size
   // and count change.
   if (!h2dSceneContainer::isValidLayout(binSize, binCount))
   {
      // The container's own message says why.
      mSceneContainer.initialise(this, binSize, binCount);
      return;
   }
   // The order matters: objects leave the old bins, the bins are laid out anew, and only then are
   // the objects entered again. The ring's head is a marker that both loops skip, so an empty
   // scene passes straight through.
   for (h2dSceneObject* object = mObjectRing->getNextRing(); object != mObjectRing; object = object->getNextRing())
      mSceneContainer.removeSceneObject(object);
   mSceneContainer.initialise(this, binSize, binCount);
   mContainerBinSize = binSize;
   mContainerBinCount = binCount;
   for (h2dSceneObject* object = mObjectRing->getNextRing(); object != mObjectRing; object = object->getNextRing())
      mSceneContainer.checkSceneObjectBins(object);
}

namespace
{
// The debug modes of a script call: one argument holding a list of words, or one mode per
// argument. Modes above 7 are skipped with a warning.
void setDebugModes(h2dSceneGraph* graph, S32 argc, const char** argv, bool on, const char* method)
{
   Vector<S32> modes;
   if (argc == 3)
   {
      // A single argument "0 3 5" gives the modes 0, 3 and 5, the same as three separate
      // arguments.
      const U32 count = h2dStringElementCount(argv[2]);
      for (U32 i = 0; i < count; i++)
         modes.push_back(std::atoi(h2dStringElement(argv[2], i)));
   }
   else
      for (S32 i = 2; i < argc; i++)
         modes.push_back(std::atoi(argv[i]));
   // Both callers require at least one argument, so the list is empty only when a single argument
   // yields no words.
   if (modes.empty())
   {
      Con::warnf("h2dSceneGraph::%s() - Invalid number of parameters!", method);
      return;
   }
   for (S32 mode : modes)
   {
      // The cast turns a negative mode into a huge number, so one comparison refuses both ends.
      // For "2 9 4" modes 2 and 4 are still switched and only 9 is reported.
      if (U32(mode) > 7)
      {
         Con::warnf("h2dSceneGraph::%s() - Invalid debug mode specified (%d); skipped!", method, mode);
         continue;
      }
      graph->setDebugOn(U32(mode), on);
   }
}
} // namespace

ConsoleMethod(h2dSceneGraph, initialise, void, 6, 6,
              "(binSize, binCount, useLayerSorting, lastInFrontSorting) Empties the scene and lays it out anew.")
{
   object->initialise(F32(std::atof(argv[2])), U32(std::atoi(argv[3])), strToBool(argv[4]), strToBool(argv[5]));
}

ConsoleMethod(h2dSceneGraph, resizeContainerBins, void, 4, 4,
              "(binSize, binCount) Lays the container's bins out anew, keeping the scene.")
{
   object->resizeContainerBins(F32(std::atof(argv[2])), U32(std::atoi(argv[3])));
}

ConsoleMethod(h2dSceneGraph, setConstantForce, void, 3, 4,
              "(\"x y\" [, gravitic]) or (x, y) The force on every object of the scene.")
{
   // The word count of the first argument decides what the second means: after "3 -5" it is the
   // gravitic flag, after a lone "3" it is y, and the force is then not gravitic.
   const U32 words = h2dStringElementCount(argv[2]);
   if (words == 2)
   {
      const h2dVector force = h2dParseVector(argv[2]);
      object->setConstantForce(force.x, force.y, argc > 3 && strToBool(argv[3]));
   }
   else if (words == 1 && argc == 4)
      object->setConstantForce(F32(std::atof(argv[2])), F32(std::atof(argv[3])), false);
   else
      Con::warnf("h2dSceneGraph::setConstantForce() - Invalid number of parameters!");
}

ConsoleMethod(h2dSceneGraph, setConstantForcePolar, void, 4, 5,
              "(angle, magnitude [, gravitic]) The force by its direction (0 up, 90 right) and size.")
{
   // The remainder folds 450 to 90 and keeps the sign of a negative angle.
   const F32 angle = mDegToRad(std::fmod(F32(std::atof(argv[2])), 360.0f));
   const F32 magnitude = F32(std::atof(argv[3]));
   // Up is negative y, hence the minus: angle 0 with magnitude 10 gives (0, -10), and angle 90
   // gives (10, 0) up to rounding.
   object->setConstantForce(std::sin(angle) * magnitude, -std::cos(angle) * magnitude, argc > 4 && strToBool(argv[4]));
}

ConsoleMethod(h2dSceneGraph, getConstantForce, const char*, 2, 2, "() The force as \"x y\".")
{
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%f %f", F64(object->getConstantForceX()), F64(object->getConstantForceY()));
   return buffer;
}

ConsoleMethod(h2dSceneGraph, stopConstantForce, void, 2, 2, "() No force, and not gravitic.")
{
   object->setConstantForce(0.0f, 0.0f, false);
}

// The limit of 10 leaves room for eight separate modes, one for each of 0 to 7.
ConsoleMethod(h2dSceneGraph, setDebugOn, void, 3, 10, "(modes) Switches debug modes 0 to 7 on.")
{
   setDebugModes(object, argc, argv, true, "setDebugOn");
}

ConsoleMethod(h2dSceneGraph, setDebugOff, void, 3, 10, "(modes) Switches debug modes 0 to 7 off.")
{
   setDebugModes(object, argc, argv, false, "setDebugOff");
}

ConsoleMethod(h2dSceneGraph, getDebugOn, bool, 3, 3, "(mode) Whether the debug mode is on.")
{
   // The remainder keeps the number within 0 to 31, so 33 answers for mode 1.
   return object->getDebugOn(U32(std::atoi(argv[2])) % 32);
}

ConsoleMethod(h2dSceneGraph, loadScene, bool, 3, 3, "(fileName) Replaces the scene with a scene file's.")
{
   return object->loadScene(argv[2]);
}

ConsoleMethod(h2dSceneGraph, saveScene, bool, 3, 3, "(fileName) Writes the scene to a scene file.")
{
   return object->saveScene(argv[2]);
}
