// MessageVector: the lines and their spectators, the dump file (CR LF lines, escapes expanded),
// and the script methods.
#include "gui/utility/messageVector.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/escapes.h"
#include "console/stringStack.h"
#include "core/memory.h"
#include "platform/platformString.h"
#include "sim/fileObjects/fileObject.h"

// Keeps an ordered list of text lines and tells subscribers of each change, so that their own
// layouts can follow by index. Insertions go through insertLine and single removals through
// deleteLine; both change the list first and then call tellSpectators. Subscribing replays the
// present lines as insertions, while unsubscribing or removing the object replays them as
// deletions, so a subscriber begins and ends with no lines. The script methods check indexes,
// since the member functions beneath them do not.
IMPLEMENT_CONSOLE_CLASS(MessageVector);

MessageVector::~MessageVector()
{
   // Only the text copies are released here; spectators were told and dropped in onRemove.
   for (MessageLine& line : mMessageLines)
      Memory::free(line.message);
}

void MessageVector::onRemove()
{
   for (Spectator& spectator : mSpectators)
   {
      // Deletions are reported from the back, so three lines give 2, 1, 0 and the lower indexes
      // stay valid in the spectator's copy. The lines themselves stay in the list until
      // destruction.
      for (U32 i = mMessageLines.size(); i-- > 0;)
         spectator.callback(spectator.spectator, LineDeleted, i);
      spectator.callback(spectator.spectator, VectorDeletion, 0);
   }
   mSpectators.clear();
   Parent::onRemove();
}

void MessageVector::tellSpectators(MessageCode code, U32 index)
{
   // A spectator may unsubscribe while it is told, so the list is walked by index.
   for (U32 i = 0; i < mSpectators.size(); ++i)
      mSpectators[i].callback(mSpectators[i].spectator, code, index);
}

void MessageVector::insertLine(U32 index, const char* text, S32 tag)
{
   // The vector owns this copy and frees it in deleteLine or the destructor. Null text is stored
   // as an empty string.
   const MessageLine line = {strDuplicate(text ? text : "", __FILE__, __LINE__), tag};
   mMessageLines.insert(index, line);
   // Told after the insertion, so a callback can already read the new line at this index.
   tellSpectators(LineInserted, index);
}

void MessageVector::deleteLine(U32 index)
{
   Memory::free(mMessageLines[index].message);
   mMessageLines.erase(index);
   // The line is gone by now, so the index is its former place: after deleting 1 from A, B, C,
   // getLine(1) gives C.
   tellSpectators(LineDeleted, index);
}

bool MessageVector::popBackLine()
{
   if (mMessageLines.empty())
      return false;
   deleteLine(mMessageLines.size() - 1);
   return true;
}

bool MessageVector::popFrontLine()
{
   if (mMessageLines.empty())
      return false;
   deleteLine(0);
   return true;
}

void MessageVector::clear()
{
   // Going from the end moves no remaining line, and spectators hear of each deletion.
   while (!mMessageLines.empty())
      deleteLine(mMessageLines.size() - 1);
}

bool MessageVector::dump(const char* fileName, const char* header)
{
   Con::printf("Dumping message vector %s to %s...", getName() ? getName() : "", fileName);
   FileObject file;
   if (!file.openForWrite(fileName))
      return false;
   if (header)
      file.writeLine(header);
   char text[32];
   // The line count precedes the lines, after the header if there is one.
   strFormat(text, sizeof(text), "%d", S32(mMessageLines.size()));
   file.writeLine(text);
   for (const MessageLine& line : mMessageLines)
   {
      const U32 prefix = U32(strFormat(text, sizeof(text), "%d ", line.messageTag));
      // Allows four output characters for each input character, plus the terminator. Tag 12 with
      // text "hi" gives prefix 3 ("12 ") and size 3 + 8 + 1 = 12.
      const U32 size = prefix + strLength(line.message) * 4 + 1;
      char* out = static_cast<char*>(Memory::alloc(size));
      strCopy(out, text);
      // Starts on the terminator that strCopy left, so the expanded text joins the tag.
      expandEscape(out + prefix, line.message);
      file.writeLine(out);
      Memory::free(out);
   }
   file.close();
   return true;
}

S32 MessageVector::findLineByTag(S32 tag) const
{
   for (U32 i = 0; i < mMessageLines.size(); ++i)
      if (mMessageLines[i].messageTag == tag)
         return S32(i);
   return -1;
}

