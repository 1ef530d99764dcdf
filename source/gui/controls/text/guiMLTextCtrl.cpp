// GuiMLTextCtrl: fields, the text and its limits, font and bitmap entries, waking and sleeping,
// the reflow that runs the layout, and the script methods.
#include "gui/controls/text/guiMLTextCtrl.h"

#include <algorithm>
#include <cstring>

#include "audio/audio.h"
#include "audio/audioDataBlocks.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "core/unicode.h"
#include "gui/controls/text/guiMLTextLayout.h"
#include "gui/controls/text/guiTextCut.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

// Changes to the text, cursor or width mostly just set mDirty; preRender then runs reflow once,
// however many changes came before. reflow empties the layout arena, lets GuiMLTextLayout fill the
// line, bitmap and tag lists, and then sizes the control to the height it gets back. Layout
// records refer to the text by index but to fonts and bitmaps by raw pointer, so the entries in
// mFontList and mBitmapRefList have to outlive them. Sleeping drops the layout first and those
// entries after it, and waking asks for a new layout.
IMPLEMENT_CONSOLE_CLASS(GuiMLTextCtrl);

namespace
{
// The first byteLength bytes of the text, cut before a character that would not fit whole.
std::string cutCopy(const char* text, U32 byteLength)
{
   // strnlen stops at the terminator or at byteLength, so a text without a terminator inside the
   // limit is not read past it.
   const U32 length = U32(strnlen(text, byteLength));
   std::string copy(length + 1, '\0');
   copy.resize(copyTextCut(copy.data(), length + 1, text, length));
   return copy;
}
} // namespace

GuiMLTextCtrl::GuiMLTextCtrl()
{
   // The field must point at a string from the start, because onAdd and inspectPostApply read its
   // first character without a null test.
   mInitialText = StringTable::insert("");
   AudioProfile* denied = nullptr;
   // The sound is optional: when no such profile exists, mDeniedSound stays null and
   // playDeniedSound does nothing.
   if (Sim::findObject("InputDeniedSound", denied))
      mDeniedSound = denied;
}

GuiMLTextCtrl::~GuiMLTextCtrl()
{
   clearLayout();
}

void GuiMLTextCtrl::declareFields()
{
   Parent::declareFields();
   addField("lineSpacing", TypeS32, FieldOffset(mLineSpacingPixels, GuiMLTextCtrl));
   addField("allowColorChars", TypeBool, FieldOffset(mAllowColorChars, GuiMLTextCtrl));
   addField("maxChars", TypeS32, FieldOffset(mMaxBufferSize, GuiMLTextCtrl));
   addField("deniedSound", TypeAudioProfilePtr, FieldOffset(mDeniedSound, GuiMLTextCtrl));
   addField("text", TypeCaseString, FieldOffset(mInitialText, GuiMLTextCtrl));
}

// ---- Text --------------------------------------------------------------------------------------

void GuiMLTextCtrl::setText(const char* text, U32 byteLength)
{
   // A negative limit, the default, means no limit. The count here is in bytes of UTF-8: with a
   // limit of 10, a 25-byte text keeps at most its first 10 bytes.
   if (mMaxBufferSize >= 0)
      byteLength = std::min(byteLength, U32(mMaxBufferSize));
   mTextBuffer.set(cutCopy(text, byteLength).c_str());
   // The old cursor and selection are indexes into the text just replaced, so they are dropped
   // with it.
   mCursorPosition = 0;
   mSelectionActive = false;
   mDirty = true;
}

void GuiMLTextCtrl::addText(const char* text, U32 byteLength, bool reformat)
{
   if (mMaxBufferSize >= 0 && byteLength >= U32(mMaxBufferSize))
      return;
   mTextBuffer.append(cutCopy(text, byteLength).c_str());
   // Without reformat the cursor, the selection and the present lines stay, and the added text
   // shows only after something else causes a reflow.
   if (reformat)
   {
      mCursorPosition = 0;
      mSelectionActive = false;
      mDirty = true;
   }
}

const char* GuiMLTextCtrl::getText()
{
   const UTF8* text = mTextBuffer.getPtr8();
   // The script return buffer needs one byte more than the text for the terminator that strcpy
   // writes.
   char* buffer = Con::getReturnBuffer(U32(strlen(text)) + 1);
   strcpy(buffer, text);
   return buffer;
}

