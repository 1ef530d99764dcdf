// Script variables as the layers below the console read them (see scriptVariables.h).
#include "platform/scriptVariables.h"

#include <atomic>

#include "platform/platformString.h"

namespace
{
// Atomic: an assertion on any thread may read a variable while a test takes the reader away.
std::atomic<ScriptVariables::Reader> gReader{nullptr};
} // namespace

void ScriptVariables::setReader(Reader reader)
{
   gReader = reader;
}

const char* ScriptVariables::getVariable(const char* name)
{
   Reader reader = gReader;
   return reader ? reader(name) : "";
}

bool ScriptVariables::getBoolVariable(const char* name, bool defaultValue)
{
   return toBool(getVariable(name), defaultValue);
}

S32 ScriptVariables::getIntVariable(const char* name, S32 defaultValue)
{
   return toInt(getVariable(name), defaultValue);
}

bool ScriptVariables::toBool(const char* text, bool defaultValue)
{
   return *text ? strToBool(text) : defaultValue;
}

S32 ScriptVariables::toInt(const char* text, S32 defaultValue)
{
   return *text ? strToInt(text) : defaultValue;
}
