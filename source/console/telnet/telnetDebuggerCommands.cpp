// The telnet debugger's client commands: each line is matched against the command patterns
// (literal words, whitespace, words, decimal numbers and the rest of the line, as scanf reads
// them, but into buffers that hold any line), then run: console input, breakpoints, the resume
// commands, evaluation, and the file and breakable-line lists.
#include <cstring>

#include "console/compiler/codeBlock.h"
#include "console/consoleDictionary.h"
#include "console/telnet/telnetDebugger.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformString.h"

namespace
{
// The conversions of one pattern, in order: texts for "%s" and "%[^\n]", numbers for "%d".
class CommandScanner
{
public:
   static constexpr U32 MaxTexts = 3;
   static constexpr U32 MaxNumbers = 2;

   // True when every conversion of the pattern matched.
   bool match(const char* line, const char* pattern)
   {
      // One scanner tries pattern after pattern, so the counts restart here. A failed attempt may
      // leave texts and numbers behind, and the next match overwrites them from index 0.
      mTextCount = 0;
      mNumberCount = 0;
      const char* in = line;
      for (const char* p = pattern; *p; p++)
      {
         // Whitespace in a pattern also matches no whitespace at all. "BRKCLRALL\n" therefore gets
         // through the start of "BRKCLR %s %d" with "ALL" as the word, and fails only because no
         // digit follows. That failure is what lets it reach its own comparison in processCommand.
         if (isSpaceChar(U8(*p)))
         {
            in = skipSpace(in);
            continue;
         }
         if (*p != '%')
         {
            if (*in != *p)
               return false;
            in++;
            continue;
         }
         p++;
         if (*p == 's')
         {
            in = skipSpace(in);
            const char* end = in;
            while (*end && !isSpaceChar(U8(*end)))
               end++;
            if (!storeText(in, end))
               return false;
            in = end;
         }
         else if (*p == 'd')
         {
            if (!scanNumber(in))
               return false;
         }
         else if (std::strncmp(p, "[^\n]", 4) == 0)
         {
            // Unlike "%s", this conversion skips no whitespace itself and keeps inner spaces, so
            // an expression such as "a + b" arrives whole. Leading blanks are removed by the space
            // that precedes it in the patterns.
            const char* end = in;
            while (*end && *end != '\n')
               end++;
            if (!storeText(in, end))
               return false;
            in = end;
            // Moves from '[' to ']'; the loop's own step then passes the bracket.
            p += 3;
         }
         else
            return false;
      }
      // Input left after the pattern's end is not looked at, so the line's newline or extra words
      // do not prevent a match.
      return true;
   }

   // Meaningful only after a successful match, for indexes below the pattern's number of texts;
   // the pointer's content lasts until the next match.
   const char* text(U32 index) const { return mTexts[index]; }
   S32 number(U32 index) const { return mNumbers[index]; }

private:
   static const char* skipSpace(const char* in)
   {
      while (*in && isSpaceChar(U8(*in)))
         in++;
      return in;
   }

   bool storeText(const char* begin, const char* end)
   {
      // An empty text fails the whole match, so a bare "CEVAL\n" runs nothing and ends in the
      // invalid command reply.
      if (end == begin || mTextCount == MaxTexts)
         return false;
      U32 length = U32(end - begin);
      if (length > TelnetDebugger::LineBufferSize)
         length = TelnetDebugger::LineBufferSize;
      std::memcpy(mTexts[mTextCount], begin, length);
      mTexts[mTextCount][length] = 0;
      mTextCount++;
      return true;
   }

   // A decimal number with an optional sign, held to the range of S32.
   bool scanNumber(const char*& in)
   {
      const char* c = skipSpace(in);
      bool negative = *c == '-';
      if (*c == '-' || *c == '+')
         c++;
      if (!isDigitChar(U8(*c)) || mNumberCount == MaxNumbers)
         return false;
      S64 value = 0;
      // Every digit is consumed, but accumulation stops once the value exceeds 2147483648, which
      // keeps the S64 from overflowing. For 99999999999 the value stops at 9999999999 and is then
      // held to 2147483647. The extra 1 in the limit lets -2147483648 through exactly.
      for (; isDigitChar(U8(*c)); c++)
         if (value <= S64(S32_MAX) + 1)
            value = value * 10 + (*c - '0');
      value = negative ? -value : value;
      if (value > S32_MAX)
         value = S32_MAX;
      if (value < S32_MIN)
         value = S32_MIN;
      mNumbers[mNumberCount++] = S32(value);
      in = c;
      return true;
   }

   char mTexts[MaxTexts][TelnetDebugger::LineBufferSize + 1];
   S32 mNumbers[MaxNumbers] = {};
   U32 mTextCount = 0;
   U32 mNumberCount = 0;
};

} // namespace

