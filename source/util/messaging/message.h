// Message: the reference-counted message object of the dispatcher. A script gives a message a
// class or superclass for its own methods; a message dispatched without a reference held is
// deleted when the dispatch ends.
#pragma once

#include "sim/simObject.h"

class Message : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(Message, SimObject);

   Message();

   // Calls the script's "onAdd" once registered, "onRemove" before unregistering.
   bool onAdd() override;
   void onRemove() override;

   // The script class name when set, else the class name.
   const char* getType() const;

   void addReference() { mRefCount++; }
   // At 0 or below the message is deleted (through deleteObject when registered).
   void freeReference();
   S32 getRefCount() const { return mRefCount; }

private:
   S32 mRefCount;
};

namespace Sim
{
// The lowest id from 1027 to 1089 that no object holds, or -1.
S32 findFreeMessageId();
} // namespace Sim
