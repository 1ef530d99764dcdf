// GuiPopUpMenuCtrl: entries, schemes and selection, the opening of the list with its placement,
// the closing with the choice it reports, and the input of the list and the background.
#include "gui/controls/menus/guiPopUpCtrl.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/images/guiControlTexture.h"
#include "gui/controls/menus/guiDeferredDelete.h"
#include "gui/controls/text/guiTextCut.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "platform/keyCodes.h"
#include "platform/platformString.h"

// Shows a list of entries on demand and reports the picked one to script. onAction builds a list
// inside a scroll control inside a background, places it and pushes it on the canvas; the input
// handlers of the list and background end in closePopUp, which turns the selected row into an
// entry and runs the callbacks. mSelIndex is an index into mEntries, not an id, and mRevNum
// converts between it and the rows of a reversed list. mInAction is true while the list is open
// and guards against opening or closing twice.
IMPLEMENT_CONSOLE_CLASS(GuiPopUpMenuCtrl);

namespace
{
// The layer the open list is pushed on, above ordinary dialogs.
constexpr S32 PopUpLayer = 99;

// Falls back to the profile itself when it names no usable child profile, so the result is null
// just for a null argument.
GuiControlProfile* childProfile(GuiControlProfile* profile)
{
   if (profile && profile->mProfileForChildren)
      if (GuiControlProfile* child = dynamic_cast<GuiControlProfile*>(profile->mProfileForChildren))
         return child;
   return profile;
}

// The colour-box parts after the label: "|red|green|blue"; a missing part reads as 0.
ColorI colorBoxFrom(const char* parts)
{
   S32 rgb[3] = {0, 0, 0};
   for (S32& channel : rgb)
   {
      if (!parts)
         break;
      // parts points at a bar, so the number starts one character later. For "|255|128" the loop
      // reads 255 and 128, finds no further bar and leaves blue at 0.
      channel = strToInt(parts + 1);
      parts = strFindChar(parts + 1, '|');
   }
   return ColorI(U8(rgb[0]), U8(rgb[1]), U8(rgb[2]), 255);
}
} // namespace

GuiPopUpMenuBase::GuiPopUpMenuBase()
{
   mActive = true;
   mBitmapName = StringTable::insert("");
}

void GuiPopUpMenuBase::declareFields()
{
   Parent::declareFields();
   addField("maxPopupHeight", TypeS32, FieldOffset(mMaxPopupHeight, GuiPopUpMenuBase));
   addField("sbUsesNAColor", TypeBool, FieldOffset(mSbUsesNAColor, GuiPopUpMenuBase));
   addField("reverseTextList", TypeBool, FieldOffset(mReverseTextList, GuiPopUpMenuBase));
   addField("bitmap", TypeFilename, FieldOffset(mBitmapName, GuiPopUpMenuBase));
   addField("bitmapBounds", TypePoint2I, FieldOffset(mBitmapBounds, GuiPopUpMenuBase));
}

void GuiPopUpMenuCtrl::declareFields()
{
   GuiPopUpMenuBase::declareFields();
}

// ---- Life cycle --------------------------------------------------------------------------------

bool GuiPopUpMenuBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mSelIndex = -1;
   mReplaceText = true;
   return true;
}

bool GuiPopUpMenuBase::onWake()
{
   if (!Parent::onWake())
      return false;
   // Textures are loaded while the control is awake and released in onSleep, so the stored name is
   // applied again at each wake.
   setBitmap(mBitmapName);
   if (mProfile)
   {
      mProfile->buildBitmapArray();
      if (GuiControlProfile* child = childProfile(mProfile); child != mProfile)
         child->buildBitmapArray();
   }
   return true;
}

void GuiPopUpMenuBase::onSleep()
{
   mTextureNormal.release();
   mTextureDepressed.release();
   Parent::onSleep();
   // Closing takes the ordinary path, so a selected row is still reported and the console command
   // still runs. It comes after the parent's onSleep, and closePopUp takes the keyboard back just
   // for a control that is awake.
   closePopUp();
}

void GuiPopUpMenuBase::setBitmap(const char* name)
{
   mBitmapName = StringTable::insert(name ? name : "");
   if (!mAwake)
      return;
   if (mBitmapName[0])
   {
      const std::string base = mBitmapName;
      loadControlTexture(mTextureNormal, (base + "_n").c_str());
      // Without a "_d" image the normal one serves for the pressed state too.
      if (!loadControlTexture(mTextureDepressed, (base + "_d").c_str()))
         mTextureDepressed = mTextureNormal;
   }
   else
   {
      mTextureNormal.release();
      mTextureDepressed.release();
   }
   markDirty();
}

