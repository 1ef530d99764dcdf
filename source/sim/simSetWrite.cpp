// SimSet written out: as nested "new" blocks in script text and as binary records with
// their members.
#include "sim/simSet.h"

#include "sim/simBase.h"
#include "core/stream.h"

namespace
{
// The smallest member record: the class name, the object name and the field count.
constexpr U32 MinRecordSize = 1 + 1 + 4;
} // namespace

void SimSet::write(Stream& stream, U32 tabStop, U32 flags)
{
   MutexHandle lock;
   lock.lock(&mMutex, false);
   // An unselected set under a selected-only write still writes its selected members.
   if ((flags & SelectedOnly) && !isSelected())
   {
      for (SimObject* member : mObjectList)
         member->write(stream, tabStop, flags);
      return;
   }
   writeBlockBegin(stream, tabStop);
   writeFields(stream, tabStop + 1);
   if (!mObjectList.empty())
   {
      stream.write(2, "\r\n");
      for (SimObject* member : mObjectList)
         member->write(stream, tabStop + 1, flags);
   }
   writeBlockEnd(stream, tabStop);
}

bool SimSet::writeObject(Stream* stream)
{
   if (!Parent::writeObject(stream))
      return false;
   MutexHandle lock;
   lock.lock(&mMutex);
   if (!stream->write(U32(mObjectList.size())))
      return false;
   for (SimObject* member : mObjectList)
      if (!Sim::writeObjectStream(member, stream))
         return false;
   return true;
}

bool SimSet::readObject(Stream* stream)
{
   if (!Parent::readObject(stream))
      return false;
   U32 count;
   if (!Sim::readStreamCount(stream, MinRecordSize, count))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      SimObject* member = Sim::restoreObjectStream(stream);
      if (!member)
         return false;
      addObject(member);
   }
   return true;
}
