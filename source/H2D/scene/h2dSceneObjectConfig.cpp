// A scene object's configuration datablock: choosing it, handing it on to copies, leaving the
// values it supplies out of the written script, and the script methods that reach it.
#include "H2D/scene/h2dSceneObject.h"

#include "console/consoleConstructor.h"
#include "core/vector.h"
#include "platform/platformString.h"
#include "sim/simSet.h"

namespace
{
// The objects whose datablock is being applied: a datablock value that chooses another
// configuration for the same object would otherwise apply datablocks without end.
Vector<const h2dSceneObject*> gConfiguring;

bool isConfiguring(const h2dSceneObject* object)
{
   for (const h2dSceneObject* walk : gConfiguring)
      if (walk == object)
         return true;
   return false;
}
} // namespace

void h2dSceneObject::setConfigDatablock(const char* name)
{
   if (isConfiguring(this))
   {
      Con::warnf("h2dSceneObject::setConfigDatablock() - Cannot change the configuration of '%s' while it is applied!",
                 getIdString());
      return;
   }
   if (mConfigDatablock && mConfigDatablock->getUsers())
      mConfigDatablock->getUsers()->removeObject(this);
   if (!name || !*name)
   {
      mConfigDatablock = nullptr;
      return;
   }
   h2dSceneObjectDatablock* datablock = dynamic_cast<h2dSceneObjectDatablock*>(Sim::findObject(name));
   // An unknown name keeps the old datablock as the configuration, out of its users.
   if (!datablock)
      return;
   gConfiguring.push_back(this);
   datablock->applyTo(*this);
   gConfiguring.pop_back();
   if (datablock->getUsers())
      datablock->getUsers()->addObject(this);
   mConfigDatablock = datablock;
}

void h2dSceneObject::copyConfigDatablockTo(h2dSceneObject& destination) const
{
   if (destination.mConfigDatablock && destination.mConfigDatablock->getUsers())
      destination.mConfigDatablock->getUsers()->removeObject(&destination);
   destination.mConfigDatablock = mConfigDatablock;
   if (mConfigDatablock && mConfigDatablock->getUsers())
      mConfigDatablock->getUsers()->addObject(&destination);
}

bool h2dSceneObject::holdsConfiguredValue(StringTableEntry fieldName, const char* value) const
{
   h2dSceneObjectDatablock* reference = mConfigDatablock;
   if (!reference)
      reference = h2dSceneObjectDatablock::getDefault();
   return reference && reference->holdsValue(fieldName, value);
}

ConsoleMethod(h2dSceneObject, setConfigDatablock, void, 2, 3,
              "(configDatablock) - Configures the object by the datablock; none or \"NONE\" removes it.")
{
   const char* name = argc > 2 ? argv[2] : "";
   object->setConfigDatablock(strCompareNoCase(name, "NONE") == 0 ? "" : name);
}

ConsoleMethod(h2dSceneObject, getConfigDatablock, const char*, 2, 2,
              "() - The name of the configuration datablock, empty when none.")
{
   h2dSceneObjectDatablock* datablock = object->getConfigDatablock();
   const char* name = datablock ? datablock->getName() : nullptr;
   return name ? name : "";
}
