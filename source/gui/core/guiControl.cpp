// GuiControl: construction and fields, joining and leaving the object model, children, waking
// and sleeping, profiles, console variables and script text, language tables and accelerators.
#include "gui/core/guiControl.h"

#include <algorithm>

#include <cstring>

#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/mathConsoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "gui/editor/guiEditCtrl.h"
#include "i18n/langTable.h"
#include "platform/platformString.h"
#include "platformWin32/cursorManager.h"
#include "sim/actionMap.h"
#include "sim/simManager.h"

// Keeps a control's place in the tree of controls: children are added, woken, put to sleep and
// removed here, and script methods are called at those moments. addObject admits only GuiControls,
// so the walks over the children can cast without a check. awaken runs onWake on children before
// their parent, and onSleep undoes it; in between, mAwake is true and the control holds a
// reference on its profile. Focus is a chain of mFirstResponder pointers in the ancestors, so it
// has to be cleared while the parent links still stand.
IMPLEMENT_CONSOLE_CLASS(GuiControl);

S32 GuiControl::pushedCursorId = -1;

namespace
{
// The text values of the HorizSizing field; the count in HorizEnumTable has to match the rows.
const EnumTable::Enums HorizEnums[] = {
   {GuiControl::horizResizeRight, "right"},   {GuiControl::horizResizeWidth, "width"},
   {GuiControl::horizResizeLeft, "left"},     {GuiControl::horizResizeCenter, "center"},
   {GuiControl::horizResizeRelative, "relative"},
};
const EnumTable HorizEnumTable = {5, HorizEnums};

const EnumTable::Enums VertEnums[] = {
   {GuiControl::vertResizeBottom, "bottom"},  {GuiControl::vertResizeHeight, "height"},
   {GuiControl::vertResizeTop, "top"},        {GuiControl::vertResizeCenter, "center"},
   {GuiControl::vertResizeRelative, "relative"},
};
const EnumTable VertEnumTable = {5, VertEnums};

// The profile a control without one takes by its class name: the part before "Ctrl" (the whole
// name without "Ctrl"; none when the name begins with it) followed by "Profile".
GuiControlProfile* findProfileForClass(const char* className)
{
   // The first "Ctrl" counts: "GuiButtonCtrl" has a stem of 9 characters and gives
   // "GuiButtonProfile", while "GuiControl" holds no "Ctrl" and gives "GuiControlProfile".
   const char* ctrl = strstr(className, "Ctrl");
   if (ctrl == className)
      return nullptr;
   const size_t stem = ctrl ? size_t(ctrl - className) : strlen(className);
   char name[256];
   // sizeof counts the terminating zero, so a stem of 248 characters just fits (248 + 8 = 256) and
   // one of 249 gives no profile.
   if (stem + sizeof("Profile") > sizeof(name))
      return nullptr;
   memcpy(name, className, stem);
   memcpy(name + stem, "Profile", sizeof("Profile"));
   return GuiControlProfile::findByName(name);
}
} // namespace

GuiControl::GuiControl()
{
   mScriptFile = CodeBlock::getCurrentCodeBlockName();
   // The text fields are tested by their first character without a null check, so each one needs a
   // real, empty entry from the start.
   mLangTableName = StringTable::insert("");
   mConsoleVariable = mLangTableName;
   mConsoleCommand = mLangTableName;
   mAltConsoleCommand = mLangTableName;
   mAcceleratorKey = mLangTableName;
   mTooltip = mLangTableName;
   setCanSaveDynamicFields(false);
}

GuiControl::~GuiControl() = default;

void GuiControl::declareFields()
{
   Parent::declareFields();
   addGroup("Gui Editing");
   addField("isContainer", TypeBool, FieldOffset(mIsContainer, GuiControl));
   endGroup("Gui Editing");

   addGroup("GuiControl");
   addField("Profile", TypeGuiProfile, FieldOffset(mProfile, GuiControl));
   addField("HorizSizing", TypeEnum, FieldOffset(mHorizSizing, GuiControl), 1, &HorizEnumTable);
   addField("VertSizing", TypeEnum, FieldOffset(mVertSizing, GuiControl), 1, &VertEnumTable);
   // Position and Extent are the two halves of mBounds, so a change to that member's layout
   // reaches these fields too.
   addField("Position", TypePoint2I, FieldOffset(mBounds.point, GuiControl));
   addField("Extent", TypePoint2I, FieldOffset(mBounds.extent, GuiControl));
   addField("MinExtent", TypePoint2I, FieldOffset(mMinExtent, GuiControl));
   addField("canSave", TypeBool, FieldOffset(mCanSave, GuiControl));
   addField("Visible", TypeBool, FieldOffset(mVisible, GuiControl));
   addDeprecatedField("Modal");
   addDeprecatedField("SetFirstResponder");
   addField("Variable", TypeString, FieldOffset(mConsoleVariable, GuiControl));
   addField("Command", TypeString, FieldOffset(mConsoleCommand, GuiControl));
   addField("AltCommand", TypeString, FieldOffset(mAltConsoleCommand, GuiControl));
   addField("Accelerator", TypeString, FieldOffset(mAcceleratorKey, GuiControl));
   endGroup("GuiControl");

   addGroup("ToolTip");
   addField("tooltipprofile", TypeGuiProfile, FieldOffset(mTooltipProfile, GuiControl));
   addField("tooltip", TypeString, FieldOffset(mTooltip, GuiControl));
   addField("hovertime", TypeS32, FieldOffset(mTipHoverTime, GuiControl));
   endGroup("ToolTip");

   addGroup("Localization");
   addField("langTableMod", TypeString, FieldOffset(mLangTableName, GuiControl));
   endGroup("Localization");
}

