// The telnet debugger's breakpoints and stepping: breakpoints placed in code blocks by writing
// OpBreak at their lines, the two break modes, the stop at a breakpoint with its condition and
// pass count, the pause loop, and the resume commands.
#include <cstring>

#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/telnet/telnetDebugger.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

CodeBlock* TelnetDebugger::findLoadedBlock(const char* fileName)
{
   // Unnamed blocks are skipped before the compare, and the first match in list order wins.
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      if (walk->name && strCompareNoCase(walk->name, fileName) == 0)
         return walk;
   return nullptr;
}

// ---- The breakpoint list ---------------------------------------------------------------------

TelnetDebugger::Breakpoint** TelnetDebugger::findBreakpoint(StringTableEntry fileName, U32 lineNumber)
{
   // Names are compared as pointers, so fileName has to come from StringTable::insert. The result
   // is the link that leads to the breakpoint (the list head or the previous entry's next), which
   // lets freeBreakpoint unlink it without a second walk.
   for (Breakpoint** link = &mBreakpoints; *link; link = &(*link)->next)
      if ((*link)->fileName == fileName && (*link)->lineNumber == lineNumber)
         return link;
   return nullptr;
}

void TelnetDebugger::freeBreakpoint(Breakpoint** link)
{
   Breakpoint* breakpoint = *link;
   *link = breakpoint->next;
   // A breakpoint whose block is not loaded has nothing to clear. clearCodeBlockPointers must have
   // emptied this pointer before the block goes away, or the call would reach a freed block.
   if (breakpoint->code)
      breakpoint->code->clearBreakpoint(breakpoint->lineNumber);
   delete[] breakpoint->testExpression;
   delete breakpoint;
}

bool TelnetDebugger::placeBreakpoint(Breakpoint* breakpoint, U32 askedLine)
{
   U32 line = breakpoint->code->findFirstBreakLine(askedLine);
   if (line == 0 || (line != askedLine && findBreakpoint(breakpoint->fileName, line)))
   {
      sendFormatted("BRKCLR %s %d\r\n", breakpoint->fileName, S32(askedLine));
      return false;
   }
   if (line != askedLine)
      sendFormatted("BRKMOV %s %d %d\r\n", breakpoint->fileName, S32(askedLine), S32(line));
   breakpoint->lineNumber = line;
   breakpoint->code->setBreakpoint(line);
   return true;
}

void TelnetDebugger::addBreakpoint(const char* fileName, U32 lineNumber, bool clear, S32 passCount,
                                   const char* condition)
{
   StringTableEntry file = StringTable::insert(fileName);
   U32 conditionLength = strLength(condition);
   // This copy belongs to the breakpoint that ends up holding it; the paths below either store it
   // or delete it.
   char* expression = new char[conditionLength + 1];
   std::memcpy(expression, condition, conditionLength + 1);

   // Setting a breakpoint again on the same line replaces its condition, pass count and clear flag
   // and restarts its count. The OpBreak in the block stays as it is.
   if (Breakpoint** existing = findBreakpoint(file, lineNumber))
   {
      Breakpoint* breakpoint = *existing;
      delete[] breakpoint->testExpression;
      breakpoint->testExpression = expression;
      breakpoint->passCount = passCount;
      breakpoint->clearOnHit = clear;
      breakpoint->curCount = 0;
      return;
   }

   Breakpoint* breakpoint = new Breakpoint{file, findLoadedBlock(file), lineNumber, passCount, 0, expression,
                                           clear, nullptr};
   // With the file not loaded, the breakpoint is listed unplaced and addAllBreakpoints places it
   // later. It joins the list only after placing, so a refused one was never linked or written
   // into the block and is simply deleted.
   if (breakpoint->code && !placeBreakpoint(breakpoint, lineNumber))
   {
      delete[] expression;
      delete breakpoint;
      return;
   }
   breakpoint->next = mBreakpoints;
   mBreakpoints = breakpoint;
}

void TelnetDebugger::removeBreakpoint(const char* fileName, U32 lineNumber)
{
   // The line must be the one the breakpoint has now, so after a BRKMOV it is the new line. An
   // unknown breakpoint is ignored.
   if (Breakpoint** link = findBreakpoint(StringTable::insert(fileName), lineNumber))
      freeBreakpoint(link);
}