// ---- Entries -----------------------------------------------------------------------------------

void GuiPopUpMenuBase::addEntry(const char* text, S32 id, U32 scheme)
{
   if (!text)
      return;
   Entry entry{};
   copyTextCut(entry.text, sizeof(entry.text), text, EntryTextBytes - 1);
   entry.id = id;
   entry.scheme = U16(scheme);
   // "Red|255|0|0" becomes the label "Red" with a red box: the colour is read first, then the
   // label is ended at the bar.
   if (char* bar = const_cast<char*>(strFindChar(entry.text, '|')))
   {
      // The colour parts are read from the whole text, so a long label cannot cut them off.
      entry.usesColorBox = true;
      entry.colorBox = colorBoxFrom(strFindChar(text, '|'));
      *bar = '\0';
   }
   mEntries.push_back(entry);
   // While the list is open, a new entry must also go into it, since its rows were copied from
   // mEntries at opening.
   if (mInAction && mList)
   {
      mList->addEntry(U32(id), entry.text);
      onPopUpEntryAdded();
   }
}

void GuiPopUpMenuBase::addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL,
                                 const ColorI& fontColorSEL)
{
   // Id 0 is refused because a scheme of 0 in an entry means that it has none.
   if (id == 0)
      return;
   mSchemes.push_back(Scheme{id, fontColor, fontColorHL, fontColorSEL});
}

const GuiPopUpMenuBase::Entry* GuiPopUpMenuBase::findEntry(S32 id) const
{
   for (const Entry& entry : mEntries)
      if (entry.id == id)
         return &entry;
   return nullptr;
}

// Returns the id, not the index. With nothing selected the result is 0, which an entry may also
// have as its id.
S32 GuiPopUpMenuBase::getSelected() const
{
   return mSelIndex >= 0 && mSelIndex < S32(mEntries.size()) ? mEntries[U32(mSelIndex)].id : 0;
}

const char* GuiPopUpMenuBase::getTextById(S32 id) const
{
   const Entry* entry = findEntry(id);
   return entry ? entry->text : "";
}

S32 GuiPopUpMenuBase::findText(const char* text) const
{
   for (const Entry& entry : mEntries)
      if (strcmp(entry.text, text) == 0)
         return entry.id;
   return -1;
}

void GuiPopUpMenuBase::sort()
{
   std::sort(mEntries.begin(), mEntries.end(),
             [](const Entry& a, const Entry& b) { return strCompareNoCase(a.text, b.text) < 0; });
}

