// GuiTextCtrl: the label's text buffer, its console variable and language table, automatic
// sizing, and drawing.
#include "gui/controls/text/guiTextCtrl.h"

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/controls/text/guiTextCut.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

// Text enters the buffer in two ways: onAdd copies the initial text straight in, while fields,
// console calls, the variable and the language table all end in setText. That call cuts the text
// to the buffer, sizes the control, writes the variable and asks for a redraw. All of this needs a
// profile, and the steps after the copy need its font too. The font is held while the control is
// awake and borrowed for the length of the call while it sleeps.
IMPLEMENT_CONSOLE_CLASS(GuiTextCtrl);

GuiTextCtrl::GuiTextCtrl()
{
   // Both fields need a valid string from the start, as mInitialTextID[0] is later read without a
   // null test.
   mInitialText = StringTable::insert("");
   mInitialTextID = mInitialText;
}

bool GuiTextCtrl::setTextField(ConsoleObject* object, const char* data)
{
   static_cast<GuiTextCtrl*>(object)->setText(data);
   return true;
}

const char* GuiTextCtrl::getTextField(ConsoleObject* object, const char*)
{
   // Reading the field gives the text now shown, which may differ from mInitialText.
   return static_cast<GuiTextCtrl*>(object)->mText;
}

void GuiTextCtrl::declareFields()
{
   Parent::declareFields();
   addProtectedField("text", TypeCaseString, FieldOffset(mInitialText, GuiTextCtrl), setTextField, getTextField);
   addField("textID", TypeString, FieldOffset(mInitialTextID, GuiTextCtrl));
   addField("maxLength", TypeS32, FieldOffset(mMaxStrLen, GuiTextCtrl));
}

bool GuiTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Copied directly because setText does nothing without a profile.
   copyTextCut(mText, sizeof(mText), mInitialText, MaxTextBytes);
   return true;
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile ? mProfile->mFont : Resource<GFont>();
   if (mInitialTextID[0])
      setTextID(mInitialTextID);
   if (const char* value = getVariable())
   {
      // Only the first maxLength bytes of the variable are taken (none for a negative limit).
      char clipped[MaxTextBytes + 1];
      if (S32(strlen(value)) > mMaxStrLen)
      {
         // A negative limit becomes 0 before the cast, since -1 as an unsigned count would be
         // huge. With a limit of 5, a value of 8 bytes is cut to at most 5.
         copyTextCut(clipped, sizeof(clipped), value, U32(std::max(mMaxStrLen, 0)));
         value = clipped;
      }
      setValue(value);
   }
   // Covers the case where neither a language string nor a variable went through setText, so the
   // text from onAdd is sized too.
   autoSize();
   return true;
}

void GuiTextCtrl::onSleep()
{
   Parent::onSleep();
   mFont = Resource<GFont>();
}

void GuiTextCtrl::setText(const char* text)
{
   if (!mProfile)
      return;
   // The copy precedes the font test, so the new text is kept even if the font is missing and the
   // remaining steps are skipped.
   if (text)
      copyTextCut(mText, sizeof(mText), text, MaxTextBytes);
   // The reference loads the profile's font while the control sleeps.
   GuiControlProfile* profile = mProfile;
   profile->addReference();
   mFont = profile->mFont;
   if (!mFont.isNull())
   {
      autoSize();
      if (mayWriteVariable())
         setVariable(mText);
      markDirty();
   }
   // Released through the local pointer, so the reference is given back to the profile it was
   // taken on.
   profile->releaseReference();
   if (!mAwake)
      mFont = Resource<GFont>();
}

void GuiTextCtrl::setTextID(const char* idName)
{
   // -1 doubles as the default and the mark for no id, so such a name changes nothing and the
   // stored name stays.
   const S32 id = Con::getIntVariable(idName, -1);
   if (id == -1)
      return;
   mInitialTextID = StringTable::insert(idName);
   setTextID(id);
}

void GuiTextCtrl::setTextID(S32 id)
{
   // An id without a language string leaves the current text in place.
   if (const char* text = getLanguageString(U32(id)))
      setText(text);
}

void GuiTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // A language id takes precedence over the plain text.
   if (mInitialTextID[0])
      setTextID(mInitialTextID);
   else
      setText(mInitialText);
}

void GuiTextCtrl::autoSize()
{
   if (!mProfile || mFont.isNull() || (!mProfile->mAutoSizeWidth && !mProfile->mAutoSizeHeight))
      return;
   Point2I extent = getExtent();
   if (mProfile->mAutoSizeWidth)
      extent.x = S32(mFont->getStrWidth(mText));
   // Four pixels are added to the font height, so a font 20 high gives a control 24 high. A
   // direction the profile does not size keeps its extent.
   if (mProfile->mAutoSizeHeight)
      extent.y = S32(mFont->getHeight()) + 4;
   resize(getPosition(), extent);
}

void GuiTextCtrl::preRender()
{
   const char* value = getVariable();
   // Picks up changes made to the variable elsewhere. An empty variable does not clear the text,
   // and the comparison avoids sizing and marking the control again when nothing changed.
   if (value && value[0] && strCompareNoCase(value, mText) != 0)
      setText(value);
}

const char* GuiTextCtrl::getValue()
{
   return mText;
}

void GuiTextCtrl::setValue(const char* value)
{
   setText(value);
}

void GuiTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile)
      dgl::setBitmapModulation(mProfile->mFontColors[0].toColorF());
   drawTextInBox(offset, getExtent(), mText);
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3, "(string newText) Sets the shown text.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiTextCtrl, setTextID, void, 3, 3, "(string newTextID) Shows the language string whose id the variable holds.")
{
   object->setTextID(argv[2]);
}
