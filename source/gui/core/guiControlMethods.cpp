// The script methods of GuiControl.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

namespace
{
// "x y" of a point in the 64-byte script return buffer.
const char* pointText(const Point2I& point)
{
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%d %d", point.x, point.y);
   return buffer;
}

Point2I pointArgs(const char** argv)
{
   return Point2I(strToInt(argv[0]), strToInt(argv[1]));
}

Point2I halfExtent(const GuiControl* control)
{
   return Point2I(control->getExtent().x / 2, control->getExtent().y / 2);
}
} // namespace

ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "(bool canSave) Whether the control is written when saved.")
{
   object->setCanSave(strToBool(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4, "(int x, int y) Whether the parent-coordinate point is inside.")
{
   return object->pointInControl(pointArgs(argv + 2));
}

ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "(GuiControl control) Adds the control as a child.")
{
   GuiControl* control = nullptr;
   if (Sim::findObject(argv[2], control))
      object->addObject(control);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4, "(child1, child2) Puts child1 just before child2.")
{
   GuiControl* first = nullptr;
   GuiControl* second = nullptr;
   if (Sim::findObject(argv[2], first) && Sim::findObject(argv[3], second))
      object->reOrder(first, second);
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "() The parent control's id, 0 when none.")
{
   GuiControl* parent = object->getParent();
   return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(string value) Sets the control's value.")
{
   object->setValue(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "() The control's value.")
{
   return object->getValue();
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "(bool active) Makes the control active or inactive.")
{
   object->setActive(strToBool(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "() Whether the control is active.")
{
   return object->isActive();
}

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(bool visible) Shows or hides the control.")
{
   object->setVisible(strToBool(argv[2]));
}

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3, "(bool isFirst) Takes or gives up keyboard focus.")
{
   object->makeFirstResponder(strToBool(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "() Whether the control is visible.")
{
   return object->isVisible();
}

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "() Whether the control is on the canvas.")
{
   return object->isAwake();
}

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(GuiControlProfile profile) Changes the control's profile.")
{
   if (GuiControlProfile* profile = GuiControlProfile::findByName(argv[2]))
      object->changeProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(int x, int y, int w, int h) Moves and sizes the control.")
{
   object->resize(pointArgs(argv + 2), pointArgs(argv + 4));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "() The position in the parent, \"x y\".")
{
   return pointText(object->getPosition());
}

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, "() The centre in the parent's coordinates, \"x y\".")
{
   return pointText(object->getPosition() + halfExtent(object));
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4, "(int x, int y) Moves the control's centre to the point.")
{
   object->setPosition(pointArgs(argv + 2) - halfExtent(object));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "() The centre in canvas coordinates, \"x y\".")
{
   return pointText(object->localToCanvas(Point2I(0, 0)) + halfExtent(object));
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "() The corner in canvas coordinates, \"x y\".")
{
   return pointText(object->localToCanvas(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4, "(int x, int y) Puts the corner at the canvas point.")
{
   const Point2I corner = object->localToCanvas(Point2I(0, 0));
   object->storePosition(object->getPosition() + pointArgs(argv + 2) - corner);
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "(int x, int y) Stores the position without resizing.")
{
   object->storePosition(pointArgs(argv + 2));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "() The width and height, \"w h\".")
{
   return pointText(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 4, 4, "(int w, int h) Sizes the control.")
{
   object->setExtent(pointArgs(argv + 2));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "() The smallest width and height, \"w h\".")
{
   return pointText(object->getMinExtent());
}

ConsoleMethod(GuiControl, findHitControl, S32, 4, 4, "(int x, int y) The id of the control hit at the point.")
{
   GuiControl* hit = object->findHitControl(pointArgs(argv + 2), -1);
   return hit ? S32(hit->getId()) : 0;
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "() Takes keyboard focus.")
{
   object->setFirstResponder();
}

ConsoleMethod(GuiControl, getScriptFile, const char*, 2, 2, "() The script file the control was made in.")
{
   return object->getScriptFile() ? object->getScriptFile() : "";
}

ConsoleMethod(GuiControl, delete, void, 2, 2,
              "() Deletes the control; while the canvas dispatches an event, once the event has been handled, so "
              "a control may delete itself (or its dialog) from its own callback.")
{
   GuiCanvas* canvas = object->getRoot();
   if (!canvas)
      canvas = dynamic_cast<GuiCanvas*>(object);
   if (canvas)
      canvas->safeDeleteControl(object);
   else
      object->deleteObject();
}
