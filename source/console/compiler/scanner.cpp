// The script scanner (see scanner.h). Tokens are matched by hand, longest match first, over
// the text in place; nothing is copied but the values of string tokens and doc blocks.
#include "console/compiler/scanner.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "console/compiler/compileSession.h"
#include "console/compiler/compilerArena.h"
#include "console/console.h"
#include "console/escapes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

namespace
{
// ---- Character classes -----------------------------------------------------------------------

enum CharClass : U8
{
   Blank = 1,     // space, tab, vertical tab, form feed
   NameStart = 2, // ASCII letter or '_'
   NameChar = 4,  // name start or digit
   Digit = 8,
   HexDigit = 16,
};

constexpr struct CharClassTable
{
   U8 bits[256];
   constexpr CharClassTable() : bits()
   {
      bits[U8(' ')] = bits[U8('\t')] = bits[U8('\v')] = bits[U8('\f')] = Blank;
      for (U32 c = 'a'; c <= 'z'; c++)
         bits[c] = bits[c - 'a' + 'A'] = NameStart | NameChar;
      bits[U8('_')] = NameStart | NameChar;
      for (U32 c = '0'; c <= '9'; c++)
         bits[c] = NameChar | Digit | HexDigit;
      for (U32 c = 'a'; c <= 'f'; c++)
         bits[c] |= HexDigit, bits[c - 'a' + 'A'] |= HexDigit;
   }
} kClass;

inline bool is(char c, U8 cls)
{
   return (kClass.bits[U8(c)] & cls) != 0;
}

// ---- Keywords --------------------------------------------------------------------------------

struct Keyword
{
   const char* text;
   U32 length;
   S32 token;
};

// The reserved words, and the words that scan as other kinds ("true", "false", "NL", "TAB",
// "SPC"); matched only over a whole name, so longer names stay identifiers.
constexpr Keyword kKeywords[] = {
   {"break", 5, RwBreak},       {"case", 4, RwCase},         {"continue", 8, RwContinue},
   {"datablock", 9, RwDatablock}, {"default", 7, RwDefault}, {"do", 2, RwDo},
   {"else", 4, RwElse},         {"for", 3, RwFor},           {"function", 8, RwFunction},
   {"if", 2, RwIf},             {"namespace", 9, RwNamespace}, {"new", 3, RwNew},
   {"newmsg", 6, RwNewMsg},     {"or", 2, RwOr},             {"package", 7, RwPackage},
   {"return", 6, RwReturn},     {"switch", 6, RwSwitch},     {"while", 5, RwWhile},
   {"true", 4, TokInteger},     {"false", 5, TokInteger},    {"NL", 2, TokConcat},
   {"TAB", 3, TokConcat},       {"SPC", 3, TokConcat},
};

// ---- Scanner state ---------------------------------------------------------------------------

constexpr U32 MessageSize = 1024;
// Longest excerpt shown by an error report, both sides of the error point together.
constexpr U32 ExcerptLength = 1015;

// Counter behind $ScriptErrorHash: it numbers the syntax errors of every compilation, so it
// belongs to the program, not to one session, and is never reset while the program runs.
S32 gErrorHash = 1000;

Scanner::State& scanState()
{
   return CompileSession::current().scan;
}

// ---- Token matchers --------------------------------------------------------------------------

// Length of the continuation of a variable name at p: name characters, and runs of ':' each
// followed by a name character.
U32 variableTail(const char* p)
{
   const char* q = p;
   for (;;)
   {
      if (is(*q, NameChar))
         q++;
      else if (*q == ':')
      {
         const char* r = q;
         while (*r == ':')
            r++;
         if (!is(*r, NameChar))
            break;
         q = r + 1;
      }
      else
         break;
   }
   return U32(q - p);
}

// A "///" line of a doc block starting at p: the length of its text after the slashes and of
// the run of line ends after it, or false when p starts no such line (a line without a line
// end at the end of the text is no doc line).
bool docLine(const char* p, U32& textLength, U32& lineEndLength)
{
   if (p[0] != '/' || p[1] != '/' || p[2] != '/' || p[3] == '/')
      return false;
   const char* q = p + 3;
   while (*q && *q != '\r' && *q != '\n')
      q++;
   if (!*q)
      return false;
   const char* e = q;
   while (*e == '\r' || *e == '\n')
      e++;
   textLength = U32(q - p - 3);
   lineEndLength = U32(e - q);
   return true;
}

// Scans the doc block at the scan position, when there is one.
bool scanDocBlock(TokenValue& value)
{
   Scanner::State& scan = scanState();
   const char* start = scan.text + scan.pos;
   const char* end = start;
   U32 textLength, lineEndLength;
   while (docLine(end, textLength, lineEndLength))
      end += 3 + textLength + lineEndLength;
   if (end == start)
      return false;

   // The value: the block without any "///" and without carriage returns.
   char* out = static_cast<char*>(Compiler::arenaAlloc(U32(end - start) + 1));
   value.str = out;
   for (const char* p = start; p < end;)
   {
      if (p + 3 <= end && p[0] == '/' && p[1] == '/' && p[2] == '/')
         p += 3;
      else
      {
         if (*p == '\n')
            scan.line++;
         if (*p != '\r')
            *out++ = *p;
         p++;
      }
   }
   *out = 0;
   scan.pos = U32(end - scan.text);
   return true;
}

// Skips the block comment whose "/*" is at the scan position. False when the text ends
// inside it, which is reported as a syntax error.
bool skipBlockComment()
{
   Scanner::State& scan = scanState();
   const char* p = scan.text + scan.pos + 2;
   for (;; p++)
   {
      if (!*p)
      {
         scan.pos = U32(p - scan.text);
         Scanner::reportError("unexpected end of file found in comment");
         return false;
      }
      if (*p == '\n')
         scan.line++;
      else if (p[0] == '*' && p[1] == '/')
      {
         scan.pos = U32(p + 2 - scan.text);
         return true;
      }
   }
}

// Scans a string or tagged string whose opening quote is at the scan position. A quote with
// no closing quote on its line is an illegal token of one byte. A malformed escape is an
// illegal token too, so that the parser always reports it, even where the text could end.
S32 scanString(TokenValue& value)
{
   Scanner::State& scan = scanState();
   const char* open = scan.text + scan.pos;
   char quote = *open;
   const char* p = open + 1;
   while (*p != quote)
   {
      if (*p == '\\' && p[1] && p[1] != '\n')
         p += 2;
      else if (!*p || *p == '\\' || *p == '\n' || *p == '\r')
      {
         scan.pos++;
         return TokIllegal;
      }
      else
         p++;
   }
   scan.pos = U32(p + 1 - scan.text);
   char* content = Compiler::arenaCopy(open + 1, U32(p - open - 1));
   if (!collapseEscape(content))
      return TokIllegal;
   value.str = content;
   return quote == '"' ? TokString : TokTagged;
}

// Scans a number starting with a digit: hexadecimal, decimal or float. Hexadecimal integers
// beyond 32 bits keep their low 32 bits; a decimal integer beyond the signed 32-bit range is a
// float constant of its exact value (as exact as a double holds it), so 2147483648 never reads
// as -2147483648.
S32 scanNumber(TokenValue& value)
{
   Scanner::State& scan = scanState();
   const char* start = scan.text + scan.pos;
   const char* p = start;
   if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && is(p[2], HexDigit))
   {
      U32 v = 0;
      for (p += 2; is(*p, HexDigit); p++)
         v = v * 16 + U32(*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
      value.i = S32(v);
      scan.pos = U32(p - scan.text);
      return TokInteger;
   }

   // Only whether the digits stay within the signed 32-bit range matters, so the value stops
   // growing once it is past that range.
   U64 v = 0;
   for (; is(*p, Digit); p++)
      if (v <= U64(S32_MAX))
         v = v * 10 + U64(*p - '0');
   bool isFloat = v > U64(S32_MAX);
   if (p[0] == '.' && is(p[1], Digit))
   {
      isFloat = true;
      for (p++; is(*p, Digit); p++)
         ;
   }
   if (*p == 'e' || *p == 'E')
   {
      const char* e = p + 1;
      if (*e == '+' || *e == '-')
         e++;
      if (is(*e, Digit))
      {
         isFloat = true;
         for (p = e; is(*p, Digit); p++)
            ;
      }
   }
   scan.pos = U32(p - scan.text);
   if (!isFloat)
   {
      value.i = S32(v);
      return TokInteger;
   }
   F64 f = 0;
   auto result = std::from_chars(start, p, f);
   if (result.ec == std::errc::result_out_of_range)
   {
      // Too large gives infinity, too small gives 0, as the standard conversion does.
      const char* exponent = start;
      while (exponent < p && *exponent != 'e' && *exponent != 'E')
         exponent++;
      f = exponent < p && exponent[1] == '-' ? 0.0 : HUGE_VAL;
   }
   value.f = f;
   return TokFloat;
}

// Scans a name: a keyword, a constant, a concatenation word or an identifier.
S32 scanName(TokenValue& value)
{
   Scanner::State& scan = scanState();
   const char* start = scan.text + scan.pos;
   const char* p = start + 1;
   while (is(*p, NameChar))
      p++;
   U32 length = U32(p - start);
   scan.pos += length;

   // "switch$" is one keyword; longer names are identifiers.
   if (length == 6 && *p == '$' && std::memcmp(start, "switch", 6) == 0)
   {
      scan.pos++;
      value.i = scan.line;
      return RwSwitchStr;
   }
   for (const Keyword& keyword : kKeywords)
   {
      if (keyword.length != length || std::memcmp(keyword.text, start, length) != 0)
         continue;
      switch (keyword.token)
      {
      case TokInteger:
         value.i = start[0] == 't' ? 1 : 0;
         break;
      case TokConcat:
         value.i = start[0] == 'N' ? '\n' : start[0] == 'T' ? '\t' : ' ';
         break;
      default:
         value.i = scan.line;
         break;
      }
      return keyword.token;
   }
   value.str = StringTable::insertn(start, S32(length));
   return TokName;
}

// Scans what starts with '$' or '%': a variable, the operators "$=" and "%=", the modulo
// operator, or an illegal token ('$' alone, or a sigil with digits before the name).
S32 scanSigil(TokenValue& value)
{
   Scanner::State& scan = scanState();
   const char* start = scan.text + scan.pos;
   char sigil = start[0];
   if (start[1] == '=')
   {
      scan.pos += 2;
      value.i = sigil == '$' ? OpStrEq : OpModAsn;
      return S32(value.i);
   }
   if (is(start[1], NameStart))
   {
      U32 length = 2 + variableTail(start + 2);
      scan.pos += length;
      value.str = StringTable::insertn(start, S32(length));
      return TokVariable;
   }
   const char* p = start + 1;
   while (is(*p, Digit))
      p++;
   if (p > start + 1 && is(*p, NameStart))
   {
      scan.pos = U32(p + 1 + variableTail(p + 1) - scan.text);
      return TokIllegal;
   }
   scan.pos++;
   if (sigil == '$')
      return TokIllegal;
   value.i = '%';
   return '%';
}

// An operator of the form c, cc or c= (such as '+', "++" and "+="), with the kinds of the
// doubled and the assigning forms (0 when the form does not exist).
S32 scanOperator(TokenValue& value, S32 doubled, S32 assigning)
{
   Scanner::State& scan = scanState();
   const char* p = scan.text + scan.pos;
   S32 token = p[0];
   U32 length = 1;
   if (doubled && p[1] == p[0])
      token = doubled, length = 2;
   else if (assigning && p[1] == '=')
      token = assigning, length = 2;
   scan.pos += length;
   value.i = token;
   return token;
}

// Sets the value of a token that carries its own kind or character and returns the kind.
S32 simple(TokenValue& value, S32 token, U32 length)
{
   Scanner::State& scan = scanState();
   scan.pos += length;
   value.i = token;
   return token;
}

// ---- Error report ----------------------------------------------------------------------------

// Writes the excerpt around the token scanned last, where the error was found: up to 256
// characters back (more while no line break is met), "##", the token's first character, "##",
// and the characters after it.
void buildExcerpt(char* excerpt)
{
   Scanner::State& scan = scanState();
   const char* text = scan.text;
   U32 at = scan.tokenStart;

   // The text's first character is never shown.
   U32 back = 0;
   while (back + 1 < at && back < ExcerptLength)
   {
      char c = text[at - 1 - back];
      if (back >= 256 && (c == '\r' || c == '\n'))
         break;
      back++;
   }
   U32 forward = 0;
   while (back + forward < ExcerptLength && forward < 512 && text[at + forward])
   {
      char c = text[at + forward];
      if (forward > 256 && (c == '\r' || c == '\n'))
         break;
      forward++;
   }

   char* out = excerpt;
   auto put = [&out, text](U32 from, U32 to) {
      for (U32 i = from; i < to; i++)
         *out++ = text[i] == '\r' && text[i + 1] != '\n' ? '\n' : text[i];
   };
   put(at - back, at);
   *out++ = '#', *out++ = '#';
   if (forward)
      put(at, at + 1);
   *out++ = '#', *out++ = '#';
   if (forward > 1)
      put(at + 1, at + forward);
   *out = 0;
}
} // namespace

