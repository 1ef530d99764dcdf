// MessageVector: an ordered list of text lines, each with an integer tag, for chat and message
// logs. Views subscribe as spectators and are told of every insertion and deletion, so they
// can keep their own layout of the lines in step.
#pragma once

#include "core/vector.h"
#include "sim/simObject.h"

class MessageVector : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(MessageVector, SimObject);

   enum MessageCode : U32
   {
      LineInserted = 0,
      LineDeleted = 1,
      VectorDeletion = 2,
   };

   struct MessageLine
   {
      char* message;
      S32 messageTag;
   };

   using SpectatorCallback = void (*)(void* spectator, MessageCode code, U32 lineIndex);

   MessageVector() = default;
   ~MessageVector() override;

   void onRemove() override;

   virtual void insertLine(U32 index, const char* text, S32 tag);
   virtual void deleteLine(U32 index);

   void pushBackLine(const char* text, S32 tag) { insertLine(mMessageLines.size(), text, tag); }
   void pushFrontLine(const char* text, S32 tag) { insertLine(0, text, tag); }
   bool popBackLine();
   bool popFrontLine();
   void clear();
   bool dump(const char* fileName, const char* header);

   U32 getNumLines() const { return mMessageLines.size(); }
   const MessageLine& getLine(U32 index) const { return mMessageLines[index]; }
   // The index of the first line with the tag, -1 when none.
   S32 findLineByTag(S32 tag) const;

   void registerSpectator(SpectatorCallback callback, void* spectator);
   void unregisterSpectator(void* spectator);

private:
   struct Spectator
   {
      SpectatorCallback callback;
      void* spectator;
   };

   void tellSpectators(MessageCode code, U32 index);

   Vector<MessageLine> mMessageLines;
   Vector<Spectator> mSpectators;
};
