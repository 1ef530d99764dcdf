// Saving an action map as script: an input-map file that recreates the map and its bindings
// when executed. Names go in only when they are identifiers and every text is written as an
// escaped string, so that executing the file can do nothing but bind.
#include "console/console.h"
#include "console/escapes.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformString.h"
#include "sim/actionMap.h"
#include "sim/actionMapText.h"
#include "sim/simBase.h"

namespace
{
bool isIdentifierStart(U8 c)
{
   return isAlphaChar(c) || c == '_';
}

// A script identifier, parts joined by "::" allowed (a namespaced function).
bool isIdentifier(const char* text)
{
   if (!text || !isIdentifierStart(U8(*text)))
      return false;
   for (const char* c = text; *c; c++)
   {
      if (c[0] == ':' && c[1] == ':' && isIdentifierStart(U8(c[2])))
         c += 2;
      else if (!isAlnumChar(U8(*c)) && *c != '_')
         return false;
   }
   return true;
}

// ", " and the text as a script string literal.
void appendQuoted(Vector<char>& line, const char* text)
{
   Vector<char> escaped;
   escaped.setSize(strLength(text) * 4 + 1);
   expandEscape(escaped.address(), text);
   ActionMapText::append(line, ", \"");
   ActionMapText::append(line, escaped.address());
   ActionMapText::append(line, "\"");
}

// The target of a bindObj binding as its name, or its id when it has none; false when it is
// gone.
bool appendTarget(Vector<char>& line, SimObjectId objectId)
{
   SimObject* object = Sim::findObject(objectId);
   if (!object)
      return false;
   appendQuoted(line, object->getName() ? object->getName() : object->getIdString());
   return true;
}

// The script line that recreates one binding, without its line end; false when it cannot be
// written as script.
bool buildLine(Vector<char>& line, const char* mapName, const char* deviceName, const ActionMap::Node& node)
{
   char keyName[ActionMap::KeyNameSize];
   if (!ActionMap::getKeyString(node.action, keyName, sizeof(keyName)))
      return false;
   const bool command = node.flags & ActionMap::BindCommand;
   if (!command && !isIdentifier(node.consoleFunction))
   {
      Con::warnf("ActionMap::save - the binding of %s \"%s%s\" calls \"%s\", which is not a function name; it "
                 "is not saved.",
                 deviceName, ActionMap::getModifierText(node.modifiers), keyName,
                 node.consoleFunction ? node.consoleFunction : "");
      return false;
   }
   const char* method = command ? "bindCmd" : (node.objectId ? "bindObj" : "bind");
   ActionMapText::appendf(line, "%s.%s(%s", mapName, method, deviceName);
   Vector<char> descriptor;
   ActionMapText::append(descriptor, ActionMap::getModifierText(node.modifiers));
   ActionMapText::append(descriptor, keyName);
   appendQuoted(line, ActionMapText::finish(descriptor));

   if (node.flags & (ActionMap::HasScale | ActionMap::HasDeadZone | ActionMap::Inverted))
   {
      ActionMapText::append(line, ", ");
      if (node.flags & ActionMap::HasScale)
         ActionMapText::append(line, "S");
      if (node.flags & ActionMap::HasDeadZone)
         ActionMapText::append(line, "D");
      if (node.flags & ActionMap::Inverted)
         ActionMapText::append(line, "I");
   }
   if (node.flags & ActionMap::HasDeadZone)
      ActionMapText::appendf(line, ", \"%g %g\"", node.deadZoneBegin, node.deadZoneEnd);
   if (node.flags & ActionMap::HasScale)
      ActionMapText::appendf(line, ", %g", node.scale);
   if (command)
   {
      appendQuoted(line, node.makeConsoleCommand ? node.makeConsoleCommand : "");
      appendQuoted(line, node.breakConsoleCommand ? node.breakConsoleCommand : "");
   }
   else
   {
      // A plain name is written bare, as maps have always been written; a namespaced name
      // ("Boat::forward") is no bare word to the script parser, so it is written as a string.
      if (strstr(node.consoleFunction, "::"))
         appendQuoted(line, node.consoleFunction);
      else
      {
         ActionMapText::append(line, ", ");
         ActionMapText::append(line, node.consoleFunction);
      }
      if (node.objectId && !appendTarget(line, node.objectId))
         return false;
   }
   ActionMapText::append(line, ");");
   return true;
}
} // namespace

bool ActionMap::save(const char* fileName, bool append) const
{
   const char* mapName = getName();
   if (!isIdentifier(mapName))
   {
      Con::errorf("ActionMap::save - the map's name \"%s\" is not an identifier; it is not saved.",
                  mapName ? mapName : "");
      return false;
   }

   FileStream file;
   bool written = true;
   if (fileName)
   {
      if (!gResourceManager ||
          !gResourceManager->openFileForWrite(file, fileName, append ? FileStream::WriteAppend : FileStream::Write))
      {
         Con::errorf("Unable to open file '%s' for writing.", fileName);
         return false;
      }
      Vector<char> head;
      if (!append)
         ActionMapText::append(head, "// Halvix Input Map File\n");
      ActionMapText::appendf(head, "if (isObject(%s)) %s.delete();\n", mapName, mapName);
      ActionMapText::appendf(head, "new ActionMap(%s);\n", mapName);
      written = file.write(head.size(), head.address());
   }

   for (const DeviceMap* deviceMap : mDeviceMaps)
   {
      char deviceName[32];
      if (!getDeviceName(deviceMap->deviceType, deviceMap->deviceInst, deviceName, sizeof(deviceName)))
         continue;
      for (const Node& node : deviceMap->nodeMap)
      {
         Vector<char> line;
         if (!buildLine(line, mapName, deviceName, node))
            continue;
         if (!fileName)
         {
            Con::printf("%s", ActionMapText::finish(line));
            continue;
         }
         ActionMapText::append(line, "\n");
         written = file.write(line.size(), line.address()) && written;
      }
   }
   if (!fileName)
      return true;
   file.close();
   if (!written)
      Con::errorf("Unable to write all of file '%s'.", fileName);
   return written;
}
