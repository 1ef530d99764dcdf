// GuiInspector: building the groups for an inspected object, refreshing them when the same
// object is inspected again, following a scroll control's width, and the script methods.
#include "gui/editor/guiInspector.h"

#include <strings.h>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiInspectorDynamicGroup.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

// Builds and maintains the groups for one inspected object. The inspect method leads to
// inspectObject, which either refreshes the existing groups or clears them and builds new ones
// from the object's field list. The target is held weakly, so it reads as null once the object is
// deleted. Group lookups go through getGroups, which filters the stack's children.
IMPLEMENT_CONSOLE_CLASS(GuiInspector);

GuiInspector::GuiInspector()
{
   setPadding(1);
}

Vector<GuiInspectorGroup*> GuiInspector::getGroups() const
{
   // The groups are copied into a new list, so clearGroups can delete them while it loops without
   // disturbing the children being walked.
   Vector<GuiInspectorGroup*> groups;
   for (SimObject* child : *this)
      if (GuiInspectorGroup* group = dynamic_cast<GuiInspectorGroup*>(child))
         groups.push_back(group);
   return groups;
}

GuiInspectorGroup* GuiInspector::findGroup(const char* name) const
{
   for (GuiInspectorGroup* group : getGroups())
      if (!strcasecmp(group->getCaption(), name))
         return group;
   return nullptr;
}

void GuiInspector::clearGroups()
{
   mTarget = nullptr;
   for (GuiInspectorGroup* group : getGroups())
      if (group->isProperlyAdded())
         group->deleteObject();
}

void GuiInspector::addGroup(GuiInspectorGroup* group)
{
   // Takes ownership of the group. One that fails to register is unknown to the sim and is freed
   // with plain delete, so callers must not use their pointer afterwards.
   if (!group->registerObject())
   {
      delete group;
      return;
   }
   addObject(group);
}

void GuiInspector::inspectObject(SimObject* object)
{
   GuiCanvas* canvas = getRoot();
   if (!canvas)
      return;
   // Held weakly because the focused control may sit in a group that the rebuild deletes; the
   // pointer is then null and no focus is restored below.
   SimObjectPtr<GuiControl> focus = canvas->getFirstResponder();

   if (object == mTarget.getObject())
   {
      for (GuiInspectorGroup* group : getGroups())
         group->refreshFields();
   }
   else
   {
      clearGroups();
      // Set after clearGroups, which resets the target to null.
      mTarget = object;
      addGroup(new GuiInspectorGroup(object, "General", this));
      // A group name that occurs twice gives one group: with "Media", "Sounds" and "media", the
      // third finds the first, since findGroup ignores case.
      for (const AbstractClassRep::Field& field : object->getFieldList())
         if (field.type == AbstractClassRep::StartGroupFieldType && !findGroup(field.groupName))
            addGroup(new GuiInspectorGroup(object, field.groupName, this));
      addGroup(new GuiInspectorDynamicGroup(object, "Dynamic Fields", this));

      // Looked up again rather than kept from above, because addGroup may have deleted it. Whether
      // it is empty shows only once it is built.
      GuiInspectorGroup* general = findGroup("General");
      if (general && general->getFields().empty())
      {
         general->deleteObject();
         updateStack();
      }
   }
   if (focus)
      canvas->setFirstResponder(focus);
}

void GuiInspector::onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
   {
      Parent::onParentResized(oldParentExtent, newParentExtent);
      return;
   }
   // Fits the width to the scroll control less its bar and 4 pixels, keeping the height: a new
   // width of 300 with a bar of 16 gives 280.
   resize(getPosition(), Point2I(newParentExtent.x - scroll->getBarThickness() - 4, getExtent().y));
}

ConsoleMethod(GuiInspector, inspect, void, 3, 3, "(obj) Shows the fields of the object.")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      // Only a positive number that finds nothing earns a warning; "", "0" or an unknown name just
      // clears the inspector.
      if (strToInt(argv[2]) > 0)
         Con::warnf("%s::inspect(): invalid object: %s", argv[0], argv[2]);
      object->clearGroups();
      return;
   }
   object->inspectObject(target);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 2,
              "() The inspected object\n@return Its id, or \"\" when none is inspected.")
{
   SimObject* target = object->getInspectObject();
   return target ? target->getIdString() : "";
}

ConsoleMethod(GuiInspector, setName, void, 3, 3, "(NewObjectName) Names the inspected object.")
{
   if (SimObject* target = object->getInspectObject())
      target->assignName(argv[2]);
}
