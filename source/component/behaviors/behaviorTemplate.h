// BehaviorTemplate: a named script object that describes one kind of behavior (friendly name,
// description, type keyword and typed behavior fields with defaults) and makes instances of it.
#pragma once

#include "sim/simObject.h"
#include "core/stringTable.h"
#include "core/vector.h"

class BehaviorInstance;

class BehaviorTemplate : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(BehaviorTemplate, SimObject);

   struct Field
   {
      StringTableEntry name;
      char* description; // owned by the template; may be none
      StringTableEntry type;
      StringTableEntry userData;
      StringTableEntry defaultValue;
   };

   BehaviorTemplate();
   ~BehaviorTemplate() override;

   [[gnu::cold]] static void declareFields();

   bool onAdd() override;
   void onRemove() override;

   // Appends a field unless one of that name exists; missing texts become "".
   void addBehaviorField(const char* name, const char* description, const char* type,
                         const char* defaultValue = nullptr, const char* userData = nullptr);
   // A new registered instance with every field at its default value, or none.
   BehaviorInstance* createInstance();

   U32 getBehaviorFieldCount() const { return mFields.size(); }
   // The field record, none outside the list.
   const Field* getBehaviorField(S32 index) const;

   const char* getFriendlyName() const { return mFriendlyName; }
   const char* getDescriptionText() const { return mDescription ? mDescription : ""; }
   const char* getBehaviorType() const { return mBehaviorType; }

   // A description text: the whole contents of a file the resource manager knows under that
   // name, otherwise a copy of the text itself; none for no text or an unreadable file. The
   // result is heap text the caller frees with Memory::free.
   static char* loadDescription(const char* text);

protected:
   // The namespace of the template's name holds its instances' script methods and is linked
   // under BehaviorInstance by them, so the template itself stays out of it.
   bool linksNameNamespace() const override { return false; }

private:
   static bool setDescription(ConsoleObject* object, const char* data);
   static const char* getDescription(ConsoleObject* object, const char* data);

   StringTableEntry mFriendlyName;
   char* mDescription = nullptr;
   StringTableEntry mBehaviorType;
   Vector<Field> mFields;
};