void MessageVector::registerSpectator(SpectatorCallback callback, void* spectator)
{
   // The spectator pointer alone is the identity: a second registration with it is ignored, even
   // with another callback.
   for (const Spectator& each : mSpectators)
      if (each.spectator == spectator)
         return;
   mSpectators.push_back({callback, spectator});
   // Brings a late subscriber up to date, in ascending order so that each index appends to its
   // copy.
   for (U32 i = 0; i < mMessageLines.size(); ++i)
      callback(spectator, LineInserted, i);
}

void MessageVector::unregisterSpectator(void* spectator)
{
   for (U32 s = 0; s < mSpectators.size(); ++s)
   {
      if (mSpectators[s].spectator != spectator)
         continue;
      // Empties the subscriber's copy before the entry is erased; the vector keeps its lines.
      for (U32 i = mMessageLines.size(); i-- > 0;)
         mSpectators[s].callback(spectator, LineDeleted, i);
      mSpectators.erase(s);
      return;
   }
   Con::errorf("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
}

// ---- Script methods ----------------------------------------------------------------------------

ConsoleMethod(MessageVector, clear, void, 2, 2, "() Deletes every line.")
{
   object->clear();
}

ConsoleMethod(MessageVector, pushBackLine, void, 4, 4, "(string msg, int tag) Appends a line.")
{
   object->pushBackLine(argv[2], strToInt(argv[3]));
}

ConsoleMethod(MessageVector, popBackLine, bool, 2, 2, "() Deletes the last line.")
{
   if (object->popBackLine())
      return true;
   Con::errorf("MessageVector::popBackLine(): underflow");
   return false;
}

ConsoleMethod(MessageVector, pushFrontLine, void, 3, 4, "(string msg, int tag = 0) Inserts a line at the front.")
{
   object->pushFrontLine(argv[2], argc == 4 ? strToInt(argv[3]) : 0);
}

ConsoleMethod(MessageVector, popFrontLine, bool, 2, 2, "() Deletes the first line.")
{
   if (object->popFrontLine())
      return true;
   Con::errorf("MessageVector::popFrontLine(): underflow");
   return false;
}

ConsoleMethod(MessageVector, insertLine, bool, 4, 5, "(int pos, string msg, int tag = 0) Inserts a line before pos; pos = count appends.")
{
   // A negative position turns into a huge unsigned value, -1 into 4294967295, so the one
   // comparison rejects it too.
   const U32 pos = U32(strToInt(argv[2]));
   if (pos > object->getNumLines())
      return false;
   object->insertLine(pos, argv[3], argc == 5 ? strToInt(argv[4]) : 0);
   return true;
}

ConsoleMethod(MessageVector, deleteLine, bool, 3, 3, "(int lineIndex) Deletes the line.")
{
   const U32 index = U32(strToInt(argv[2]));
   // Unlike insertion, an index equal to the count is refused, as no line stands there.
   if (index >= object->getNumLines())
      return false;
   object->deleteLine(index);
   return true;
}

ConsoleMethod(MessageVector, dump, void, 3, 4, "(string filename, string header) Writes the lines to a text file.")
{
   object->dump(argv[2], argc == 4 ? argv[3] : nullptr);
}

ConsoleMethod(MessageVector, getNumLines, S32, 2, 2, "() The number of lines.")
{
   return S32(object->getNumLines());
}

ConsoleMethod(MessageVector, getLineTextByTag, const char*, 3, 3, "(int tag) The text of the first line with the tag.")
{
   const S32 index = object->findLineByTag(strToInt(argv[2]));
   // A missing tag and a line with empty text both give an empty string; getLineIndexByTag tells
   // them apart.
   return index < 0 ? "" : object->getLine(U32(index)).message;
}

ConsoleMethod(MessageVector, getLineIndexByTag, S32, 3, 3, "(int tag) The index of the first line with the tag, -1 when none.")
{
   return object->findLineByTag(strToInt(argv[2]));
}

ConsoleMethod(MessageVector, getLineText, const char*, 3, 3, "(int index) The line's text.")
{
   const U32 index = U32(strToInt(argv[2]));
   if (index < object->getNumLines())
      return object->getLine(index).message;
   Con::errorf("MessageVector::getLineText(con): out of bounds line");
   return "";
}

ConsoleMethod(MessageVector, getLineTag, S32, 3, 3, "(int line) The line's tag.")
{
   const U32 index = U32(strToInt(argv[2]));
   if (index < object->getNumLines())
      return object->getLine(index).messageTag;
   Con::errorf("MessageVector::getLineTag(con): out of bounds line");
   // Zero can also be a real tag, so only the console error marks the failure.
   return 0;
}
