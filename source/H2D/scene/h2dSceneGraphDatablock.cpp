// The scene-graph datablock's fields.
#include "H2D/scene/h2dSceneGraphDatablock.h"

#include "console/consoleTypes.h"

IMPLEMENT_DATABLOCK_CLASS(h2dSceneGraphDatablock);

// A field that a script leaves unset keeps its member's initial value: 20, 256, true and true, the
// defaults of h2dSceneGraph::initialise, so an untouched datablock gives the default layout.
void h2dSceneGraphDatablock::declareFields()
{
   Parent::declareFields();
   addField("containerBinSize", TypeF32, FieldOffset(mContainerBinSize, h2dSceneGraphDatablock));
   addField("containerBinCount", TypeS32, FieldOffset(mContainerBinCount, h2dSceneGraphDatablock));
   addField("useLayerSorting", TypeBool, FieldOffset(mUseLayerSorting, h2dSceneGraphDatablock));
   addField("lastInFrontSorting", TypeBool, FieldOffset(mLastInFrontSorting, h2dSceneGraphDatablock));
}
