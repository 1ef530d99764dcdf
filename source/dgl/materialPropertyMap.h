// MaterialPropertyMap: the script object, found by the name "MaterialPropertyMap", that gives
// materials extra properties by material name (detail and environment maps, environment factor,
// sound type, two colours). The script function addMaterialMapping fills it.
#pragma once

#include "core/stringTable.h"
#include "core/vector.h"
#include "math/mColor.h"
#include "sim/simObject.h"

class MaterialPropertyMap : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(MaterialPropertyMap, SimObject);

   // A sound type of NoSound means the material has none.
   static constexpr S32 NoSound = -1;
   // Numbers a "color:" parameter may give.
   static constexpr U32 ColorNumberCount = 5;

   struct MapEntry
   {
      StringTableEntry name = nullptr;
      StringTableEntry detailMapName = nullptr;
      StringTableEntry environMapName = nullptr;
      F32 environMapFactor = 0.0f;
      S32 sound = NoSound;
      ColorF color = ColorF(0, 0, 0, 1);
      ColorF secondColor = ColorF(0, 0, 0, 1);
   };

   // The entry whose name matches without case, or null.
   const MapEntry* getMapEntry(const char* name) const;
   MapEntry* getMapEntry(const char* name);

   // argv[0] is the material name, the others its parameters ("detail: name",
   // "environment: name factor", "color: r g b a a2", "sound: type"). An existing entry of the
   // name is overwritten with a warning; both maps are cleared before the parameters apply.
   // Misunderstood parameters are warned about and passed over. Always true.
   bool addMapping(S32 argc, const char** argv);

private:
   void applyParameter(MapEntry& entry, const char* parameter);

   Vector<MapEntry> mMapEntries;
};
