// GuiPopUpMenuCtrl: a one-line drop-down selector. It shows the chosen entry's text and, when
// pressed, opens the entries as a text list in a scroll control on a full-canvas background
// layer; a choice closes the list, copies the entry's text, writes its id to the bound variable
// and calls "onSelect", and a close without a choice calls "onCancel". GuiPopUpMenuCtrlEx
// (guiPopUpCtrlEx.h) shares everything here through GuiPopUpMenuBase.
#pragma once

#include "core/vector.h"
#include "dgl/textureHandle.h"
#include "math/mColor.h"
#include "gui/controls/lists/guiTextListCtrl.h"
#include "gui/controls/text/guiTextCtrl.h"

class GuiPopupTextListCtrl;
class GuiPopUpBackgroundCtrl;
class GuiScrollCtrl;

// The state, entries, opening, closing and drawing both pop-up classes share. It is no script
// class itself: each derived class registers as a direct child of GuiTextCtrl.
class GuiPopUpMenuBase : public GuiTextCtrl
{
public:
   typedef GuiTextCtrl Parent;

   // Bytes of an entry's text buffer (a terminator included).
   static constexpr U32 EntryTextBytes = 256;

   struct Entry
   {
      char text[EntryTextBytes];
      S32 id;
      U16 scheme;
      bool usesColorBox;
      ColorI colorBox;
   };

   struct Scheme
   {
      U32 id;
      ColorI fontColor;
      ColorI fontColorHL;
      ColorI fontColorSEL;
   };

   GuiPopUpMenuBase();
   [[gnu::cold]] static void declareFields();

   // ---- Overrides ---------------------------------------------------------------------------
   bool onAdd() override;
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;
   void onAction() override;

   // ---- Own virtual operations --------------------------------------------------------------
   // Makes the list, its scroll control and the background of the open pop-up.
   virtual void createPopUpControls() = 0;
   // Told after an entry was added while the list is open.
   virtual void onPopUpEntryAdded() {}
   // Takes the list's choice, tells the script and removes the open list; nothing when closed.
   virtual void closePopUp();
   // The text colour of the entry of that id; false when no entry has it.
   virtual bool getFontColor(ColorI& color, S32 id, bool selected, bool mouseOver) const;

   // ---- Entries and schemes -----------------------------------------------------------------
   // "label|red|green|blue" gives the entry a colour box of that colour.
   void addEntry(const char* text, S32 id, U32 scheme);
   void addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL);
   void setSelected(S32 id, bool notify);
   void setFirstSelected();
   void setNoneSelected();
   S32 getSelected() const;
   const char* getTextById(S32 id) const;
   S32 findText(const char* text) const;
   U32 getNumEntries() const { return mEntries.size(); }
   const Entry& getEntry(U32 index) const { return mEntries[index]; }
   // The first entry of that id, or none.
   const Entry* findEntry(S32 id) const;
   void sort();
   void sortID();
   void clear();
   void setBitmap(const char* name);
   bool getColoredBox(ColorI& color, S32 id) const;
   // Fills the entries from the values of a persistent enumeration field of a class.
   void setEnumContent(const char* className, const char* fieldName);
   void setReplaceText(bool replace) { mReplaceText = replace; }

   // ---- Open state --------------------------------------------------------------------------
   bool isOpen() const { return mInAction; }
   bool isBackgroundCancel() const { return mBackgroundCancel; }
   void cancelByBackground();
   S32 getSelIndex() const { return mSelIndex; }
   S32 getRevNum() const { return mRevNum; }
   GuiPopupTextListCtrl* getList() const { return mList; }
   GuiScrollCtrl* getScroll() const { return mScroll; }
   GuiPopUpBackgroundCtrl* getBackground() const { return mBackground; }
   // Whether rows of id -1 are headings that cannot be chosen.
   virtual bool hasCategoryRows() const { return false; }

protected:
   // Profiles, fields and back pointers of the new list, scroll control and background.
   void setUpPopUpControls(GuiPopupTextListCtrl* list, GuiPopUpBackgroundCtrl* background);
   // Calls "onSelect" (id, text) or "onCancel" when the script defines it.
   void notifySelect(const Entry& entry);
   void notifyCancel();
   void evaluateCommand();
   // Sets the shown text to the entry's when a choice replaces it (empty for none).
   void showEntryText(const Entry* entry);
   // The text of the entry rebuilt into the list in reverse order, mapping the selection.
   void reverseList();
   bool hasBitmapArray() const;
   // Width of the bitmap array's third cell, or the fallback without a bitmap array.
   S32 arrowCellWidth(S32 fallback) const;
   void renderText(const Point2I& offset, S32 x, S32 y);

   Vector<Entry> mEntries;
   Vector<Scheme> mSchemes;
   S32 mSelIndex = -1;
   S32 mRevNum = 0;
   bool mInAction = false;
   bool mMouseOver = false;
   bool mReplaceText = false;
   bool mBackgroundCancel = false;
   TextureHandle mTextureNormal;
   TextureHandle mTextureDepressed;
   GuiPopupTextListCtrl* mList = nullptr;
   GuiScrollCtrl* mScroll = nullptr;
   GuiPopUpBackgroundCtrl* mBackground = nullptr;

   S32 mMaxPopupHeight = 200;
   bool mSbUsesNAColor = false;
   bool mReverseTextList = false;
   StringTableEntry mBitmapName;
   Point2I mBitmapBounds = Point2I(16, 16);
};

class GuiPopUpMenuCtrl : public GuiPopUpMenuBase
{
public:
   DECLARE_CONSOLE_CLASS(GuiPopUpMenuCtrl, GuiTextCtrl);
   [[gnu::cold]] static void declareFields();
   void createPopUpControls() override;
};

// The open list: a release on a row chooses it, return chooses the selected row, escape closes
// without a choice.
class GuiPopupTextListCtrl : public GuiTextListCtrl
{
public:
   typedef GuiTextListCtrl Parent;

   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;
   void onCellSelected(Point2I cell) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   GuiPopUpMenuBase* popUp = nullptr;

protected:
   // The id of the row, or -1 for none.
   S32 rowId(S32 row) const { return isValidRow(row) ? S32(mList[U32(row)].id) : -1; }
   bool hasCategory() const;
};

// Covers the canvas under the open list; a press on it closes the list without a choice.
class GuiPopUpBackgroundCtrl : public GuiControl
{
public:
   void onMouseDown(const GuiEventRecord& event) override;

   GuiPopUpMenuBase* popUp = nullptr;
   GuiPopupTextListCtrl* list = nullptr;
};
