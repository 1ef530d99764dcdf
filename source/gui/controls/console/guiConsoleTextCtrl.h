// GuiConsoleTextCtrl: shows the value of a script expression, evaluated anew every frame, in a
// white box, sizing itself to the value when its profile asks.
#pragma once

#include <string>

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiConsoleTextCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiConsoleTextCtrl, GuiControl);

   // Room around the value inside the box.
   static constexpr S32 TextPadding = 2;

   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   // Evaluates the expression and sizes the control to the value.
   void preRender() override;
   const char* getValue() override { return mConsoleExpression; }
   void setValue(const char* value) override { setExpression(value); }
   virtual void setExpression(const char* expression);

   const std::string& getResult() const { return mResult; }

private:
   void autoSize();

   StringTableEntry mConsoleExpression = nullptr;
   std::string mResult;
   bool mHasResult = false;
   Resource<GFont> mFont;
};
