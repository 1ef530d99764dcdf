// GuiTextListCtrl: a one-column grid of rows, each with an id, a text split at tabs into columns
// drawn at set pixel positions, and an active flag; selection by row, id and text, sorting by a
// column, and the keys that walk the rows inside a scroll control.
#pragma once

#include "core/vector.h"
#include "gui/controls/lists/guiArrayCtrl.h"

class GuiTextListCtrl : public GuiArrayCtrl
{
public:
   bool drawsOnlyThroughDgl() const override { return true; }
   DECLARE_CONSOLE_CLASS(GuiTextListCtrl, GuiArrayCtrl);

   struct Entry
   {
      char* text;
      U32 id;
      bool active;
   };

   GuiTextListCtrl();

   [[gnu::cold]] static void declareFields();

   // ---- Overrides ---------------------------------------------------------------------------
   void onRemove() override;
   bool onWake() override;
   const char* getValue() override;
   void setValue(const char* value) override;
   bool onKeyDown(const GuiEventRecord& event) override;
   void onCellSelected(Point2I cell) override;
   void setSize(Point2I size) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   // ---- Own virtual operations --------------------------------------------------------------
   virtual void setCellSize(const Point2I& size);
   virtual const Point2I& getCellSize() const;
   virtual void addEntry(U32 id, const char* text);
   // Inserts before the row; a row past the end appends, a negative row inserts at the top.
   virtual void insertEntry(U32 id, const char* text, S32 index);
   virtual void removeEntryByIndex(S32 index);
   virtual void sort(U32 column, bool ascending);
   virtual void sortNumerical(U32 column, bool ascending);

   // ---- Rows --------------------------------------------------------------------------------
   S32 findEntryById(U32 id) const;
   // The first row whose whole text equals the text ignoring ASCII case, or -1.
   S32 findEntryByText(const char* text) const;
   U32 getNumEntries() const { return mList.size(); }
   const Entry& getEntry(U32 index) const { return mList[index]; }
   void removeEntry(U32 id);
   void setEntry(U32 id, const char* text);
   void setEntryActive(U32 id, bool active);
   bool isEntryActive(U32 id) const;
   void clear();
   // The selected row's text, none without a selection.
   const char* getSelectedText() const;
   S32 getSelectedId() const;
   // The pixel width the row's shown columns need.
   U32 getRowWidth(const Entry& row);

   bool getFitParentWidth() const { return mFitParentWidth; }
   const Vector<S32>& getColumnOffsets() const { return mColumnOffsets; }

protected:
   // Whether the row is a valid index.
   bool isValidRow(S32 row) const { return row >= 0 && row < S32(mList.size()); }
   // Sorts by one comparison of the rows' keys after the column-th tab.
   void sortBy(U32 column, bool ascending, bool numerical);
   // Re-measures the rows that the widest width may have changed on. The widest width is kept
   // between calls so that appending a row measures only that row.
   void widenForRow(const Entry& row);
   void forgetWidestRow(const Entry& row);

   Vector<Entry> mList;
   bool mEnumerate = false;
   bool mResizeCell = true;
   Vector<S32> mColumnOffsets;
   bool mFitParentWidth = true;
   bool mClipColumnText = false;
   // The widest row width known, the column starts it was measured with, and whether it must
   // be measured again over every row.
   U32 mWidestRow = 1;
   Vector<S32> mMeasuredColumns;
   bool mWidestRowStale = true;
};
