// The text object's text, face and settings with their persistent fields, its copy, its resize
// that scales the text with the object, and the cursor's blink.
#include "H2D/text/h2dTextObject.h"

#include "H2D/base/h2dArguments.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

// Keeps the text, the face and the text's proportions in step with the object's size. Field
// callbacks pass console strings to the setters, which change the members and mark the layout
// dirty; the boxes are made again when they are next asked for. Scaling runs both ways: setSize
// turns a new size into a new line height and aspect ratio, while setLineHeight and setAspectRatio
// resize the object through resizeObject, which goes round setSize. A face has to be set before
// font sizes can be added, and without font sizes a new text is stored but neither fitted nor
// counted.
IMPLEMENT_CONSOLE_CLASS(h2dTextObject);

namespace
{
const EnumTable::Enums TextAlignEnums[] = {
   {h2dTextObject::Left, "Left"},
   {h2dTextObject::Center, "Center"},
   {h2dTextObject::Right, "Right"},
   {h2dTextObject::Justify, "Justify"},
};
// The 4 is the number of rows above and has to change with them.
const EnumTable TextAlignTable = {4, TextAlignEnums};

// The cast is unchecked; it holds because the callbacks are registered only on this class's own
// fields.
h2dTextObject& self(ConsoleObject* object)
{
   return *static_cast<h2dTextObject*>(object);
}

// Seconds between two changes of the cursor's visibility.
constexpr F32 BlinkPeriod = 0.75f;
} // namespace

// Fields declared with addField are written without a callback, which suits them because
// layoutText reads none of them. A setting that layoutText or glyphScale reads needs a protected
// field whose setter marks the layout dirty.
void h2dTextObject::declareFields()
{
   Parent::declareFields();
   // The text has no storage of its own in the field system: the proxy is never read as a value.
   addProtectedField("text", TypeString, FieldOffset(mFieldProxy.object, h2dTextObject), &setTextField, &getTextField,
                     "The text that is displayed by the object.");
   addProtectedField("font", TypeString, FieldOffset(mFont, h2dTextObject), &setFontField, nullptr,
                     "The name of the font to render the text with.");
   addProtectedField("wordWrap", TypeBool, FieldOffset(mWordWrap, h2dTextObject), &setWordWrapField, nullptr,
                     "Whether or not text should automatically wrap to the next line.");
   addField("hideOverflow", TypeBool, FieldOffset(mHideOverflow, h2dTextObject),
            "Whether or not text outside the object bounds should be hidden.");
   addProtectedField("textAlign", TypeEnum, FieldOffset(mTextAlign, h2dTextObject), &setLayoutField, nullptr, 1,
                     &TextAlignTable,
                     "The alignment of the text within the object bounds.<br>Possible Values<br> -Left: Each line "
                     "begins at the left bounds of the object.<br> -Right: Each line ends at the right bounds of the "
                     "object.<br> -Center: Each line of text is centered within the object bounds.<br> -Justify: Text "
                     "on complete lines is spaced out to fill the object bounds.<br>");
   addProtectedField("lineHeight", TypeF32, FieldOffset(mLineHeight, h2dTextObject), &setLineHeightField, nullptr,
                     "The height, in world units, of each line. Normally this would be specified by the font size, "
                     "but the text object is designed to scale with resolution changes, so this parameter becomes "
                     "necessary.");
   addProtectedField("aspectRatio", TypeF32, FieldOffset(mAspectRatio, h2dTextObject), &setAspectRatioField, nullptr,
                     "The ratio of a characters width to its height.");
   addProtectedField("lineSpacing", TypeF32, FieldOffset(mLineSpacing, h2dTextObject), &setLayoutField, nullptr,
                     "The amount of extra space to include between each line.");
   addProtectedField("characterSpacing", TypeF32, FieldOffset(mCharacterSpacing, h2dTextObject), &setLayoutField,
                     nullptr, "The amount of extra space to include between each character.");
   addField("autoSize", TypeBool, FieldOffset(mAutoSize, h2dTextObject),
            "Whether or not the object should be scaled when the text is changed.");
   addProtectedField("fontSizes", TypeF32Vector, FieldOffset(mFontSizesField, h2dTextObject), &setFontSizesField,
                     &getFontSizesField, "Space separated list of font sizes the text object should use.");
   addProtectedField("textColor", TypeColorF, FieldOffset(mBlend.color, h2dTextObject), &setTextColorField, nullptr,
                     "The color of the text.");
   addField("bilinearFilter", TypeBool, FieldOffset(mBilinearFilter, h2dTextObject),
            "Whether or not the font uses bilinear filtering");
   addField("snapToInteger", TypeBool, FieldOffset(mSnapToInteger, h2dTextObject),
            "Whether or not the font destination is clamped to start on an integer value");
   addField("noUnicode", TypeBool, FieldOffset(mNoUnicode, h2dTextObject),
            "Whether or not the text doesn't need to support Unicode conversions (ie. know that it is just numbers, "
            "standard english, etc.)");
   // This and the height below are results: setText overwrites both whenever the object has font
   // sizes.
   addField("actualLineCount", TypeS32, FieldOffset(mActualLineCount, h2dTextObject),
            "Line count. Needed for word wraping and making life easier... :)");
   addField("actualTextHeight", TypeF32, FieldOffset(mActualTextHeight, h2dTextObject),
            "Are text height. Needed for word wrapping and making like easier... :)");
}