// ---- Object model ------------------------------------------------------------------------------

bool GuiControl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The exact class name is compared, so a derived class keeps whatever isContainer it was given.
   if (strcmp(getClassName(), "GuiControl") == 0)
      mIsContainer = true;
   // Raises each axis on its own: an extent of 4 by 50 with the default minimum of 8 by 2 becomes
   // 8 by 50. This precedes the script's onAdd, which therefore sees the final size.
   mBounds.extent.x = std::max(mBounds.extent.x, mMinExtent.x);
   mBounds.extent.y = std::max(mBounds.extent.y, mMinExtent.y);
   if (SimGroup* guiGroup = Sim::getGuiGroup())
      guiGroup->addObject(this);
   callScriptIfDefined("onAdd");
   return true;
}

void GuiControl::onRemove()
{
   // The script runs first, while the control still has its children, parent and focus.
   callScriptIfDefined("onRemove");
   clearFirstResponder();
   // The children are removed without their parent, so they cannot clear the ancestors'
   // focus themselves: an ancestor whose focus lies inside this control loses it here.
   for (GuiControl* parent = getParent(); parent; parent = parent->getParent())
      if (parent->mFirstResponder && containsControl(parent->mFirstResponder))
         parent->mFirstResponder = nullptr;
   // containsControl walks this control's children, so the focus loop above has to come before the
   // base class's removal.
   Parent::onRemove();
   if (GuiControl* parent = getParent())
      parent->onChildRemoved(this);
}

void GuiControl::inspectPreApply()
{
   if (GuiEditCtrl* editor = GuiEditCtrl::getAwakeEditor())
      editor->controlInspectPreApply(this);
   if (mAwake && !dynamic_cast<GuiCanvas*>(this))
   {
      // Sleeping releases the reference on the present profile before the inspector can put
      // another in mProfile; inspectPostApply wakes the control again and takes one on whatever
      // profile is there then.
      onSleep();
      // Marks the control to wake again once the inspector has written its fields.
      mAwake = true;
   }
}

void GuiControl::inspectPostApply()
{
   if (mAwake && !dynamic_cast<GuiCanvas*>(this))
   {
      // onWake refuses a control that is already awake, so the mark left by inspectPreApply has to
      // be taken off first.
      mAwake = false;
      onWake();
   }
   if (GuiEditCtrl* editor = GuiEditCtrl::getAwakeEditor())
      editor->controlInspectPostApply(this);
}

void GuiControl::write(Stream& stream, U32 tabStop, U32 flags)
{
   // The walk starts at the control itself and goes up to the top, so one ancestor with canSave
   // off keeps its whole subtree from being written.
   for (GuiControl* control = this; control; control = control->getParent())
      if (!control->mCanSave)
         return;
   Parent::write(stream, tabStop, flags);
}

void GuiControl::addObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   // Anything but a GuiControl is ignored without a message, as is a child already here, which
   // thus is neither woken again nor reported to onChildAdded twice.
   if (!child || child->getGroup() == this)
      return;
   // The child has to be in the group before it wakes, because onWake finds its layer through
   // getParent.
   Parent::addObject(child);
   if (mAwake)
   {
      // A child whose wake fails is deleted: it is told nothing more.
      SimObjectPtr<GuiControl> alive = child;
      child->awaken();
      if (alive.isNull())
         return;
   }
   onChildAdded(child);
}

void GuiControl::removeObject(SimObject* object)
{
   // The child sleeps before it leaves, while its onSleep can still climb to the ancestors and
   // clear their focus.
   if (mAwake)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object))
         child->putToSleep();
   Parent::removeObject(object);
}

GuiControl* GuiControl::getParent() const
{
   // Null when the group is not a control or there is none; the upward walks take that as the top
   // of the tree.
   return dynamic_cast<GuiControl*>(getGroup());
}

