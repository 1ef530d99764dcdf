// Listeners written in script: ScriptMsgListener hands every callback of a message listener to
// the script methods of the same names; MessageForwarder first sends each message on to the
// queue named by its toQueue field.
#pragma once

#include "sim/simObject.h"
#include "util/messaging/dispatcher.h"

class ScriptMsgListener : public SimObject, public Dispatcher::IMessageListener
{
public:
   DECLARE_CONSOLE_CLASS(ScriptMsgListener, SimObject);

   ScriptMsgListener();

   // Leaves every queue while the object is whole, so the script hears onRemoveFromQueue.
   void onRemove() override;

   // The script method's result read as a boolean; an empty or missing result is false.
   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;
   void onAddToQueue(StringTableEntry queue) override;
   void onRemoveFromQueue(StringTableEntry queue) override;
};

class MessageForwarder : public ScriptMsgListener
{
public:
   DECLARE_CONSOLE_CLASS(MessageForwarder, ScriptMsgListener);

   MessageForwarder();
   [[gnu::cold]] static void declareFields();

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;

private:
   StringTableEntry mToQueue;
};