// ---- Field callbacks ------------------------------------------------------------------------------

bool h2dTextObject::setTextField(ConsoleObject* object, const char* data)
{
   self(object).setText(data);
   return false;
}

const char* h2dTextObject::getTextField(ConsoleObject* object, const char*)
{
   const WideStringBuffer& text = self(object).mText;
   // A UTF-16 unit takes at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two units), so
   // 10 units need at most 31 bytes with the terminator.
   char* buffer = Con::getReturnBuffer(text.length() * 3 + 1);
   text.getCopy8(buffer, text.length() * 3 + 1);
   return buffer;
}

bool h2dTextObject::setFontField(ConsoleObject* object, const char* data)
{
   self(object).setFont(data);
   return false;
}

bool h2dTextObject::setWordWrapField(ConsoleObject* object, const char* data)
{
   self(object).setWordWrap(strToBool(data));
   return false;
}

bool h2dTextObject::setLayoutField(ConsoleObject* object, const char*)
{
   // The field system stores the value; the layout follows it at its next use.
   self(object).mLayoutDirty = true;
   return true;
}

// Returns false so that the value is stored by setLineHeight alone, which still needs the old
// height for its scale factor. The aspect ratio's callback does the same.
bool h2dTextObject::setLineHeightField(ConsoleObject* object, const char* data)
{
   self(object).setLineHeight(strToFloat(data));
   return false;
}

bool h2dTextObject::setAspectRatioField(ConsoleObject* object, const char* data)
{
   self(object).setAspectRatio(strToFloat(data));
   return false;
}

// The list replaces the sizes held. Its order matters, as the first size accepted becomes the
// layout font. A size that addFontSize refuses is left out with a warning: "12 24 12" gives 12 and
// 24, and without a face nothing is added.
bool h2dTextObject::setFontSizesField(ConsoleObject* object, const char* data)
{
   h2dTextObject& text = self(object);
   text.removeAllFontSizes();
   const U32 count = h2dStringElementCount(data);
   for (U32 i = 0; i < count; i++)
      text.addFontSize(strToInt(h2dStringElement(data, i)));
   return false;
}

const char* h2dTextObject::getFontSizesField(ConsoleObject* object, const char*)
{
   // Sizes are held to MinFontSize..MaxFontSize, so each fits its 7 characters with its blank.
   constexpr U32 EntryLength = 7;
   const std::vector<S32> sizes = self(object).getFontSizes();
   const U32 size = U32(sizes.size()) * EntryLength + 1;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 length = 0;
   // The blank goes before each size but the first, so none trails: 12 and 24 give "12 24", 5
   // characters in a buffer of 15.
   for (S32 fontSize : sizes)
      length += U32(strFormat(buffer + length, size - length, length ? " %d" : "%d", fontSize));
   return buffer;
}

bool h2dTextObject::setTextColorField(ConsoleObject* object, const char* data)
{
   ColorF colour;
   // A string that does not parse leaves the colour as it was.
   if (h2dParseColour(data, colour))
      self(object).setBlendColor(colour);
   return false;
}

// ---- Text and face --------------------------------------------------------------------------------

bool h2dTextObject::setFont(const char* faceName)
{
   // A null face becomes the empty name, which addFontSize refuses. With no sizes to remake, the
   // new name is kept even though the result is false.
   mFont = StringTable::insert(faceName ? faceName : "");
   if (mFontEntries.empty())
      return false;
   // Copied before the clear, because the old entries hold fonts of the old face and addFontSize
   // refuses a size still in the list.
   const std::vector<S32> sizes = getFontSizes();
   mFontEntries.clear();
   bool made = false;
   // addFontSize stands first in the condition so that it runs for each size; the other way round,
   // the first success would skip the rest.
   for (S32 size : sizes)
      made = addFontSize(size) || made;
   mLayoutDirty = true;
   if (mAutoSize)
      fitToText();
   if (!made)
      mFont = StringTable::insert("");
   return made;
}

void h2dTextObject::setText(const WideStringBuffer& text)
{
   mCharacterBoxes.assign(text.length() + 2, CharacterBox{0.0f, 0.0f, 0.0f, 0.0f});
   mText = text;
   mLayoutDirty = true;
   // The fit comes before the count, since it changes the object's size and marks the layout
   // dirty; countVisualLines then lays the text out at its final size. Three lines of height 12
   // with no spacing give a text height of 36.
   if (!mFontEntries.empty())
   {
      if (!mWordWrap)
         fitToText();
      mActualLineCount = S32(countVisualLines());
      mActualTextHeight = (mLineSpacing + mLineHeight) * F32(mActualLineCount);
   }
   mCursor = S32(mText.length());
}

