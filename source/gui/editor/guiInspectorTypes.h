// The typed inspector rows: a pop-up of an enumeration's labels, a check box for booleans, a
// pop-up of the profiles for profile fields, and a text box with a "..." button for file names
// and colours. Each class names itself as its console type's row class while the class
// registry declares the fields, so the inspector creates it by that name.
#pragma once

#include "gui/editor/guiInspectorField.h"

class GuiInspectorTypeEnum : public GuiInspectorField
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorTypeEnum, GuiInspectorField);
   [[gnu::cold]] static void declareFields();

   GuiControl* buildEditControl() override;
   void showValue(const char* text) override;
   // Writes the field (never an element) without the target's apply notices.
   void applyValue(const char* text) override;
   const char* readValue() override;
};

class GuiInspectorTypeCheckBox : public GuiInspectorField
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorTypeCheckBox, GuiInspectorField);
   [[gnu::cold]] static void declareFields();

   GuiControl* buildEditControl() override;
};

class GuiInspectorTypeGuiProfile : public GuiInspectorTypeEnum
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorTypeGuiProfile, GuiInspectorTypeEnum);
   [[gnu::cold]] static void declareFields();

   GuiControl* buildEditControl() override;
};

class GuiInspectorTypeFileName : public GuiInspectorField
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorTypeFileName, GuiInspectorField);
   [[gnu::cold]] static void declareFields();

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   GuiControl* buildEditControl() override;
   GuiControl* getBrowseButton() const { return mBrowseButton; }

private:
   SimObjectPtr<GuiControl> mBrowseButton;
};

class GuiInspectorTypeColor : public GuiInspectorField
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorTypeColor, GuiInspectorField);

   GuiInspectorTypeColor() : GuiInspectorTypeColor("") {}

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   GuiControl* buildEditControl() override;
   GuiControl* getBrowseButton() const { return mBrowseButton; }

protected:
   explicit GuiInspectorTypeColor(const char* pickerFunction) : mPickerFunction(StringTable::insert(pickerFunction)) {}

   // The script function the button calls to pick a colour.
   StringTableEntry mPickerFunction;
   SimObjectPtr<GuiControl> mBrowseButton;
};

class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorTypeColorI, GuiInspectorTypeColor);
   [[gnu::cold]] static void declareFields();

   GuiInspectorTypeColorI() : GuiInspectorTypeColor("getColorI") {}
};

class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
public:
   DECLARE_CONSOLE_CLASS(GuiInspectorTypeColorF, GuiInspectorTypeColor);
   [[gnu::cold]] static void declareFields();

   GuiInspectorTypeColorF() : GuiInspectorTypeColor("getColorF") {}
};