void TelnetDebugger::processCommand(const char* line)
{
   // The scanned patterns accept a line with or without its newline, while the strCompare commands
   // need exactly the word and one "\n".
   CommandScanner scan;
   if (scan.match(line, "CEVAL %[^\n]"))
      postConsoleInput(scan.text(0));
   else if (scan.match(line, "BRKVARSET %s %d %[^\n]"))
      send("addVariableBreakpoint\r\n");
   else if (scan.match(line, "BRKVARCLR %s"))
      send("removeVariableBreakpoint\r\n");
   else if (scan.match(line, "BRKSET %s %d %s %d %[^\n]"))
      addBreakpoint(scan.text(0), U32(scan.number(0)), strToBool(scan.text(1)), scan.number(1), scan.text(2));
   else if (scan.match(line, "BRKCLR %s %d"))
      removeBreakpoint(scan.text(0), U32(scan.number(0)));
   else if (!strCompare(line, "BRKCLRALL\n"))
      removeAllBreakpoints();
   else if (!strCompare(line, "BRKNEXT\n"))
   {
      // A request made before login is complete or while the program is already paused is dropped
      // without a reply.
      if (mState == Connected && !mProgramPaused)
         setBreakOnNextStatement(true);
   }
   else if (!strCompare(line, "CONTINUE\n"))
      continueExecution();
   else if (!strCompare(line, "STEPIN\n"))
      stepIn();
   else if (!strCompare(line, "STEPOVER\n"))
      stepOver();
   else if (!strCompare(line, "STEPOUT\n"))
      stepOut();
   else if (scan.match(line, "EVAL %s %d %[^\n]"))
      evaluateExpression(scan.text(0), scan.number(0), scan.text(1));
   else if (!strCompare(line, "FILELIST\n"))
      dumpFileList();
   else if (scan.match(line, "BREAKLIST %s"))
      dumpBreakableList(scan.text(0));
   else
      sendFormatted("DBGERR Invalid command(%.*s)!\r\n", S32(strLength(line)) - 1, line);
}

void TelnetDebugger::postConsoleInput(const char* text)
{
   ConsoleEvent event;
   U32 length = strLength(text);
   // Longer input is cut, so the copy and its ending zero stay within the limit plus one byte.
   if (length > MaxConsoleInputLength)
      length = MaxConsoleInputLength;
   std::memcpy(event.data, text, length);
   event.data[length] = 0;
   // The size covers only the header, the characters used and the zero, not the whole data array.
   event.header.size = U16(ConsoleEvent::HeaderSize + length + 1);
   if (Game)
      Game->post(event);
}

void TelnetDebugger::evaluateExpression(const char* tag, S32 frame, const char* expression)
{
   S32 frames = S32(gEvalState.frames().size());
   // With three frames, 7 becomes 2 and -4 becomes 0; with none, any number ends as -1.
   if (frame >= frames)
      frame = frames - 1;
   // Frame 0 is the innermost frame; with no frame at all the expression runs in the global
   // scope rather than in a frame that does not exist.
   if (frame < 0)
      frame = frames ? 0 : -1;

   // Wrapping the expression in a return statement makes its value the result of compileExec.
   Vector<char> script;
   appendFormatted(script, "return %s;", expression);
   script.push_back(0);
   CodeBlock* block = new CodeBlock;
   const char* result = block->compileExec(nullptr, script.address(), false, frame);
   // A null or empty result is sent as two quote characters, so the reply still has a value after
   // the tag.
   sendFormatted("EVALOUT %s %s\r\n", tag, result && result[0] ? result : "\"\"");
}

void TelnetDebugger::dumpFileList()
{
   Vector<char> line;
   appendFormatted(line, "FILELISTOUT ");
   bool first = true;
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
   {
      if (!walk->name)
         continue;
      // The separator goes before each name but the first, leaving no trailing space.
      appendFormatted(line, first ? "%s" : " %s", walk->name);
      first = false;
   }
   appendFormatted(line, "\r\n");
   sendLine(line);
}

void TelnetDebugger::dumpBreakableList(const char* fileName)
{
   CodeBlock* code = findLoadedBlock(fileName);
   if (!code)
   {
      send("DBGERR No such file!\r\n");
      return;
   }
   Vector<char> line;
   // The list is flat, two entries per pair: six entries are announced as 3 and followed by six
   // numbers.
   U32 pairs = code->breakListSize / 2;
   appendFormatted(line, "BREAKLISTOUT %s %d", fileName, S32(pairs));
   for (U32 i = 0; i < pairs; i++)
      appendFormatted(line, " %d %d", code->breakList[i * 2], code->breakList[i * 2 + 1]);
   appendFormatted(line, "\r\n");
   sendLine(line);
}