void Scanner::setScanBuffer(const char* text, const char* fileName)
{
   // Editors may start a UTF-8 file with a byte-order mark; it is no part of the script.
   static const char ByteOrderMark[] = "\xEF\xBB\xBF";
   text = text ? text : "";
   if (std::strncmp(text, ByteOrderMark, sizeof(ByteOrderMark) - 1) == 0)
      text += sizeof(ByteOrderMark) - 1;
   Scanner::State& scan = scanState();
   scan.text = text;
   scan.fileName = fileName;
   scan.pos = 0;
   scan.keptFrom = 0;
   scan.line = 1;
   scan.tokenStart = 0;
}

void Scanner::restart()
{
}

const char* Scanner::getCurrentFile()
{
   return scanState().fileName;
}

S32 Scanner::getCurrentLine()
{
   return scanState().line;
}

bool Scanner::hadSyntaxError()
{
   return scanState().syntaxError;
}

void Scanner::clearSyntaxError()
{
   scanState().syntaxError = false;
}

S32 Scanner::nextToken(TokenValue& value)
{
   Scanner::State& scan = scanState();
   for (;;)
   {
      const char* p = scan.text + scan.pos;
      scan.tokenStart = scan.pos;
      switch (*p)
      {
      case 0:
         return TokEnd;
      case ' ':
      case '\t':
      case '\v':
      case '\f':
         while (is(*++p, Blank))
            ;
         scan.pos = U32(p - scan.text);
         continue;
      case '\r':
         scan.pos++;
         continue;
      case '\n':
         scan.pos++;
         scan.line++;
         continue;
      case '/':
         if (p[1] == '/')
         {
            if (scanDocBlock(value))
               return TokDocBlock;
            while (*p && *p != '\n' && *p != '\r')
               p++;
            scan.pos = U32(p - scan.text);
            continue;
         }
         if (p[1] == '*')
         {
            if (!skipBlockComment())
               return TokEnd;
            continue;
         }
         return scanOperator(value, 0, OpDivAsn);
      case '"':
      case '\'':
         return scanString(value);
      case '$':
      case '%':
         return scanSigil(value);
      case '=':
         return scanOperator(value, OpEq, 0);
      case '!':
         if (p[1] == '$' && p[2] == '=')
            return simple(value, OpStrNotEq, 3);
         return scanOperator(value, 0, OpNotEq);
      case '<':
         if (p[1] == '<' && p[2] == '=')
            return simple(value, OpShlAsn, 3);
         if (p[1] == '=')
            return simple(value, OpLessEq, 2);
         return scanOperator(value, OpShl, 0);
      case '>':
         if (p[1] == '>' && p[2] == '=')
            return simple(value, OpShrAsn, 3);
         if (p[1] == '=')
            return simple(value, OpGreaterEq, 2);
         return scanOperator(value, OpShr, 0);
      case '&':
         return scanOperator(value, OpAnd, OpAndAsn);
      case '|':
         return scanOperator(value, OpOr, OpOrAsn);
      case '^':
         return scanOperator(value, 0, OpXorAsn);
      case '*':
         return scanOperator(value, 0, OpMulAsn);
      case '+':
         return scanOperator(value, OpPlusPlus, OpPlusAsn);
      case '-':
         if (p[1] == '-' && p[2] == '>')
            return simple(value, OpIntNameR, 3);
         if (p[1] == '>')
            return simple(value, OpIntName, 2);
         return scanOperator(value, OpMinusMinus, OpMinusAsn);
      case ':':
         return scanOperator(value, OpColonColon, 0);
      case '@':
         scan.pos++;
         value.i = 0;
         return TokConcat;
      case '?':
      case '[':
      case ']':
      case '(':
      case ')':
      case '.':
      case ';':
      case '{':
      case '}':
      case ',':
      case '~':
         return simple(value, *p, 1);
      default:
         if (is(*p, Digit))
            return scanNumber(value);
         if (is(*p, NameStart))
            return scanName(value);
         scan.pos++;
         return TokIllegal;
      }
   }
}

