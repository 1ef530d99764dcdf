// MaterialPropertyMap: parsing the parameters of addMaterialMapping into map entries.
#include "dgl/materialPropertyMap.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

// Turns the words of a script call into properties kept per material name. The console function
// looks up the map object and hands it the arguments; addMapping finds the entry or appends one,
// then passes the parameters on in order. applyParameter tests the known prefixes in turn and
// stores the value behind the one that matches, so a later parameter of the same kind replaces an
// earlier one. Lookups walk the entries from the front and ignore case.
IMPLEMENT_CONSOLE_CLASS(MaterialPropertyMap);

namespace
{
const char* skipBlanks(const char* text)
{
   while (*text == ' ' || *text == '\t')
      text++;
   return text;
}

// The text after the prefix (compared without case) and the blanks that follow it, or null
// when the parameter does not start with the prefix.
const char* valueAfter(const char* parameter, const char* prefix)
{
   U32 length = strLength(prefix);
   if (strCompareNNoCase(parameter, prefix, length) != 0)
      return nullptr;
   return skipBlanks(parameter + length);
}

// Reads up to count blank-separated numbers (each word cut to 255 characters); the missing
// ones are 0.
void readNumbers(const char* text, F32* numbers, U32 count)
{
   for (U32 i = 0; i < count; i++)
   {
      text = skipBlanks(text);
      char word[256];
      U32 length = 0;
      while (text[length] && text[length] != ' ' && text[length] != '\t')
         length++;
      U32 kept = length < sizeof(word) - 1 ? length : U32(sizeof(word) - 1);
      strCopyN(word, text, kept);
      word[kept] = 0;
      numbers[i] = kept ? strToFloat(word) : 0.0f;
      // Moves on by the full word, not the kept part, so the tail of a cut word is not read as the
      // next number. At the end of the text it stays put, and the remaining numbers become 0.
      text += length;
   }
}
} // namespace

const MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntry(const char* name) const
{
   for (const MapEntry& entry : mMapEntries)
      if (strCompareNoCase(entry.name, name) == 0)
         return &entry;
   return nullptr;
}

MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntry(const char* name)
{
   return const_cast<MapEntry*>(static_cast<const MaterialPropertyMap*>(this)->getMapEntry(name));
}

bool MaterialPropertyMap::addMapping(S32 argc, const char** argv)
{
   StringTableEntry name = StringTable::insert(argv[0]);
   MapEntry* entry = getMapEntry(name);
   if (entry)
      Con::warnf("Warning, overwriting material properties for: %s", name);
   else
   {
      MapEntry fresh;
      fresh.name = name;
      mMapEntries.push_back(fresh);
      // This pointer into the vector holds only until the next push_back; applying the parameters
      // adds no entry.
      entry = &mMapEntries.last();
   }
   // An overwritten entry keeps its sound, colours and environment factor unless a parameter sets
   // them again.
   entry->detailMapName = nullptr;
   entry->environMapName = nullptr;
   for (S32 i = 1; i < argc; i++)
      applyParameter(*entry, argv[i]);
   return true;
}

void MaterialPropertyMap::applyParameter(MapEntry& entry, const char* parameter)
{
   if (const char* value = valueAfter(parameter, "detail:"))
      entry.detailMapName = StringTable::insert(value);
   else if (const char* value = valueAfter(parameter, "environment:"))
   {
      // "environment: sky 0.5" gives the map "sky" and the factor 0.5; without a space after the
      // name the factor is 0.
      const char* blank = strFindChar(value, ' ');
      U32 length = blank ? U32(blank - value) : strLength(value);
      entry.environMapName = StringTable::insertn(value, S32(length));
      entry.environMapFactor = blank ? strToFloat(blank + 1) : 0.0f;
   }
   else if (const char* value = valueAfter(parameter, "color:"))
   {
      F32 n[ColorNumberCount];
      readNumbers(value, n, ColorNumberCount);
      // Both colours share red, green and blue: "color: 1 0 0 0.5 0.2" gives alphas of 0.5 and
      // 0.2. Alphas left out become 0, not the entry's default of 1.
      entry.color = ColorF(n[0], n[1], n[2], n[3]);
      entry.secondColor = ColorF(n[0], n[1], n[2], n[4]);
   }
   else if (const char* value = valueAfter(parameter, "sound:"))
      entry.sound = strToInt(value);
   else if (parameter[0])
      Con::warnf("Warning, misunderstood material parameter: %s in materialEntry %s", parameter,
                 entry.name);
}

ConsoleFunction(addMaterialMapping, bool, 2, 99,
                "(materialName[, property, ...]) Gives the material its properties in the object "
                "named MaterialPropertyMap: \"detail: map\", \"environment: map factor\", "
                "\"color: r g b a a2\" or \"sound: type\".")
{
   MaterialPropertyMap* map = nullptr;
   if (!Sim::findObject("MaterialPropertyMap", map) || !map)
   {
      Con::errorf("Error, cannot find the global material map object");
      return false;
   }
   // Drops the function's own name; the minimum of 2 arguments leaves at least the material name.
   return map->addMapping(argc - 1, argv + 1);
}
