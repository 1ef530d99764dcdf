// ScriptObject and ScriptGroup: their script callbacks on registration and removal.
#include "sim/scriptObject.h"

#include "console/console.h"
#include "console/consoleNamespace.h"
#include "platform/numberConversion.h"

IMPLEMENT_CONSOLE_CLASS(ScriptObject);
IMPLEMENT_CONSOLE_CLASS(ScriptGroup);

namespace
{
constexpr U8 ClassAndSuperClassLinks = SimObject::LinkClassName | SimObject::LinkSuperClassName;

// Calls the script method on the object with its id as the one argument; a method the object's
// namespaces do not define is skipped without a message. Most objects define neither callback,
// and these classes are no components (which take every call): such a call ends here, its
// interned name looked up at once.
void callScriptCallback(SimObject* object, StringTableEntry method)
{
   Namespace* ns = object->getNamespace();
   if (ns && !ns->lookup(method))
      return;
   char id[Number::TextSize];
   Number::formatInt(id, object->getId());
   Con::executef(object, 2, method, id);
}
// The callbacks' names, interned once.
struct CallbackNames
{
   StringTableEntry onAdd = StringTable::insert("onAdd");
   StringTableEntry onRemove = StringTable::insert("onRemove");
};
const CallbackNames& callbackNames()
{
   static const CallbackNames names;
   return names;
}
} // namespace

ScriptObject::ScriptObject() : SimObject(ClassAndSuperClassLinks)
{
}

bool ScriptObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   callScriptCallback(this, callbackNames().onAdd);
   return true;
}

void ScriptObject::onRemove()
{
   callScriptCallback(this, callbackNames().onRemove);
   Parent::onRemove();
}

bool ScriptGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   callScriptCallback(this, callbackNames().onAdd);
   return true;
}

void ScriptGroup::onRemove()
{
   callScriptCallback(this, callbackNames().onRemove);
   Parent::onRemove();
}