const char* GuiMLTextCtrl::getValue()
{
   return getText();
}

void GuiMLTextCtrl::setValue(const char* value)
{
   setText(value, U32(strlen(value)));
}

bool GuiMLTextCtrl::setCursorPosition(S32 position)
{
   const S32 length = S32(mTextBuffer.length());
   // A position equal to the length also returns true, though the cursor can stand there: for a
   // text of 5 characters, 4 gives false and 5 gives true.
   const bool clamped = position < 0 || position >= length;
   mCursorPosition = std::clamp(position, 0, length);
   return clamped;
}

void GuiMLTextCtrl::setSelection(S32 first, S32 last)
{
   // Both ends belong to the selection, so first equal to last selects one character, and first
   // greater than last is how a caller says there is none.
   mSelectionActive = first <= last;
   mSelectionStart = first;
   mSelectionEnd = last;
}

// ---- Life cycle --------------------------------------------------------------------------------

bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Text set before the control was added wins over the "text" field.
   if (mTextBuffer.length() == 0 && mInitialText[0])
      setText(mInitialText, U32(strlen(mInitialText)));
   return true;
}

void GuiMLTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Here the field replaces the present text, but an empty field leaves it alone.
   if (mInitialText[0])
      setText(mInitialText, U32(strlen(mInitialText)));
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   // The layout goes first, because its styles and placements hold raw pointers to the entries the
   // next two lines destroy.
   clearLayout();
   mFontList.clear();
   mBitmapRefList.clear();
   Parent::onSleep();
}

void GuiMLTextCtrl::preRender()
{
   if (mDirty)
      reflow();
}

void GuiMLTextCtrl::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::onParentResized(oldParentExtent, newParentExtent);
   mDirty = true;
}

void GuiMLTextCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   // reflow itself calls resize to set the height; without the mResizing test the two would call
   // each other without end.
   if (mAwake && !mResizing)
      reflow();
}

void GuiMLTextCtrl::clearLayout()
{
   // Lines, placements, tags and the pressed link live in the arena, so every pointer to them is
   // reset once its blocks are freed. No destructors run, which is why arena records hold plain
   // values and raw pointers only.
   mLayoutArena.freeBlocks();
   mLineList = nullptr;
   mBitmapList = nullptr;
   mTagList = nullptr;
   mHitURL = nullptr;
   mDirty = true;
}

// ---- Fonts and bitmaps -------------------------------------------------------------------------

GuiMLTextCtrl::FontRef* GuiMLTextCtrl::allocFont(const char* face, U32 size)
{
   // A returned pointer stays valid while the list grows, since the vector moves the unique_ptrs
   // and not the entries. It ends when onSleep clears the list.
   for (const std::unique_ptr<FontRef>& entry : mFontList)
      if (entry->size == size && entry->face == face)
         return entry.get();
   // A face name is a name, never a path to a font cache file elsewhere.
   if (strpbrk(face, "/\\") || strstr(face, ".."))
   {
      Con::errorf("GuiMLTextCtrl: font face \"%s\" names a path; the font is not changed.", face);
      return nullptr;
   }
   Resource<GFont> font = GFont::create(face, size, Con::getVariable("$GUI::fontCacheDirectory"), 0);
   // A failure is not remembered, so the next layout that names this face tries to load it again.
   if (font.isNull())
      return nullptr;
   mFontList.push_back(std::make_unique<FontRef>(FontRef{face, size, font}));
   return mFontList.back().get();
}

GuiMLTextCtrl::FontRef* GuiMLTextCtrl::allocFont(const UTF16* face, U32 faceLength, U32 size)
{
   // The face points into the middle of the marked-up text and has no terminator at its end, so it
   // is cut out by length first.
   const WideStringBuffer name = WideStringBuffer(face).substring(0, faceLength);
   UTF8* name8 = name.createCopy8();
   FontRef* font = allocFont(name8, size);
   // The UTF-8 copy belongs to this method and can go now, as the entry keeps the face in its own
   // std::string.
   delete[] name8;
   return font;
}

