// BehaviorInstance: one use of a behavior template, attached to one behavior component; its
// fields hold this instance's values and its methods are the template's.
#pragma once

#include "sim/simObject.h"

class BehaviorTemplate;
class BehaviorComponent;
class Stream;

class BehaviorInstance : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(BehaviorInstance, SimObject);

   explicit BehaviorInstance(BehaviorTemplate* templateObject = nullptr);
   ~BehaviorInstance() override;

   [[gnu::cold]] static void declareFields();

   // Takes the namespace of the template's name, linked under BehaviorInstance, so that the
   // template's script methods and BehaviorInstance's own methods both run on the instance.
   // Without a template the instance keeps its class's namespace.
   bool onAdd() override;
   // Undoes the link onAdd made.
   void onRemove() override;

   // ---- Virtual operations added to SimObject's ------------------------------------------
   // Writes "template<TAB>field<TAB>value..." for every field that differs from its default
   // (an empty value as "0"). Names and values are escaped so that they hold no tab or line
   // break; decodeBehaviorToken gives them back.
   virtual void writeBehaviorText(Stream& stream);

   BehaviorTemplate* getTemplate() const;
   // The template's object name, none without a template.
   StringTableEntry getTemplateName() const;
   BehaviorComponent* getBehaviorOwner() const;
   void setBehaviorOwner(BehaviorComponent* owner);

   // Undoes the escaping of one tab-separated token of a behavior text, in place.
   static void decodeBehaviorToken(char* token);

private:
   static bool setTemplateField(ConsoleObject* object, const char* data);
   static bool setOwnerField(ConsoleObject* object, const char* data);

   SimObject* mTemplate = nullptr;
   SimObject* mOwner = nullptr;
   // The template's namespace when onAdd linked it under BehaviorInstance.
   Namespace* mLinkedTemplateNamespace = nullptr;
};
