// What the inspector's pop-up rows share: building a named pop-up showing the field's value
// whose command applies the chosen text through the row (and, when asked, inspects the object
// again so that every row shows the result), and listing names sorted ignoring case.
#pragma once

#include "core/stringTable.h"
#include "core/vector.h"

class GuiPopUpMenuCtrl;

namespace InspectorPopUp
{
// Fills the pop-up with the names (id 0, scheme 0), ascending or descending ignoring case.
void addSortedNames(GuiPopUpMenuCtrl* popUp, Vector<StringTableEntry> names, bool descending);
// The command of a pop-up that hands its text to the row's apply, then re-inspects the target
// when an inspector id is given.
void setApplyCommand(GuiPopUpMenuCtrl* popUp, U32 rowId, S32 inspectorId, U32 targetId);
} // namespace InspectorPopUp
