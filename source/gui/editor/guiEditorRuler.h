// GuiEditorRuler: a pixel ruler along the edge of a scrolled view, its marks shifted with the
// content of the scroll control it names.
#pragma once

#include "gui/core/guiControl.h"

class GuiEditorRuler : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiEditorRuler, GuiControl);

   GuiEditorRuler();
   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   // The marks follow the scrolled content: the ruler redraws every frame.
   void preRender() override { markDirty(); }

private:
   // The content position of the named scroll control, (0, 0) without one.
   Point2I scrolledContentPosition() const;

   StringTableEntry mRefCtrl;
};
