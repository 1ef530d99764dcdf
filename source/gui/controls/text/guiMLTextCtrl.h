// GuiMLTextCtrl: multi-line text written in the engine's small mark-up language (fonts,
// colours, shadows, links, bitmaps that text flows around, margins, justification, tab stops,
// clipped runs, highlighted lines and numbered tags). It lays its text out into lines at its
// own width, sets its height to the content, lets the mouse select text and follow links, and
// copies the selection with Ctrl+C.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/dataChunker.h"
#include "core/resManager.h"
#include "core/wideStringBuffer.h"
#include "dgl/gFont.h"
#include "dgl/textureHandle.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

class AudioProfile;

class GuiMLTextCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiMLTextCtrl, GuiControl);

   // Font sizes a "font:" tag may name.
   static constexpr S32 MaxFontSize = 64;
   // Height of the blocker that ends the blocker list at the right edge.
   static constexpr S32 SentinelHeight = 0x7FFFFF;

   // ---- Layout records (the layout arena holds all but fonts and bitmaps) ---------------------
   struct LinkRef
   {
      bool pressed;
      U32 textStart;
      U32 length;
      bool noUnderline;
   };
   struct FontRef
   {
      std::string face;
      U32 size;
      Resource<GFont> font;
   };
   struct BitmapEntry
   {
      std::string name;
      TextureHandle texture;
   };
   struct TextStyle
   {
      ColorI color;
      ColorI shadowColor;
      ColorI linkColor;
      ColorI linkColorHL;
      Point2I shadowOffset;
      FontRef* font;
      bool used;
      TextStyle* saved;
   };
   struct TextAtom
   {
      U32 textStart;
      U32 length;
      S32 x;
      S32 y;
      S32 width;
      S32 baseline;
      S32 descent;
      TextStyle* style;
      bool ellipsis;
      LinkRef* link;
      TextAtom* next;
   };
   struct LayoutLine
   {
      S32 y;
      S32 height;
      S32 divStyle;
      U32 textStart;
      U32 length;
      TextAtom* atoms;
      LayoutLine* next;
   };
   struct BitmapPlacement
   {
      Point2I position;
      Point2I extent;
      BitmapPlacement* nextBlocker;
      BitmapEntry* bitmap;
      BitmapPlacement* next;
   };
   struct LineTag
   {
      S32 id;
      S32 y;
      LineTag* next;
   };

   GuiMLTextCtrl();
   ~GuiMLTextCtrl() override;
   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void inspectPostApply() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   const char* getValue() override;
   void setValue(const char* value) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;
   // Lays the text out into lines at the control's width and sizes the control to the content.
   virtual void reflow();

   // ---- Text --------------------------------------------------------------------------------
   // Replaces the text with the first byteLength bytes (cut to "maxChars" and at a character).
   void setText(const char* text, U32 byteLength);
   void addText(const char* text, U32 byteLength, bool reformat);
   // The text as UTF-8 in a script return buffer.
   const char* getText();
   const WideStringBuffer& getTextBuffer() const { return mTextBuffer; }
   // Clamps into 0..length; true when the position had to be clamped.
   bool setCursorPosition(S32 position);
   S32 getCursorPosition() const { return mCursorPosition; }
   void setSelection(S32 first, S32 last);
   bool isSelectionActive() const { return mSelectionActive; }
   S32 getSelectionStart() const { return mSelectionStart; }
   S32 getSelectionEnd() const { return mSelectionEnd; }
   void forceReflow();
   void setAlpha(F32 alpha) { mAlpha = alpha; }

   // ---- Layout queries ----------------------------------------------------------------------
   // The text index under a point in control coordinates (callers clamp it).
   S32 getTextPosition(const Point2I& localPoint);
   // The atom under a point in control coordinates, or none.
   TextAtom* findHitAtom(const Point2I& localPoint);
   // The cursor's line as a top and bottom point in control coordinates.
   void getCursorPositionAndColor(Point2I& top, Point2I& bottom);
   const LayoutLine* getLines() const { return mLineList; }
   const LineTag* getTags() const { return mTagList; }
   const BitmapPlacement* getBitmapPlacements() const { return mBitmapList; }
   bool needsReflow() const { return mDirty; }

   // ---- Scrolling in a GuiScrollCtrl parent (nothing under any other parent) ----------------
   void scrollToTop();
   void scrollToBottom();
   // Shows the line of the first "tag:" tag with the id; warns when there is none.
   void scrollToTag(S32 id);
   // Shows the cursor's line at the cursor.
   void scrollCursorIntoView();
   S32 getFontCount() const { return S32(mFontList.size()); }

protected:
   // Copies the selection (first to last, both included) to the clipboard as UTF-8.
   void copyToClipboard();
   void clearLayout();
   // The font entry of the face and size, loaded once; none when it cannot be made.
   FontRef* allocFont(const UTF16* face, U32 faceLength, U32 size);
   FontRef* allocFont(const char* face, U32 size);
   BitmapEntry* allocBitmap(const UTF16* name, U32 nameLength);
   void playDeniedSound();

   WideStringBuffer mTextBuffer;
   S32 mCursorPosition = 0;
   bool mSelectionActive = false;
   S32 mSelectionStart = 0;
   S32 mSelectionEnd = 0;
   S32 mSelectionAnchor = 0;
   Point2I mSelectionAnchorDropped;
   S32 mVertMoveAnchor = 0;
   bool mVertMoveAnchorValid = false;
   LinkRef* mHitURL = nullptr;
   bool mIsEditCtrl = false;
   bool mResizing = false;
   bool mDirty = true;
   F32 mAlpha = 1.0f;
   S32 mLineSpacingPixels = 2;
   bool mAllowColorChars = false;
   S32 mMaxBufferSize = -1;
   AudioProfile* mDeniedSound = nullptr;
   StringTableEntry mInitialText;

   DataChunker mLayoutArena;
   LayoutLine* mLineList = nullptr;
   BitmapPlacement* mBitmapList = nullptr;
   LineTag* mTagList = nullptr;
   std::vector<std::unique_ptr<FontRef>> mFontList;
   std::vector<std::unique_ptr<BitmapEntry>> mBitmapRefList;

private:
   friend class GuiMLTextLayout;
};

// Removes the mark-up from text: a copy of at most 63 bytes without control characters and
// without the well-formed tags that only style or place text.
const char* stripMLControlChars(const char* text, char* buffer, U32 size);
