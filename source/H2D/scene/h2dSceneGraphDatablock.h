// h2dSceneGraphDatablock: the layout a scene graph takes when it is added, named by the graph's
// "config" field: the container's bin size and count and the two sorting flags.
#pragma once

#include "H2D/base/h2dBaseDatablock.h"

class h2dSceneGraphDatablock : public h2dBaseDatablock
{
public:
   DECLARE_CONSOLE_CLASS(h2dSceneGraphDatablock, h2dBaseDatablock);
   [[gnu::cold]] static void declareFields();

   F32 mContainerBinSize = 20.0f;
   S32 mContainerBinCount = 256;
   bool mUseLayerSorting = true;
   bool mLastInFrontSorting = true;
};