void TelnetDebugger::removeAllBreakpoints()
{
   // freeBreakpoint moves the head on to the next entry, which is what ends this loop.
   while (mBreakpoints)
      freeBreakpoint(&mBreakpoints);
}

void TelnetDebugger::addAllBreakpoints(CodeBlock* code)
{
   if (mState == NotConnected || !code->name)
      return;
   Breakpoint** link = &mBreakpoints;
   while (Breakpoint* breakpoint = *link)
   {
      if (strCompareNoCase(breakpoint->fileName, code->name) != 0)
      {
         link = &breakpoint->next;
         continue;
      }
      breakpoint->code = code;
      // Taken out of the list while it is placed, so that it does not find itself on its line.
      *link = breakpoint->next;
      if (placeBreakpoint(breakpoint, breakpoint->lineNumber))
      {
         breakpoint->next = *link;
         *link = breakpoint;
         link = &breakpoint->next;
      }
      else
      {
         // The link already leads to the following breakpoint, so it must not be advanced here.
         delete[] breakpoint->testExpression;
         delete breakpoint;
      }
   }
   // A file loaded during a step needs its lines armed too, or the step would run straight through
   // it.
   if (mBreakOnNextStatement)
      code->setAllBreaks();
}

void TelnetDebugger::clearCodeBlockPointers(CodeBlock* code)
{
   for (Breakpoint* walk = mBreakpoints; walk; walk = walk->next)
      if (walk->code == code)
         walk->code = nullptr;
}

// ---- Break modes -----------------------------------------------------------------------------

void TelnetDebugger::setBreakOnNextStatement(bool enabled)
{
   if (enabled)
   {
      // Every line of every loaded file stops.
      for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
         walk->setAllBreaks();
      mBreakOnNextStatement = true;
      return;
   }
   // Only the breakpoints stop.
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      walk->clearAllBreaks();
   // clearAllBreaks also wiped the breakpoints' own lines, so they are written again after it.
   for (Breakpoint* walk = mBreakpoints; walk; walk = walk->next)
      if (walk->code)
         walk->code->setBreakpoint(walk->lineNumber);
   mBreakOnNextStatement = false;
}

// ---- Stopping --------------------------------------------------------------------------------

void TelnetDebugger::executionStopped(CodeBlock* code, U32 lineNumber)
{
   // A condition being evaluated does not stop again.
   if (mProgramPaused)
      return;
   // A step stop comes before the breakpoint lookup: a breakpoint on the same line neither has its
   // condition evaluated nor its hit counted.
   if (mBreakOnNextStatement)
   {
      setBreakOnNextStatement(false);
      breakProcess();
      return;
   }
   if (!code || !code->name)
      return;

   Breakpoint** link = nullptr;
   for (Breakpoint** walk = &mBreakpoints; *walk && !link; walk = &(*walk)->next)
      if ((*walk)->lineNumber == lineNumber && strCompareNoCase((*walk)->fileName, code->name) == 0)
         link = walk;
   if (!link)
      return;

   Breakpoint* breakpoint = *link;
   mProgramPaused = true;
   // Reset first, so that a condition that fails to assign a result counts as false instead of
   // reusing the previous one.
   Con::setVariable("$Debug::result", "0");
   Con::evaluatef("$Debug::result = %s;", breakpoint->testExpression);
   bool stop = false;
   if (Con::getBoolVariable("$Debug::result"))
   {
      // Only hits with a true condition count. With a pass count of 3 the first two go on, and the
      // third sets the count back to 0 and stops.
      breakpoint->curCount++;
      // A pass count below 1 stops at every hit.
      if (breakpoint->curCount >= breakpoint->passCount)
      {
         breakpoint->curCount = 0;
         if (breakpoint->clearOnHit)
            freeBreakpoint(link);
         stop = true;
      }
   }
   mProgramPaused = false;
   // The pause starts only after the last use of the breakpoint, because the client may change the
   // list while the program waits.
   if (stop)
      breakProcess();
}

