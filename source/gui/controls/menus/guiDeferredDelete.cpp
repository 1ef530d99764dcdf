// The queued deletion of controls closed from their own handlers.
#include "gui/controls/menus/guiDeferredDelete.h"

#include "sim/simEvents.h"

namespace
{
class DeleteObjectEvent : public SimEvent
{
public:
   void process(SimObject* object) override { object->deleteObject(); }
};
} // namespace

void deleteAfterCurrentEvent(SimObject* object)
{
   if (!object)
      return;
   if (Sim::postEvent(object, new DeleteObjectEvent, Sim::CurrentTime) == 0)
      object->deleteObject();
}