void Scanner::reportError(const char* format, ...)
{
   Scanner::State& scan = scanState();
   scan.syntaxError = true;

   char message[MessageSize];
   va_list args;
   va_start(args, format);
   strFormatV(message, sizeof(message), format, args);
   va_end(args);

   const char* file = scan.fileName;
   if (!file)
   {
      Con::errorf(ConsoleLogEntry::Script, "%s", message);
      return;
   }
   S32 line = scan.line;
   Con::errorf(ConsoleLogEntry::Script, "%s Line: %d - %s", file, line, message);

   char excerpt[ExcerptLength + 5];
   buildExcerpt(excerpt);
   Con::warnf(ConsoleLogEntry::Script, ">>> Advanced script error report.  Line %d.", line);
   Con::warnf(ConsoleLogEntry::Script, ">>> Some error context, with ## on sides of error halt:");
   Con::errorf(ConsoleLogEntry::Script, "%s", excerpt);
   Con::warnf(ConsoleLogEntry::Script, ">>> Error report complete.\n");

   char errors[MessageSize];
   const char* previous = Con::getVariable("$ScriptError");
   if (previous && *previous)
      strFormat(errors, sizeof(errors), "%s\n%s Line: %d - Syntax error.", previous, file, line);
   else
      strFormat(errors, sizeof(errors), "%s Line: %d - Syntax error.", file, line);
   Con::setVariable("$ScriptError", errors);
   Con::setIntVariable("$ScriptErrorHash", gErrorHash++);
}