void TelnetDebugger::sendBreak()
{
   Vector<char> line;
   appendFormatted(line, "BREAK");
   for (S32 i = S32(gEvalState.frames().size()) - 1; i >= 0; i--)
   {
      Dictionary* frame = gEvalState.frames()[U32(i)];
      U32 lineNumber = 0;
      U32 instruction = 0;
      if (frame->mCode)
         frame->mCode->findBreakLine(frame->mIp, lineNumber, instruction);
      const char* file = frame->mCode && frame->mCode->name ? frame->mCode->name : "<none>";
      appendFormatted(line, " %s %d ", file, S32(lineNumber));

      Namespace* ns = frame->mScopeNamespace;
      if (ns && ns->mParent && ns->mParent->mPackage && ns->mParent->mPackage[0])
         appendFormatted(line, "%s::", ns->mParent->mPackage);
      if (ns && ns->mName && ns->mName[0])
         appendFormatted(line, "%s::", ns->mName);
      appendFormatted(line, "%s", frame->mScopeName ? frame->mScopeName : "<none>");
   }
   appendFormatted(line, "\r\n");
   sendLine(line);
}

void TelnetDebugger::breakProcess()
{
   sendBreak();
   mProgramPaused = true;
   // The whole program waits here for the client's resume command.
   while (mProgramPaused)
   {
      Platform::sleep(PollInterval);
      // The frame is not stepped while the program waits: what the client has not read yet
      // is sent on here.
      Net::sendWaiting();
      // A resume command handled in here clears mProgramPaused, which ends the loop.
      receive();
      if (mState == NotConnected)
      {
         mProgramPaused = false;
         removeAllBreakpoints();
         // disconnect leaves the step mode and the pop index alone; this resets both, so that the
         // program runs on without stopping. The socket is closed by now, so RUNNING is not sent.
         continueExecution();
         return;
      }
   }
}

// ---- Resuming --------------------------------------------------------------------------------

void TelnetDebugger::continueExecution()
{
   // In Initialize no line is paused: becoming Connected is what lets the waiting
   // setDebugParameters return.
   if (mState == Initialize)
   {
      setState(Connected);
      return;
   }
   setBreakOnNextStatement(false);
   mStackPopBreakIndex = -1;
   mProgramPaused = false;
   send("RUNNING\r\n");
}

void TelnetDebugger::stepIn()
{
   setBreakOnNextStatement(true);
   // Without an index pushStackFrame leaves the step mode on, so a called function stops at its
   // first line.
   mStackPopBreakIndex = -1;
   mProgramPaused = false;
   if (mState == Initialize)
      setState(Connected);
   else
      send("RUNNING\r\n");
}

void TelnetDebugger::stepOver()
{
   if (mState != Connected)
      return;
   setBreakOnNextStatement(true);
   // With 2 frames the index is 2. A push that sees 3 frames turns the step mode off, and the pop
   // that sees 3 (3 - 1 = 2) turns it on again; deeper calls, seeing 4 or more, change nothing.
   mStackPopBreakIndex = S32(gEvalState.frames().size());
   mProgramPaused = false;
   send("RUNNING\r\n");
}

void TelnetDebugger::stepOut()
{
   if (mState != Connected)
      return;
   setBreakOnNextStatement(false);
   S32 frames = S32(gEvalState.frames().size());
   // With 3 frames the index is 2, so the pop that sees 3 frames stops in the caller. A single
   // frame has no caller, and the program just runs on.
   mStackPopBreakIndex = frames == 1 ? -1 : frames - 1;
   mProgramPaused = false;
   send("RUNNING\r\n");
}

void TelnetDebugger::pushStackFrame()
{
   // Stepping over a call: the called function runs freely.
   S32 frames = S32(gEvalState.frames().size());
   // The index is kept for popStackFrame. Breakpoints inside the called function still stop, since
   // leaving the step mode writes them back.
   if (mBreakOnNextStatement && mStackPopBreakIndex >= 0 && mStackPopBreakIndex < frames)
      setBreakOnNextStatement(false);
}

void TelnetDebugger::popStackFrame()
{
   // Back in the frame being stepped over or out of: stop at its next statement.
   S32 frames = S32(gEvalState.frames().size());
   if (mStackPopBreakIndex >= 0 && mStackPopBreakIndex >= frames - 1)
      setBreakOnNextStatement(true);
}
