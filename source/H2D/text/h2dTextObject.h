// h2dTextObject: a scene object that draws a block of UTF-16 text inside its own area. The text
// is laid out into lines in the object's local space (optionally wrapped at its width), aligned
// left, centre, right or justified, and drawn with the glyphs of one of several sizes of a font,
// the one that best matches the line height on screen. Sizes are world units: the line height
// says how tall a line is in the scene, the font sizes only the resolutions glyphs are made at.
// The object adds no level to the object stream: its persistent fields carry its state.
#pragma once

#include <vector>

#include "H2D/scene/h2dSceneObject.h"
#include "core/resManager.h"
#include "core/wideStringBuffer.h"
#include "dgl/gFont.h"

class h2dTextObject : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dTextObject, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   enum TextAlign : S32
   {
      Left = 0,
      Center = 1,
      Right = 2,
      Justify = 3,
   };

   // Font sizes outside this range are refused: a glyph must fit on one 256-pixel glyph sheet.
   static constexpr S32 MinFontSize = 1;
   static constexpr S32 MaxFontSize = 256;

   // Gives the target this object's text, face, settings and font sizes.
   void copyTo(SimObject* object) override;
   // The text scales with the object: the line height follows the height and the aspect ratio
   // the change of the width against the height.
   void setSize(const h2dVector& size) override;
   // Blinks the cursor every 0.75 seconds.
   void integrateObject(F32 sceneTime, F32 elapsed, h2dDebugStats& stats) override;
   // The text (and the cursor when shown) with the font size that best fits the line height on
   // screen, turned about the object's centre; only the debug overlays without font sizes.
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;

   // ---- Operations the text object adds, in order ----------------------------------------------
   // Makes every font size again in the new face; false when there are none or none could be
   // made (the face is then cleared).
   virtual bool setFont(const char* faceName);
   // Replaces the text; with font sizes it fits the object to the text (unless wrapping) and
   // counts the lines. The cursor goes to the end.
   virtual void setText(const WideStringBuffer& text);
   virtual void setText(const UTF8* text);
   // Inserts at the cursor and moves the cursor past the insertion, which it returns.
   virtual S32 insertText(const UTF16* text);
   virtual void renderText(GFont& font);
   virtual void renderCursor(GFont& font);

   // ---- Font sizes (h2dTextObjectFonts.cpp) ------------------------------------------------------
   // Makes the face at that pixel size; false, with a warning, without a face, for a size held
   // already or one that cannot be made.
   bool addFontSize(S32 size);
   // Removes the first entry of the size, the last entry taking its place.
   void removeFontSize(S32 size);
   void removeAllFontSizes();
   // The size that makes a character characterHeight world units tall on a screen screenHeight
   // pixels tall showing cameraHeight world units.
   bool addAutoFontSize(S32 screenHeight, F32 cameraHeight, F32 characterHeight);
   // The font of the smallest size not below pixelSize, else of the largest; the first entry's for
   // pixelSize <= 0; null without entries.
   GFont* chooseFont(S32 pixelSize) const;
   // The sizes in list order.
   std::vector<S32> getFontSizes() const;

   // ---- Layout (h2dTextObjectLayout.cpp) ---------------------------------------------------------
   struct CharacterBox
   {
      F32 x, y, w, h;
   };
   // The box of character index (the end of the text for the text's length) in world units,
   // unrotated, laying the text out first when it changed.
   CharacterBox getCharacterBox(U32 index);
   // Fits the object's size to the text, keeping the edge the alignment holds; not while
   // wrapping or without font sizes.
   void fitToText();
   // The number of lines the layout gives.
   U32 countVisualLines();

   // ---- Settings ---------------------------------------------------------------------------------
   // Switching wrapping on stops auto-sizing; switching it off fits the object to the text.
   void setWordWrap(bool wrap);
   // Once the object has been integrated (joining a scene does it) and while not wrapping, these
   // first scale the object: both sides by the new line height over the old, or the width by the
   // new aspect ratio over the old. The other settings are the persistent fields.
   void setLineHeight(F32 height);
   void setAspectRatio(F32 ratio);
   void setShowCursor(bool show) { mShowCursor = show; }
   void setCursor(S32 cursor) { mCursor = cursor; }

   const WideStringBuffer& getText() const { return mText; }
   StringTableEntry getFont() const { return mFont; }
   F32 getLineHeight() const { return mLineHeight; }
   F32 getAspectRatio() const { return mAspectRatio; }
   bool getAutoSize() const { return mAutoSize; }
   S32 getActualLineCount() const { return mActualLineCount; }
   F32 getActualTextHeight() const { return mActualTextHeight; }
   S32 getCursor() const { return mCursor; }
   const ColorF& getCursorColour() const { return mCursorColour; }

private:
   struct FontEntry
   {
      Resource<GFont> font;
      S32 size;
   };
   // The glyph scale of a font: world units per font pixel across (x) and down (y).
   struct GlyphScale
   {
      F32 x, y;
   };

   static bool setTextField(ConsoleObject* object, const char* data);
   static const char* getTextField(ConsoleObject* object, const char* data);
   static bool setFontField(ConsoleObject* object, const char* data);
   static bool setWordWrapField(ConsoleObject* object, const char* data);
   static bool setLayoutField(ConsoleObject* object, const char* data);
   static bool setLineHeightField(ConsoleObject* object, const char* data);
   static bool setAspectRatioField(ConsoleObject* object, const char* data);
   static bool setFontSizesField(ConsoleObject* object, const char* data);
   static const char* getFontSizesField(ConsoleObject* object, const char* data);
   static bool setTextColorField(ConsoleObject* object, const char* data);

   // The font of the first entry, which the layout and the auto-size measure with; null without.
   GFont* getLayoutFont() const;
   GlyphScale glyphScale(const GFont& font) const;
   // Lays the text out into the character boxes in local space.
   void layoutText();
   // The pixel width of the word after the space at index (see layoutText).
   U32 measureNextWord(GFont& font, U32 spaceIndex);
   // Moves the boxes of characters start to end (both included) to the alignment.
   void alignLine(U32 start, U32 end);
   // The widest line in font pixels, its last character counting its ink rather than its advance.
   U32 widestLinePixels(GFont& font);
   U32 newlineCount() const;
   // Scales the object's own size (not the text's) and places it anew.
   void resizeObject(const h2dVector& size);

   bool mLayoutDirty = true;
   bool mWordWrap = false;
   bool mHideOverflow = true;
   S32 mTextAlign = Left;
   S32 mActualLineCount = 0;
   F32 mActualTextHeight = 0.0f;
   F32 mLineHeight = 12.0f;
   F32 mAspectRatio = 1.0f;
   F32 mLineSpacing = 0.0f;
   F32 mCharacterSpacing = 0.0f;
   std::vector<FontEntry> mFontEntries;
   WideStringBuffer mText;
   // One box per character and one for the end of the text, in local space.
   std::vector<CharacterBox> mCharacterBoxes;
   StringTableEntry mFont = nullptr;
   bool mBilinearFilter = true;
   bool mSnapToInteger = true;
   bool mNoUnicode = false;
   S32 mCursor = 0;
   bool mShowCursor = false;
   ColorF mCursorColour = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   F32 mBlinkTime = 0.0f;
   bool mAutoSize = true;
   // Storage the fontSizes field names; its own get and set go to the font entries.
   Vector<F32> mFontSizesField;
};