void GuiPopUpMenuBase::sortID()
{
   std::sort(mEntries.begin(), mEntries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

// Drops the entries and the selection without a callback. The schemes stay, so entries added later
// can use them.
void GuiPopUpMenuBase::clear()
{
   mEntries.clear();
   setText("");
   mSelIndex = -1;
   mRevNum = 0;
}

bool GuiPopUpMenuBase::getColoredBox(ColorI& color, S32 id) const
{
   const Entry* entry = findEntry(id);
   if (!entry || !entry->usesColorBox)
      return false;
   color = entry->colorBox;
   return true;
}

// Returns false just for an unknown id. An entry whose scheme is 0 or not found takes the
// profile's colours: index 3 when selected, 1 under the mouse, 2 otherwise. Selection wins over
// the mouse in both cases.
bool GuiPopUpMenuBase::getFontColor(ColorI& color, S32 id, bool selected, bool mouseOver) const
{
   const Entry* entry = findEntry(id);
   if (!entry)
      return false;
   if (entry->scheme != 0)
      for (const Scheme& scheme : mSchemes)
         if (scheme.id == entry->scheme)
         {
            color = selected ? scheme.fontColorSEL : mouseOver ? scheme.fontColorHL : scheme.fontColor;
            return true;
         }
   if (mProfile)
      color = mProfile->mFontColors[selected ? 3 : mouseOver ? 1 : 2];
   return true;
}

// Adds the labels of an enumeration field, with the enumeration values as ids. Class and field
// names are matched without regard to case. The new entries are added to the existing ones, and a
// failed lookup logs a warning and adds nothing.
void GuiPopUpMenuBase::setEnumContent(const char* className, const char* fieldName)
{
   AbstractClassRep* rep = AbstractClassRep::getClassList();
   while (rep && strCompareNoCase(rep->getClassName(), className) != 0)
      rep = rep->getNextClass();
   if (!rep)
   {
      Con::warnf(ConsoleLogEntry::General, "failed to locate class rep for '%s'", className);
      return;
   }
   const AbstractClassRep::Field* field = nullptr;
   for (const AbstractClassRep::Field& candidate : rep->getFieldList())
      if (candidate.fieldName && strCompareNoCase(candidate.fieldName, fieldName) == 0)
      {
         field = &candidate;
         break;
      }
   if (!field)
   {
      Con::warnf(ConsoleLogEntry::General, "failed to locate field '%s' for class '%s'", fieldName, className);
      return;
   }
   if (field->type != TypeEnum || !field->table)
   {
      Con::warnf(ConsoleLogEntry::General, "field '%s' is not an enumeration for class '%s'", fieldName, className);
      return;
   }
   for (S32 i = 0; i < field->table->size; i++)
      addEntry(field->table->table[i].label, field->table->table[i].index, 0);
}

// ---- Selection ---------------------------------------------------------------------------------

void GuiPopUpMenuBase::showEntryText(const Entry* entry)
{
   if (mReplaceText)
      setText(entry ? entry->text : "");
}

void GuiPopUpMenuBase::notifySelect(const Entry& entry)
{
   if (!isMethod("onSelect"))
      return;
   char id[16];
   strFormat(id, sizeof(id), "%d", entry.id);
   Con::executef(this, 3, "onSelect", id, entry.text);
}

void GuiPopUpMenuBase::notifyCancel()
{
   if (isMethod("onCancel"))
      Con::executef(this, 1, "onCancel");
}

void GuiPopUpMenuBase::evaluateCommand()
{
   if (mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

// Selects the first entry with the id. If it is found, notify leads to onSelect but not to the
// console command. If not, the selection is cleared and notify leads to onCancel, followed by the
// command unless the id is -1. So an id of -1 clears the selection without running the command.
void GuiPopUpMenuBase::setSelected(S32 id, bool notify)
{
   for (U32 i = 0; i < mEntries.size(); i++)
      if (mEntries[i].id == id)
      {
         mSelIndex = S32(i);
         showEntryText(&mEntries[i]);
         if (notify)
            notifySelect(mEntries[i]);
         return;
      }
   showEntryText(nullptr);
   mSelIndex = -1;
   if (notify)
      notifyCancel();
   if (id != -1 && notify)
      evaluateCommand();
}

// Reports without being asked: onSelect for the first entry, or onCancel and the console command
// when there are none.
void GuiPopUpMenuBase::setFirstSelected()
{
   if (mEntries.empty())
   {
      showEntryText(nullptr);
      mSelIndex = -1;
      notifyCancel();
      evaluateCommand();
      return;
   }
   mSelIndex = 0;
   showEntryText(&mEntries[0]);
   notifySelect(mEntries[0]);
}

// Clears the selection silently, unlike setSelected with notify set.
void GuiPopUpMenuBase::setNoneSelected()
{
   showEntryText(nullptr);
   mSelIndex = -1;
}

// ---- Opening -----------------------------------------------------------------------------------

void GuiPopUpMenuBase::setUpPopUpControls(GuiPopupTextListCtrl* list, GuiPopUpBackgroundCtrl* background)
{
   GuiControlProfile* profile = childProfile(mProfile);
   // The controls are new at each opening, because closePopUp gives up the previous ones for
   // deletion. The popUp pointers set here are how the list and background report back.
   mList = list;
   mList->popUp = this;
   mList->changeProfile(profile);
   mList->setDataField(StringTable::insert("noDuplicates"), nullptr, "false");
   mScroll = new GuiScrollCtrl;
   mScroll->changeProfile(profile);
   mScroll->setDataField(StringTable::insert("hScrollBar"), nullptr, "AlwaysOff");
   mScroll->setDataField(StringTable::insert("vScrollBar"), nullptr, "dynamic");
   mBackground = background;
   mBackground->popUp = this;
   mBackground->list = mList;
}

void GuiPopUpMenuCtrl::createPopUpControls()
{
   setUpPopUpControls(new GuiPopupTextListCtrl, new GuiPopUpBackgroundCtrl);
}

// Refills the list last entry first, so that the first entry lies nearest the control when the
// list opens upward. With 5 entries and mSelIndex 1, the selected row is 5 - 1 - 1 = 3 and mRevNum
// is 4; closePopUp gets the index back as 4 - 3 = 1.
void GuiPopUpMenuBase::reverseList()
{
   mList->clear();
   for (S32 i = S32(mEntries.size()) - 1; i >= 0; i--)
      mList->addEntry(U32(mEntries[U32(i)].id), mEntries[U32(i)].text);
   if (mSelIndex >= 0)
      mList->setSelectedCell(Point2I(0, S32(mList->getNumEntries()) - mSelIndex - 1));
   mRevNum = S32(mEntries.size()) - 1;
}

void GuiPopUpMenuBase::onAction()
{
   GuiCanvas* root = getRoot();
   if (mInAction || !root || !mProfile)
      return;
   createPopUpControls();
   mBackground->resize(Point2I(0, 0), root->getExtent());

   // Widen the list to the widest entry, beside the scroll bar and the margins.
   const Point2I margin = mScroll->getChildMargin();
   const S32 border = childProfile(mProfile)->mBorderThickness;
   const S32 barSpace = mScroll->getBarThickness() + 2 * border;
   const S32 textOffset = mProfile->mTextOffset.x;
   GFont* font = mProfile->mFont;
   S32 widestText = 0;
   for (const Entry& entry : mEntries)
      widestText = std::max(widestText, font ? S32(font->getStrWidth(entry.text)) : 0);
   const S32 width = mBounds.extent.x;
   S32 listWidth = width;
   // With a control 100 wide, text offset 4, margin 2 and barSpace 18, the text has 100 - 4 - 4 -
   // 18 = 74 pixels. A widest text of 90 makes the list 4 + 4 + 18 + 90 = 116 wide; one of 74 or
   // less keeps the control's width.
   if (widestText > width - textOffset - 2 * margin.x - barSpace)
      listWidth = 2 * margin.x + textOffset + barSpace + widestText + (margin.x == 0 ? 2 : 0);

   mList->setCellSize(Point2I(listWidth, (font ? S32(font->getHeight()) : 0) + 2));
   for (const Entry& entry : mEntries)
      mList->addEntry(U32(entry.id), entry.text);

   // Below when it fits or when there is at least as much room below as above, else above.
   const Point2I at = localToCanvas(Point2I(0, 0));
   const S32 frame = 2 * (border + margin.y);
   // On a canvas 480 high, with the control at y 400, 20 high, and a frame of 6, there are 54
   // pixels below. A list 166 high does not fit there and finds more room above, so it goes to 400
   // - 166 = 234. Where neither side is enough, the larger one sets the height and the list
   // scrolls.
   const S32 below = root->getExtent().y - mBounds.extent.y - frame - at.y;
   const S32 listHeight = mList->getExtent().y + frame;
   mRevNum = 0;
   Point2I place(at.x, at.y + mBounds.extent.y);
   S32 height = listHeight;
   bool scrollToSelection = false;
   S32 selectRow = mSelIndex;
   if (below < listHeight && below >= at.y)
   {
      height = below;
      scrollToSelection = true;
   }
   else if (below < listHeight)
   {
      // Opening upward, selecting the row is left to reverseList, which knows the reversed
      // position.
      selectRow = -1;
      if (mReverseTextList)
         reverseList();
      if (at.y < listHeight)
      {
         height = at.y;
         scrollToSelection = true;
      }
      place.y = at.y - height;
   }
   // A widened list that would pass the right edge moves left by the extra width, so its right
   // side meets the control's. At x 540, a control 100 wide with a list 116 wide on a canvas of
   // 640 gives 540 - 16 = 524.
   Point2I scrollAt = place - mBackground->getPosition();
   if (scrollAt.x + listWidth > mBackground->getExtent().x && listWidth > width)
      scrollAt.x -= listWidth - width;
   mScroll->resize(scrollAt, Point2I(listWidth, height));

   mScroll->registerObject();
   mList->registerObject();
   mBackground->registerObject();
   mScroll->addObject(mList);
   mBackground->addObject(mScroll);
   mBackgroundCancel = false;
   root->pushDialog(mBackground, PopUpLayer);
   if (selectRow >= 0)
      mList->setSelectedCell(Point2I(0, selectRow));
   if (scrollToSelection && mSelIndex >= 0)
      mList->scrollCellVisible(Point2I(0, mRevNum ? mRevNum - mSelIndex : mSelIndex));
   mList->setFirstResponder();
   // Set last: until the list is fully built and pushed, closePopUp returns at once and addEntry
   // leaves the list alone.
   mInAction = true;
}

// ---- Closing -----------------------------------------------------------------------------------

void GuiPopUpMenuBase::cancelByBackground()
{
   // The flag must be set before the close, which reads it, and it also keeps the list's
   // onCellSelected quiet.
   mBackgroundCancel = true;
   closePopUp();
}

// Takes the list down and then reports: a chosen entry goes to the text, the variable and
// onSelect, otherwise onCancel runs. The console command follows in both cases.
void GuiPopUpMenuBase::closePopUp()
{
   if (!mInAction || !mBackground)
      return;
   // A press on the background is a cancel: whatever row the list still shows is no choice.
   const S32 row = mBackgroundCancel ? -1 : mList->getSelectedCell().y;
   // In a reversed list mRevNum is the last index, so row 3 of 5 gives 4 - 3 = 1. In a list in
   // normal order it is 0: row 0 gives 0 and higher rows are taken as they are. Without a row the
   // selection becomes -1.
   mSelIndex = row != -1 && mRevNum >= row ? mRevNum - row : row;

   // The list goes first: the callbacks below may open the pop-up again. The close may come
   // from the list's or the background's own handler, which is still running, so the controls
   // are deleted once that event is over.
   GuiPopUpBackgroundCtrl* background = mBackground;
   mBackground = nullptr;
   mList = nullptr;
   mScroll = nullptr;
   mInAction = false;
   // The canvas is taken from the background's parent, so this does not depend on the control
   // still having a root of its own.
   if (GuiCanvas* root = dynamic_cast<GuiCanvas*>(background->getParent()))
      root->popDialog(background);
   deleteAfterCurrentEvent(background);

   const Entry* chosen = mSelIndex >= 0 && mSelIndex < S32(mEntries.size()) ? &mEntries[U32(mSelIndex)] : nullptr;
   if (chosen)
   {
      // The entry is copied: the callbacks may change the entries.
      const Entry entry = *chosen;
      if (mReplaceText)
         setText(entry.text);
      // The variable is set before onSelect, so the callback can already read the new id.
      if (mConsoleVariable && mConsoleVariable[0])
         setIntVariable(entry.id);
      notifySelect(entry);
   }
   else
      notifyCancel();
   evaluateCommand();
   if (mAwake)
      setFirstResponder();
}

// ---- Input -------------------------------------------------------------------------------------

void GuiPopUpMenuBase::onMouseDown(const GuiEventRecord&)
{
   onAction();
}

void GuiPopUpMenuBase::onMouseEnter(const GuiEventRecord&)
{
   mMouseOver = true;
}

void GuiPopUpMenuBase::onMouseLeave(const GuiEventRecord&)
{
   mMouseOver = false;
}

bool GuiPopUpMenuBase::onKeyDown(const GuiEventRecord& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.keyCode == KEY_RETURN && event.modifier == 0)
   {
      onAction();
      return true;
   }
   return GuiControl::onKeyDown(event);
}

// Does nothing, since the choice is made on release: onMouseUp calls the base press handler to
// select the cell and then closes the list.
void GuiPopupTextListCtrl::onMouseDown(const GuiEventRecord&) {}

void GuiPopupTextListCtrl::onMouseUp(const GuiEventRecord& event)
{
   GuiArrayCtrl::onMouseDown(event);
   if (popUp)
      popUp->closePopUp();
}

bool GuiPopupTextListCtrl::onKeyDown(const GuiEventRecord& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.modifier == 0 && popUp && (event.keyCode == KEY_RETURN || event.keyCode == KEY_ESCAPE))
   {
      // Clearing the row makes the close below a cancel; Return leaves it, so the selected row is
      // chosen.
      if (event.keyCode == KEY_ESCAPE)
         setSelectedCell(Point2I(-1, -1));
      popUp->closePopUp();
      return true;
   }
   return Parent::onKeyDown(event);
}

// Runs the list's own onSelect and command, separate from those of the pop-up control. The
// arguments are column and row, not an entry id, so in a reversed list the row counts from the
// last entry.
void GuiPopupTextListCtrl::onCellSelected(Point2I cell)
{
   if (popUp && popUp->isBackgroundCancel())
      return;
   if (isMethod("onSelect"))
   {
      char column[32];
      char row[32];
      strFormat(column, sizeof(column), "%g", F64(cell.x));
      strFormat(row, sizeof(row), "%g", F64(cell.y));
      Con::executef(this, 3, "onSelect", column, row);
   }
   if (mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

void GuiPopUpBackgroundCtrl::onMouseDown(const GuiEventRecord&)
{
   if (popUp)
      popUp->cancelByBackground();
}
