// GuiTextCtrl: the one-line label of the GUI, showing a short text in its profile's font, bound
// to a console variable or taken from a language table when asked; the base of every control
// that carries a caption or a text value.
#pragma once

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiTextCtrl : public GuiControl
{
public:
   bool drawsOnlyThroughDgl() const override { return true; }
   GUI_DRAWS_ONLY_ITS_STATE(GuiTextCtrl)
   DECLARE_CONSOLE_CLASS(GuiTextCtrl, GuiControl);

   // Bytes the shown text holds (a terminator follows).
   static constexpr U32 MaxTextBytes = 1024;

   GuiTextCtrl();
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   const char* getValue() override;
   void setValue(const char* value) override;

   // Sets the shown text (a null text keeps it and re-does sizing, the variable and the redraw).
   virtual void setText(const char* text);
   // Takes the name of a console variable holding a language-string id.
   virtual void setTextID(const char* idName);
   virtual void setTextID(S32 id);

   const char* getText() const { return mText; }
   S32 getMaxLength() const { return mMaxStrLen; }

protected:
   // Sizes the control to its text when the profile asks for it.
   void autoSize();
   // Whether the shown text may be written to the control's console variable.
   virtual bool mayWriteVariable() const { return true; }

   StringTableEntry mInitialText;
   StringTableEntry mInitialTextID;
   char mText[MaxTextBytes + 1] = {};
   S32 mMaxStrLen = S32(MaxTextBytes);
   Resource<GFont> mFont;

private:
   static bool setTextField(ConsoleObject* object, const char* data);
   static const char* getTextField(ConsoleObject* object, const char* data);
};
