// The plain buttons: GuiButtonCtrl draws a profile frame, or a nine-cell bitmap frame per state,
// with its caption centred by the profile; GuiBorderButtonCtrl draws only outlines when the
// cursor is over it and when it is pressed.
#pragma once

#include "gui/controls/buttons/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
public:
   GUI_DRAWS_ONLY_ITS_STATE(GuiButtonCtrl)
   DECLARE_CONSOLE_CLASS(GuiButtonCtrl, GuiButtonBaseCtrl);

   GuiButtonCtrl();

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

protected:
   // The caption in the profile's font colour, moved by the profile's text offset and by one
   // pixel down and right while held down; for the buttons that draw it over a bitmap.
   void drawCaptionOverBitmap(const Point2I& offset);

private:
   // The profile's bitmap array holds at least four nine-cell groups, one per state.
   bool mHasBitmapFrame = false;
};

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiBorderButtonCtrl, GuiButtonBaseCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
};
