// The engine's access to script variables: global variables by name (the sigil added when
// missing), their typed forms, bound variables, object field paths and frame variables.
#include "console/console.h"

#include <cstring>

#include "console/consoleDictionary.h"
#include "sim/simBase.h"
#include "core/memory.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"
#include "platform/scriptVariables.h"

namespace
{
// A name with its sigil: names that lack it are copied behind it. Short names use the
// caller's stack buffer; longer ones a heap copy that the holder frees.
class SigilName
{
public:
   // When the name already starts with the sigil, only its pointer is kept, so the caller's string
   // must outlive this object.
   SigilName(const char* name, char sigil)
   {
      if (name[0] == sigil)
      {
         mName = name;
         return;
      }
      U32 length = strLength(name);
      // The two extra bytes are the sigil and the terminating NUL: a name of 254 characters just
      // fills the 256-byte buffer, one of 255 goes to the heap.
      char* buffer = length + 2 <= sizeof(mBuffer) ? mBuffer : mHeap = static_cast<char*>(Memory::alloc(length + 2));
      buffer[0] = sigil;
      std::memcpy(buffer + 1, name, length + 1);
      mName = buffer;
   }
   ~SigilName() { Memory::free(mHeap); }
   // A copy's mName could point into the other object's mBuffer, and both destructors would free
   // the same mHeap.
   SigilName(const SigilName&) = delete;
   SigilName& operator=(const SigilName&) = delete;

   const char* get() const { return mName; }

private:
   const char* mName;
   char* mHeap = nullptr;
   char mBuffer[256];
};

const char* getGlobalVariable(const char* name)
{
   SigilName full(name, '$');
   return gEvalState.globalVars.getVariable(StringTable::insert(full.get()));
}

// Reads "object.field.field...": each field's value names the object of the next field.
const char* getFieldPath(const char* path)
{
   // Works on a copy because each dot is overwritten with a NUL to cut out one component at a
   // time.
   U32 length = strLength(path);
   char* copy = static_cast<char*>(Memory::alloc(length + 1));
   std::memcpy(copy, path, length + 1);

   const char* result = "";
   char* component = copy;
   // The path must hold at least one dot, which getVariable checks before calling; the next line
   // writes through the pointer untested.
   char* dot = strFindChar(component, '.');
   *dot = 0;
   SimObject* object = Sim::findObject(component);
   // For "a.b.c", field b of object a is read, its value is looked up as an object, and field c of
   // that object is the result. If a lookup finds no object, the loop ends and the result stays
   // "".
   while (object)
   {
      component = dot + 1;
      dot = strFindChar(component, '.');
      if (dot)
         *dot = 0;
      const char* value = object->getDataField(StringTable::insert(component), nullptr);
      if (!dot)
      {
         result = value;
         break;
      }
      object = Sim::findObject(value);
   }
   Memory::free(copy);
   return result;
}
} // namespace

// Dots have no special meaning here: setting "a.b" writes the global "$a.b", while getVariable may
// read "a.b" as an object's field.
void Con::setVariable(const char* name, const char* value)
{
   SigilName full(name, '$');
   gEvalState.globalVars.setVariable(StringTable::insert(full.get()), value);
}

const char* Con::getVariable(const char* name)
{
   // The sigil settles it first, so "$a.b" is a global despite its dot; a dotted name that
   // isFunction accepts is also read as a global.
   if (name[0] == '$' || !strFindChar(name, '.') || isFunction(name))
      return getGlobalVariable(name);
   return getFieldPath(name);
}

void Con::setBoolVariable(const char* name, bool value)
{
   setVariable(name, value ? "1" : "0");
}

bool Con::getBoolVariable(const char* name, bool defaultValue)
{
   return ScriptVariables::toBool(getVariable(name), defaultValue);
}

void Con::setIntVariable(const char* name, S32 value)
{
   char text[Number::TextSize];
   Number::formatInt(text, value);
   setVariable(name, text);
}

void Con::setIntLiteralVariable(const char* literalName, S32 value)
{
   char text[Number::TextSize];
   Number::formatInt(text, value);
   // The name is used exactly as given, so it must carry its '$' for getIntVariable to find the
   // same variable.
   gEvalState.globalVars.setVariable(StringTable::insertLiteral(literalName), text);
}

S32 Con::getIntVariable(const char* name, S32 defaultValue)
{
   return ScriptVariables::toInt(getVariable(name), defaultValue);
}

void Con::setFloatVariable(const char* name, F32 value)
{
   char text[Number::TextSize];
   Number::formatFloat(text, value);
   setVariable(name, text);
}

F32 Con::getFloatVariable(const char* name, F32 defaultValue)
{
   const char* value = getVariable(name);
   // Only an empty text gives the default, as from a field path whose object is not found; "0" is
   // a value and gives 0.
   return *value ? strToFloat(value) : defaultValue;
}

bool Con::addVariable(const char* name, S32 type, void* dataPtr)
{
   // Unlike in removeVariable, the name is passed on without adding a sigil here.
   gEvalState.globalVars.addVariable(name, type, dataPtr);
   return true;
}

bool Con::removeVariable(const char* name)
{
   SigilName full(name, '$');
   Dictionary::Entry* entry = gEvalState.globalVars.lookup(StringTable::insert(full.get()));
   if (!entry)
      return false;
   gEvalState.globalVars.remove(entry);
   return true;
}

void Con::setLocalVariable(const char* name, const char* value)
{
   // Tested first because last() below needs a frame to return.
   if (gEvalState.frames().empty())
   {
      errorf("Con::setLocalVariable - no call frame holds %s.", name);
      return;
   }
   SigilName full(name, '%');
   gEvalState.frames().last()->setVariable(StringTable::insert(full.get()), value);
}