GuiCanvas* GuiControl::getRoot() const
{
   const GuiControl* top = this;
   while (GuiControl* parent = top->getParent())
      top = parent;
   // A control without a parent has no root, so a canvas asked for its own root also answers null.
   // A tree whose top is not a canvas gives null below.
   if (top == this)
      return nullptr;
   return dynamic_cast<GuiCanvas*>(const_cast<GuiControl*>(top));
}

// ---- Waking and sleeping -------------------------------------------------------------------

void GuiControl::awakenInto(Vector<GuiControl*>& failed)
{
   if (mAwake)
      return;
   for (SimObject* object : *this)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      if (!child->mAwake)
         child->awakenInto(failed);
   }
   // A failure is only noted: the siblings and the parent still get their onWake.
   if (!onWake())
   {
      Con::errorf("GuiControl::awaken: failed onWake for obj: %s", getName() ? getName() : "");
      failed.push_back(this);
   }
}

void GuiControl::awaken()
{
   // Failed controls are deleted only after the walk over the children is over, so no walk
   // ever steps over a list that changed under it. Children come before their parents in the
   // list, so no control is deleted twice.
   Vector<GuiControl*> failed;
   // This control may itself be among the failed ones, so a caller must not touch it afterwards
   // without checking that it still exists, as addObject does.
   awakenInto(failed);
   for (GuiControl* control : failed)
      control->deleteObject();
}

void GuiControl::putToSleep()
{
   // A sleeping control ends the walk, so its children are not visited.
   if (!mAwake)
      return;
   for (SimObject* object : *this)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      if (child->mAwake)
         child->putToSleep();
   }
   onSleep();
}

bool GuiControl::onWake()
{
   if (mAwake)
      return false;
   // Drops the cached table so that the next getLanguageTable looks the name up again.
   mLangTable = nullptr;
   if (!mProfile)
   {
      GuiControlProfile* profile = findProfileForClass(getClassName());
      mProfile = profile ? profile : GuiControlProfile::findByName("GuiDefaultProfile");
   }
   mAwake = true;
   GuiControl* parent = getParent();
   // A direct child of the canvas keeps its own layer; deeper controls take their parent's.
   if (parent && parent != getRoot())
      mLayer = parent->mLayer;
   if (!mFirstResponder)
      mFirstResponder = firstFocusable();
   // Paired with the release in onSleep; changeProfile moves the reference while the control is
   // awake.
   if (mProfile)
      mProfile->addReference();
   callScriptIfDefined("onWake");
   return true;
}

void GuiControl::onSleep()
{
   // Makes a second call harmless: the profile's reference is released once for each wake.
   if (!mAwake)
      return;
   if (mProfile)
      mProfile->releaseReference();
   clearFirstResponder();
   unlockMouse();
   callScriptIfDefined("onSleep");
   // Cleared last, so the script's onSleep still finds the control awake.
   mAwake = false;
}

void GuiControl::preRender()
{
}

void GuiControl::preRenderControls()
{
   if (!mAwake)
      return;
   // Children prepare before their parent, so a parent's preRender can rely on what theirs did.
   for (SimObject* object : *this)
      static_cast<GuiControl*>(object)->preRenderControls();
   preRender();
}

// ---- State ---------------------------------------------------------------------------------

void GuiControl::setVisible(bool value)
{
   mVisible = value;
   markDirty();
   // Showing and hiding alike take the focus from the direct children, and the parent is then told
   // as if this control had been resized.
   for (SimObject* object : *this)
      static_cast<GuiControl*>(object)->clearFirstResponder();
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
}

void GuiControl::setActive(bool value)
{
   mActive = value;
   if (!value)
      clearFirstResponder();
   if (mVisible && mAwake)
      markDirty();
}

void GuiControl::changeProfile(GuiControlProfile* profile)
{
   if (profile == mProfile)
      return;
   // A sleeping control holds no reference, so only the pointer changes; onWake takes the
   // reference later.
   if (!mAwake)
   {
      mProfile = profile;
      return;
   }
   if (mProfile)
      mProfile->releaseReference();
   mProfile = profile;
   if (mProfile)
      mProfile->addReference();
}

void GuiControl::setSizing(S32 horizontal, S32 vertical)
{
   mHorizSizing = horizontal;
   mVertSizing = vertical;
}

bool GuiControl::setField(const char* fieldName, const char* value)
{
   if (!fieldName || !fieldName[0] || !value || !getClassRep())
      return false;
   // Only element 0 is set. An empty value is accepted, a null one is not.
   const AbstractClassRep::Field* field = findField(StringTable::insert(fieldName));
   if (!field)
      return false;
   setStaticElement(*field, 0, value);
   return true;
}

void GuiControl::getScrollStep(Point2I& step)
{
   step.set(30, 30);
}

