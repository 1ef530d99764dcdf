// BehaviorComponent: a forwarding component that carries an ordered set of behavior instances;
// every script call on it runs first on each behavior that defines the method, then on its
// components and the object. Behaviors are saved as "_behavior<n>" fields and recreated from
// them when the object is added.
#pragma once

#include "component/behaviors/behaviorInterface.h"
#include "component/dynamicConsoleMethodComponent.h"
#include "sim/simSet.h"

class BehaviorInstance;

class BehaviorComponent : public DynamicConsoleMethodComponent
{
public:
   DECLARE_CONSOLE_CLASS(BehaviorComponent, DynamicConsoleMethodComponent);

   BehaviorComponent();

   // ---- Virtual operations added to DynamicConsoleMethodComponent's ---------------------
   // Creates the behaviors listed in the gap-free "_behavior0", "_behavior1", ... fields.
   virtual void addBehaviors();
   // True for a subclass that calls addBehaviors itself later than onAdd.
   virtual bool deferBehaviors() { return false; }
   // Makes a registered instance the last behavior; onBehaviorAdd runs on it.
   virtual bool addBehavior(BehaviorInstance* instance);
   // Takes an attached instance out (onBehaviorRemove runs on it), deleting it when asked.
   virtual bool removeBehavior(BehaviorInstance* instance, bool deleteBehavior = true);
   virtual const SimSet& getBehaviors() const { return mBehaviors; }
   virtual BehaviorInstance* getBehavior(S32 index);
   // The first behavior made from the template of that interned name.
   virtual BehaviorInstance* getBehavior(StringTableEntry templateName);
   virtual void clearBehaviors();
   // Moves the instance to the place of the behavior now at index.
   virtual bool reOrder(BehaviorInstance* instance, U32 index);
   virtual U32 getBehaviorCount() const { return mBehaviors.size(); }

   bool onAdd() override;
   void onRemove() override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   bool handlesConsoleMethod(const char* fname, const char** routingId) override;
   void registerInterfaces(SimComponent* owner) override;
   const char* callMethodArgList(S32 argc, const char** argv, bool callThis = true) override;

private:
   // Makes one behavior from a "_behavior" field's text; false when the template is missing.
   void addBehaviorFromText(const char* text);

   SimSet mBehaviors;
   BehaviorInterface mInterface;
};
