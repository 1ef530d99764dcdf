// ScriptObject and ScriptGroup: an object and a group that exist to carry script methods and
// fields, linked into the namespaces of their name, class and superclass, and that tell their
// script side when they are added and removed.
#pragma once

#include "sim/simSet.h"

class ScriptObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(ScriptObject, SimObject);

   ScriptObject();

   // Calls the script method onAdd(%this, %id) once registered.
   bool onAdd() override;
   // Calls the script method onRemove(%this, %id) before the object leaves.
   void onRemove() override;
};

class ScriptGroup : public SimGroup
{
public:
   DECLARE_CONSOLE_CLASS(ScriptGroup, SimGroup);

   // Sets already link both class and superclass namespaces.
   bool onAdd() override;
   // Calls onRemove before the members are unregistered.
   void onRemove() override;
};
