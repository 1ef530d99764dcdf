// GuiBackgroundCtrl: a container that draws nothing but its children.
#pragma once

#include "gui/core/guiControl.h"

class GuiBackgroundCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiBackgroundCtrl, GuiControl);

   GuiBackgroundCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
};