void GuiControl::chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEventRecord&)
{
   cursor = nullptr;
   showCursor = true;
   // pushedCursorId is shared by all controls, so this default also takes down a shape another
   // control pushed, but not while the mouse is locked.
   if (pushedCursorId != -1 && !isMouseLocked())
   {
      Input::popCursor();
      pushedCursorId = -1;
   }
}

const char* GuiControl::getValue()
{
   return nullptr;
}

void GuiControl::setValue(const char*)
{
}

void GuiControl::onChildRemoved(GuiControl*)
{
}

void GuiControl::onChildAdded(GuiControl*)
{
}

bool GuiControl::containsControl(GuiControl* control)
{
   // A control contains itself, so onRemove's test also catches an ancestor whose focus is the
   // removed control.
   if (control == this)
      return true;
   for (SimObject* object : *this)
      if (static_cast<GuiControl*>(object)->containsControl(control))
         return true;
   return false;
}

void GuiControl::notifySiblings(S32 message)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // Siblings are told whether or not they are visible or awake.
   for (SimObject* object : *parent)
      if (object != this)
         static_cast<GuiControl*>(object)->onSiblingMessage(this, message);
}

void GuiControl::onSiblingMessage(GuiControl*, S32)
{
}

// ---- Console variables and script text -----------------------------------------------------

void GuiControl::setVariable(const char* value)
{
   if (mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, value);
}

void GuiControl::setIntVariable(S32 value)
{
   if (mConsoleVariable[0])
      Con::setIntVariable(mConsoleVariable, value);
}

void GuiControl::setFloatVariable(F32 value)
{
   if (mConsoleVariable[0])
      Con::setFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::getVariable()
{
   // Null means that no variable is named, which differs from a named variable with empty text.
   return mConsoleVariable[0] ? Con::getVariable(mConsoleVariable) : nullptr;
}

const char* GuiControl::runScriptText(StringTableEntry text)
{
   if (!text[0])
      return "";
   // The longest id, a minus sign and ten digits, takes 12 bytes with the terminating zero.
   char id[16];
   strFormat(id, sizeof(id), "%d", S32(getId()));
   // This is one global and is not put back afterwards: once a nested script text has run, it
   // holds the nested control's id.
   Con::setVariable("$ThisControl", id);
   return Con::evaluate(text, false);
}

const char* GuiControl::runCommand()
{
   return runScriptText(mConsoleCommand);
}

const char* GuiControl::runAltCommand()
{
   return runScriptText(mAltConsoleCommand);
}

void GuiControl::callScriptIfDefined(const char* method)
{
   if (isMethod(method))
      Con::executef(this, 1, method);
}

void GuiControl::onAction()
{
   if (!mActive)
      return;
   // Command text takes the place of the onAction method; the two never both run for one action.
   if (mConsoleCommand[0])
      runCommand();
   else
      Con::executef(this, 1, "onAction");
}

void GuiControl::onDialogPush()
{
   callScriptIfDefined("onDialogPush");
}

void GuiControl::onDialogPop()
{
   callScriptIfDefined("onDialogPop");
}

// ---- Language tables and accelerators ------------------------------------------------------

LangTable* GuiControl::getLanguageTable()
{
   for (GuiControl* control = this; control; control = control->getParent())
   {
      // The table is cached on the control that names it, not on the one asking, so all its
      // descendants share one lookup. The nearest name decides: if its table is not found the
      // answer is null, and names further up are not tried.
      if (control->mLangTable)
         return control->mLangTable;
      if (control->mLangTableName[0])
      {
         control->mLangTable = LangTable::findByVariable(control->mLangTableName);
         return control->mLangTable;
      }
   }
   return nullptr;
}

const char* GuiControl::getLanguageString(U32 id)
{
   LangTable* table = getLanguageTable();
   return table ? table->getString(id) : nullptr;
}

void GuiControl::registerAcceleratorKey()
{
   if (!mAcceleratorKey[0])
      return;
   // A key text the action maps cannot read registers nothing.
   ActionMap::EventDescriptor descriptor;
   if (!ActionMap::parseEventDescriptor(mAcceleratorKey, descriptor))
      return;
   // Without a canvas at the top of the tree nothing is registered. The index is 0 because a
   // control registers a single key here.
   if (GuiCanvas* root = getRoot())
      root->addAccelerator(this, 0, descriptor.objectCode, descriptor.modifiers);
}

void GuiControl::registerAccelerators()
{
   // Registers this control before its children, so accelerators reach the canvas in tree order.
   registerAcceleratorKey();
   for (SimObject* object : *this)
      static_cast<GuiControl*>(object)->registerAccelerators();
}

void GuiControl::onAcceleratorPress(S32)
{
   // Goes through onAction, so an inactive control ignores its accelerator.
   onAction();
}

void GuiControl::onAcceleratorRelease(S32)
{
}