GuiMLTextCtrl::BitmapEntry* GuiMLTextCtrl::allocBitmap(const UTF16* name, U32 nameLength)
{
   UTF8* name8 = WideStringBuffer(name).substring(0, nameLength).createCopy8();
   const std::string bitmapName = name8;
   delete[] name8;
   // One texture entry serves all tags with the same name.
   for (const std::unique_ptr<BitmapEntry>& entry : mBitmapRefList)
      if (entry->name == bitmapName)
         return entry.get();
   TextureHandle texture(bitmapName.c_str(), TextureKindPlain, false);
   if (texture.isNull())
      return nullptr;
   mBitmapRefList.push_back(std::make_unique<BitmapEntry>(BitmapEntry{bitmapName, texture}));
   return mBitmapRefList.back().get();
}

void GuiMLTextCtrl::playDeniedSound()
{
   if (mDeniedSound)
      alxPlayHandle(alxCreateSourceForProfile(mDeniedSound, nullptr));
}

// ---- Reflow ------------------------------------------------------------------------------------

void GuiMLTextCtrl::reflow()
{
   clearLayout();
   // This must follow clearLayout, which sets the flag. It also comes before the layout and the
   // script call, so that a change made in onResize marks the control dirty again.
   mDirty = false;
   if (!mProfile)
      return;
   FontRef* font = allocFont(mProfile->mFontType ? mProfile->mFontType : "", U32(std::max(mProfile->mFontSize, 0)));
   if (!font)
      return;
   // The base style takes the profile's colour 0 for both text and shadow, and colours 4 and 5 for
   // links. The style tags change this record or copies of it.
   TextStyle* style = new (mLayoutArena.alloc(sizeof(TextStyle))) TextStyle();
   *style = TextStyle{mProfile->mFontColors[0], mProfile->mFontColors[0], mProfile->mFontColors[4],
                      mProfile->mFontColors[5], Point2I(0, 0), font, false, nullptr};
   GuiMLTextLayout layout(*this, style);
   const S32 height = layout.run();

   mResizing = true;
   // The call is virtual: the editor's resize may make the control taller than the content.
   resize(getPosition(), Point2I(getExtent().x, height));
   char width[16], contentHeight[16];
   strFormat(width, sizeof(width), "%d", getExtent().x);
   strFormat(contentHeight, sizeof(contentHeight), "%d", height);
   // The script gets the height of the content, not the extent that resize settled on. While it
   // runs mResizing is still set, so a resize from the script starts no second layout.
   if (isMethod("onResize"))
      Con::executef(this, 3, "onResize", width, contentHeight);
   mResizing = false;
   scrollCursorIntoView();
}

void GuiMLTextCtrl::forceReflow()
{
   // A sleeping control has given up its layout and fonts, and gets them back through onWake and
   // preRender.
   if (!mAwake)
   {
      Con::errorf("GuiMLTextCtrl::forceReflow can only be called on visible controls.");
      return;
   }
   reflow();
}

// ---- Script methods ----------------------------------------------------------------------------

ConsoleMethod(GuiMLTextCtrl, setText, void, 3, 3, "(string text) Replaces the text.")
{
   object->setText(argv[2], U32(strlen(argv[2])));
}

ConsoleMethod(GuiMLTextCtrl, getText, const char*, 2, 2, "() The text as UTF-8.")
{
   return object->getText();
}

ConsoleMethod(GuiMLTextCtrl, addText, void, 4, 4, "(string text, bool reformat) Appends text.")
{
   object->addText(argv[2], U32(strlen(argv[2])), strToBool(argv[3]));
}

ConsoleMethod(GuiMLTextCtrl, setCursorPosition, bool, 3, 3, "(int newPos) Moves the cursor; true when clamped.")
{
   return object->setCursorPosition(strToInt(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, forceReflow, void, 2, 2, "() Lays the text out at once.")
{
   object->forceReflow();
}

ConsoleMethod(GuiMLTextCtrl, setAlpha, void, 3, 3, "(float alpha) Multiplies the text's alpha.")
{
   // The alpha takes no part in the layout, so no reflow is asked for.
   object->setAlpha(strToFloat(argv[2]));
}
