// A GUI control attached to a scene object: made a child of a scene window and kept over the
// object's world bounds on that window, either covering them or centred on them.
#pragma once

#include "sim/simObject.h"

class GuiControl;
class h2dSceneGraph;
class h2dSceneWindow;

class h2dAttachedGui
{
public:
   // Keeps the control on the window, the control made a child of the window; with sizeControl
   // the control covers the bounds it is given.
   void attach(GuiControl* control, h2dSceneWindow* window, bool sizeControl);
   // The control stays where it is.
   void detach();
   GuiControl* getControl() const;
   // Moves the control to the world bounds (x, y, width, height) on its window. A window that no
   // longer shows the object's graph lets the control go, with a warning.
   void update(const F32* worldBounds, const h2dSceneGraph* graph);

private:
   SimObjectPtr<GuiControl> mControl;
   SimObjectPtr<h2dSceneWindow> mWindow;
   bool mSizeControl = false;
};