void h2dTextObject::setText(const UTF8* text)
{
   setText(WideStringBuffer(text));
}

S32 h2dTextObject::insertText(const UTF16* text)
{
   const U32 before = mText.length();
   WideStringBuffer changed(mText);
   changed.insert(U32(mCursor), text);
   // Worked out before setText, which moves the cursor to the end of the text. With 5 characters,
   // the cursor at 2 and 3 inserted, the length goes to 8 and the cursor to 5.
   const S32 cursor = mCursor + S32(changed.length() - before);
   setText(changed);
   mCursor = cursor;
   return mCursor;
}

// ---- Settings -------------------------------------------------------------------------------------

void h2dTextObject::setWordWrap(bool wrap)
{
   // Stored first because fitToText does nothing while mWordWrap is set. When it does fit, it also
   // switches mAutoSize on.
   mWordWrap = wrap;
   mLayoutDirty = true;
   if (wrap)
      mAutoSize = false;
   else
      fitToText();
}

// Both sides scale because a glyph's width follows the line height too. Going from 12 to 18 turns
// a 100 by 24 object into 150 by 36. The old height is replaced only after the factor is taken.
void h2dTextObject::setLineHeight(F32 height)
{
   // An old height of 0 gives no factor to scale by.
   if (!mWordWrap && getIntegratedOnce() && mLineHeight > 0.0f)
      resizeObject(getPhysics().getSize() * (height / mLineHeight));
   mLineHeight = height;
   mLayoutDirty = true;
}

// Only the width follows: a ratio going from 1 to 2 makes a width of 100 into 200 and leaves the
// height alone.
void h2dTextObject::setAspectRatio(F32 ratio)
{
   if (!mWordWrap && getIntegratedOnce() && mAspectRatio > 0.0f)
   {
      const h2dVector& size = getPhysics().getSize();
      resizeObject(h2dVector(size.x * ratio / mAspectRatio, size.y));
   }
   mAspectRatio = ratio;
   mLayoutDirty = true;
}

void h2dTextObject::resizeObject(const h2dVector& size)
{
   // The base class is named on purpose: this class's setSize would change the line height and
   // aspect ratio as well, and the callers set those themselves.
   h2dSceneObject::setSize(size);
   updateSpatialConfig(true);
}

// ---- Scene object operations ----------------------------------------------------------------------

void h2dTextObject::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   h2dTextObject* target = dynamic_cast<h2dTextObject*>(object);
   if (!target)
      return;
   target->mAutoSize = false;
   // On a target without font sizes, this call and the next only store the text and the face, so
   // neither resizes it.
   target->setText(mText);
   target->setFont(mFont);
   // The settings are written directly because setWordWrap, setLineHeight and setAspectRatio could
   // each resize the target.
   target->mWordWrap = mWordWrap;
   target->mHideOverflow = mHideOverflow;
   target->mTextAlign = mTextAlign;
   target->mLineHeight = mLineHeight;
   target->mAspectRatio = mAspectRatio;
   target->mLineSpacing = mLineSpacing;
   target->mCharacterSpacing = mCharacterSpacing;
   target->mAutoSize = mAutoSize;
   target->mBilinearFilter = mBilinearFilter;
   target->mSnapToInteger = mSnapToInteger;
   target->mNoUnicode = mNoUnicode;
   // Added after the face, which addFontSize needs, and in list order, so that an empty target
   // gets the same layout font. A size the target already holds is refused with a warning.
   for (const FontEntry& entry : mFontEntries)
      target->addFontSize(entry.size);
   target->mLayoutDirty = true;
}

void h2dTextObject::setSize(const h2dVector& size)
{
   // A copy, not a reference, as the next call changes the size it is compared with.
   const h2dVector before = getPhysics().getSize();
   Parent::setSize(size);
   // Measured on the sizes the body took, which never collapse to zero.
   const h2dVector& after = getPhysics().getSize();
   const F32 scaleX = after.x / before.x;
   const F32 scaleY = after.y / before.y;
   // Glyph width goes with aspect ratio times line height. Resizing 100 by 20 to 300 by 40 gives
   // factors 3 and 2, so a ratio of 1 becomes 1.5 and a height of 12 becomes 24; the product goes
   // from 12 to 36, three times as wide like the object.
   mAspectRatio = mAspectRatio * scaleX / scaleY;
   mLineHeight = mLineHeight * scaleY;
   mLayoutDirty = true;
}

void h2dTextObject::integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats)
{
   Parent::integrateObject(sceneTime, elapsed, stats);
   mBlinkTime += elapsed;
   // One call changes the cursor at most once, however long the step, and the time beyond the
   // period is dropped. The alpha swaps between 1 and 0.
   if (mBlinkTime > BlinkPeriod)
   {
      mCursorColour.alpha = 1.0f - mCursorColour.alpha;
      mBlinkTime = 0.0f;
   }
}
