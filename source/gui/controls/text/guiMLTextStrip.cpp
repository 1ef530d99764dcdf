// StripMLControlChars: the text of a marked-up string without its control characters and
// without the well-formed tags that only style or place text ("br>" and malformed tags stay).
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "gui/controls/text/guiMLMarkup.h"
#include "gui/controls/text/guiMLTextCtrl.h"
#include "gui/controls/text/guiTextCut.h"

namespace
{
enum class TagShape
{
   Bare,        // the keyword is the whole tag
   OneArgument, // an argument ending in '>'
   SixDigitColor,
   Font, // a face ending in ':' and a size of 1 to 64 ending in '>'
};

struct StrippedTag
{
   const char* keyword;
   TagShape shape;
};

// Longer keywords come before the shorter ones they begin with.
const StrippedTag StrippedTags[] = {
   {"font:", TagShape::Font},          {"tag:", TagShape::OneArgument},      {"color:", TagShape::SixDigitColor},
   {"bitmap:", TagShape::OneArgument}, {"spush>", TagShape::Bare},           {"spop>", TagShape::Bare},
   {"sbreak>", TagShape::Bare},        {"just:left>", TagShape::Bare},       {"just:right>", TagShape::Bare},
   {"just:center>", TagShape::Bare},   {"a:", TagShape::OneArgument},        {"/a>", TagShape::Bare},
   {"lmargin%:", TagShape::OneArgument}, {"lmargin:", TagShape::OneArgument}, {"rmargin%:", TagShape::OneArgument},
   {"rmargin:", TagShape::OneArgument}, {"clip:", TagShape::OneArgument},    {"/clip>", TagShape::Bare},
   {"div:", TagShape::OneArgument},    {"tab:", TagShape::OneArgument},
};

// The index after a well-formed stripped tag whose '<' is at position, or 0 when there is none.
U32 strippedTagEnd(const char* text, U32 length, U32 position)
{
   using namespace MLMarkup;
   for (const StrippedTag& tag : StrippedTags)
   {
      U32 at = position + 1;
      if (!matchKeyword(text, length, at, tag.keyword))
         continue;
      at += U32(strlen(tag.keyword));
      Span span;
      ColorI color;
      switch (tag.shape)
      {
      case TagShape::Bare:
         return at;
      case TagShape::OneArgument:
         if (scanArgument(text, length, at, '>', span))
            return at;
         break;
      case TagShape::SixDigitColor:
         if (scanArgument(text, length, at, '>', span) && span.length == 6 && readColor(text, span, color))
            return at;
         break;
      case TagShape::Font:
      {
         Span face;
         if (scanArgument(text, length, at, ':', face) && scanArgument(text, length, at, '>', span))
         {
            const S32 size = readNumber(text, span);
            if (size >= 1 && size <= GuiMLTextCtrl::MaxFontSize)
               return at;
         }
         break;
      }
      }
   }
   return 0;
}
} // namespace

const char* stripMLControlChars(const char* text, char* buffer, U32 size)
{
   const U32 length = U32(strlen(text));
   std::string stripped;
   for (U32 i = 0; i < length && stripped.size() < size;)
   {
      const U8 c = U8(text[i]);
      if (c == '<')
         if (const U32 end = strippedTagEnd(text, length, i))
         {
            i = end;
            continue;
         }
      if (c >= ' ' || c >= 0x80)
         stripped += char(c);
      i++;
   }
   copyTextCut(buffer, size, stripped.c_str(), size - 1);
   return buffer;
}

ConsoleFunction(StripMLControlChars, const char*, 2, 2, "(string sourceString) The text without its mark-up.")
{
   constexpr U32 ReturnBytes = 64;
   return stripMLControlChars(argv[1], Con::getReturnBuffer(ReturnBytes), ReturnBytes);
}
