// The console types that hold a pointer to an audio datablock: set by name or id, read as the
// object's id.
#include <cstdio>

#include "audio/audioDataBlocks.h"
#include "console/console.h"
#include "console/stringStack.h"
#include "sim/simBase.h"

namespace
{
// Sets a pointer of class T from one text; a wrong count, or an object of another class,
// prints why.
template <class T>
void setDataBlockPointer(void* dataPtr, S32 argc, const char** argv, const char* className)
{
   // A wrong count returns before the field is touched, so the old pointer stays.
   if (argc != 1)
   {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
   }
   // A reference to the caller's field, so the assignments below write straight into it. dataPtr
   // must therefore be the address of a T*.
   T*& pointer = *static_cast<T**>(dataPtr);
   // Empty text is the way to clear the field and prints nothing.
   if (!argv[0] || !*argv[0])
   {
      pointer = nullptr;
      return;
   }
   // An unknown name and an object of another class both end as null here, with the same message,
   // and the previous pointer is not restored.
   pointer = dynamic_cast<T*>(Sim::findObject(argv[0]));
   if (!pointer)
      Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], className);
}

// Reads the field as a SimObject pointer whatever its declared class, which relies on the
// SimObject part lying at the start of each datablock class.
const char* getDataBlockPointer(void* dataPtr)
{
   SimObject* object = *static_cast<SimObject**>(dataPtr);
   char* text = Con::getReturnBuffer(16);
   // A null pointer reads as empty text, which setDataBlockPointer turns back into null.
   std::snprintf(text, 16, "%s", object ? object->getIdString() : "");
   return text;
}
} // namespace

// Builds one console type from the two helpers above. The class name is also passed as text for
// the type's name and the mismatch message.
#define AUDIO_DATABLOCK_TYPE(type, className)                                                                 \
   ConsoleTypeClass(type, bool isDatablock() override { return true; })                                      \
   ConsoleTypeInstance(#className, type, sizeof(className*));                                                 \
   ConsoleGetType(type)                                                                                       \
   {                                                                                                          \
      return getDataBlockPointer(dataPtr);                                                                    \
   }                                                                                                          \
   ConsoleSetType(type)                                                                                       \
   {                                                                                                          \
      setDataBlockPointer<className>(dataPtr, argc, argv, #className);                                        \
   }

// Each type named here is declared with DefineConsoleType in audioDataBlocks.h, so a new one needs
// a line in both places.
AUDIO_DATABLOCK_TYPE(TypeAudioEnvironmentPtr, AudioEnvironment)
AUDIO_DATABLOCK_TYPE(TypeAudioSampleEnvironmentPtr, AudioSampleEnvironment)
AUDIO_DATABLOCK_TYPE(TypeAudioDescriptionPtr, AudioDescription)
AUDIO_DATABLOCK_TYPE(TypeAudioProfilePtr, AudioProfile)
