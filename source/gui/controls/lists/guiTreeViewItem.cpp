// GuiTreeViewCtrl::Item: the kind-checked accessors of a tree node, its expansion (a plain
// item's own flag, an inspector item's object flag), whether it counts as a parent, and the
// text a row shows for it.
#include "console/console.h"
#include "core/memory.h"
#include "dgl/gFont.h"
#include "gui/controls/lists/guiTreeViewCtrl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/simSet.h"

namespace
{
using Item = GuiTreeViewCtrl::Item;

// The slot owns its string: the old one is freed and a fresh copy takes its place. Null text is
// stored as an empty string, so after a set the slot holds a string and not null.
void replaceText(char*& slot, const char* text)
{
   Memory::free(slot);
   slot = strDuplicate(text ? text : "", __FILE__, __LINE__);
}
} // namespace

bool Item::isExpanded() const
{
   if (!isInspector())
      return (flags & Expanded) != 0;
   // The state of an inspector item lives on its object, so two items showing the same object open
   // and close together. An item without an object reads as collapsed.
   return object && object->isExpanded();
}

void Item::setExpanded(bool expanded)
{
   if (!isInspector())
      flags = expanded ? (flags | Expanded) : (flags & ~Expanded);
   else if (object)
      object->setExpanded(expanded);
}

bool Item::isParent() const
{
   // Linked children settle the question at once; the tests below are for AlwaysParent nodes that
   // have no linked children.
   if (child)
      return true;
   if (!(flags & AlwaysParent))
      return false;
   if (!isInspector())
      return true;
   // The cast gives null for a missing object and for one that is not a set, so both count as
   // leaves. A set with members counts as a parent even while the item has no child items, so its
   // row can offer expansion first.
   const SimSet* set = dynamic_cast<const SimSet*>(object.getObject());
   return set && set->size() > 0;
}

S32 Item::selectionId() const
{
   // An inspector item that has lost its object falls back to its tree id.
   return isInspector() && object ? S32(object->getId()) : id;
}

const char* Item::displayText(char* buffer, U32 size) const
{
   if (!isInspector())
      return text ? text : "";
   if (!object)
      return "";
   char idText[16];
   strFormat(idText, sizeof(idText), "%d", S32(object->getId()));
   const char* className = object->getClassName();
   const char* name = object->getName();
   const char* internalName = object->getInternalName();
   // The text is cut at the lengths of its parts plus a little room for the separators.
   U32 limit = strLength(className) + strLength(idText) + 36 + (name ? strLength(name) : 0);
   // For class SimGroup, id 1234 and no name the limit is 8 + 4 + 36 = 48, unless the caller's
   // buffer is smaller.
   limit = limit < size ? limit : size;
   if (name && name[0])
      strFormat(buffer, limit, "%s: %s - %s", idText, className, name);
   else if (internalName && internalName[0])
      strFormat(buffer, limit, "%s: %s [%s]", idText, className, internalName);
   else
      strFormat(buffer, limit, "%s: %s", idText, className);
   return buffer;
}

const char* Item::getText() const
{
   // Null stands for the refusal here, so callers must test the result before using it as a
   // string.
   if (isInspector())
   {
      Con::errorf("Tried to get the text for item %d, which is InspectorData!", id);
      return nullptr;
   }
   return text;
}

const char* Item::getValue() const
{
   if (isInspector())
   {
      Con::errorf("Tried to get the value for item %d, which is InspectorData!", id);
      return nullptr;
   }
   return value;
}

SimObject* Item::getObject() const
{
   if (!isInspector())
   {
      Con::errorf("Tried to get the object for item %d, which is not InspectorData!", id);
      return nullptr;
   }
   return object;
}

S32 Item::getNormalImage() const
{
   // The 0 returned for an inspector item is also the index for which renderItemIcons draws
   // nothing.
   if (isInspector())
   {
      Con::errorf("Tried to get the normal image for item %d, which is InspectorData!", id);
      return 0;
   }
   return normalImage;
}

S32 Item::getExpandedImage() const
{
   if (isInspector())
   {
      Con::errorf("Tried to get the expanded image for item %d, which is InspectorData!", id);
      return 0;
   }
   return expandedImage;
}

void Item::setText(const char* newText)
{
   if (isInspector())
   {
      Con::errorf("Tried to set text for item %d, which is InspectorData!", id);
      return;
   }
   replaceText(text, newText);
   refreshTextWidth();
}

void Item::setValue(const char* newValue)
{
   if (isInspector())
   {
      Con::errorf("Tried to set value for item %d, which is InspectorData!", id);
      return;
   }
   replaceText(value, newValue);
   refreshTextWidth();
}

void Item::setObject(SimObject* newObject)
{
   if (!isInspector())
   {
      Con::errorf("Tried to set the object for item %d, which is not InspectorData!", id);
      return;
   }
   object = newObject;
   refreshTextWidth();
}

void Item::setNormalImage(S32 image)
{
   if (isInspector())
   {
      Con::errorf("Tried to set normal image %d for item %d, which is InspectorData!", image, id);
      return;
   }
   // The cast keeps the low eight bits: 255 is the largest index stored as given, and 256 becomes
   // 0.
   normalImage = U8(image);
}

void Item::setExpandedImage(S32 image)
{
   if (isInspector())
   {
      Con::errorf("Tried to set expanded image %d for item %d, which is InspectorData!", image, id);
      return;
   }
   expandedImage = U8(image);
}

void Item::refreshTextWidth()
{
   GFont* font = profile ? static_cast<GFont*>(profile->mFont) : nullptr;
   char buffer[512];
   // This measures displayText through a 512-byte buffer, the size renderCell uses, so a long
   // inspector text is cut at the same place in both. Without a profile or a font the width is 0.
   textWidth = font ? S32(font->getStrWidth(reinterpret_cast<const UTF8*>(displayText(buffer, sizeof(buffer))))) : 0;
}
