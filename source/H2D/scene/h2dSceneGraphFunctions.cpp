// The script functions that choose the scene new scene objects join by themselves.
#include "H2D/scene/h2dSceneGraph.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simBase.h"

// Both functions write one static default: a second begin replaces the first instead of nesting,
// and end clears it without restoring an earlier scene.
ConsoleFunction(h2dBeginScene, void, 1, 2,
                "(sceneGraph) Scene objects created from now on join this scene unless placed elsewhere.")
{
   const char* name = argc > 1 ? argv[1] : "";
   h2dSceneGraph* graph = dynamic_cast<h2dSceneGraph*>(Sim::findObject(name));
   if (!graph)
      Con::warnf("h2dBeginScene() - Couldn't find/Invalid Scene-Graph Object '%s'.", name);
   // Null after a failed lookup, which passes the same value as h2dEndScene.
   h2dSceneGraph::setDefaultSceneGraph(graph);
}

ConsoleFunction(h2dEndScene, void, 1, 1, "() New scene objects no longer join a scene by themselves.")
{
   h2dSceneGraph::setDefaultSceneGraph(nullptr);
}
