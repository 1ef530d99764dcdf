// The keyboard layout table. Until input start-up reads the system's layout it holds the US
// layout, so key names and typed characters agree with the most common keyboard.
#include "platform/keyboardLayout.h"

#include <initializer_list>

namespace
{
struct LayoutEntry
{
   U16 shifted;
   U16 plain;
   U16 altGr;
};

// Key codes of the keys the US layout gives characters to.
constexpr U16 EscapeCode = 9;
constexpr U16 SpaceCode = 10;
constexpr U16 FirstDigitCode = 23;
constexpr U16 FirstLetterCode = 33;
constexpr U16 FirstPunctuationCode = 59; // "tilde" to "slash", in code order
constexpr U16 NumpadMultiplyCode = 80;
constexpr U16 NumpadAddCode = 81;
constexpr U16 NumpadSubtractCode = 83;
constexpr U16 LessThanCode = 128;

constexpr char DigitShifted[] = ")!@#$%^&*(";
constexpr char PunctuationPlain[] = "`-=[]\\;',./";
constexpr char PunctuationShifted[] = "~_+{}|:\"<>?";

struct LayoutTable
{
   LayoutEntry entries[Input::LastLayoutKeyCode + 1] = {};

   constexpr LayoutTable()
   {
      entries[EscapeCode] = {0x1B, 0x1B, 0};
      entries[SpaceCode] = {' ', ' ', 0};
      for (U16 i = 0; i < 10; i++)
         entries[FirstDigitCode + i] = {U16(DigitShifted[i]), U16('0' + i), 0};
      for (U16 i = 0; i < 26; i++)
         entries[FirstLetterCode + i] = {U16('A' + i), U16('a' + i), 0};
      for (U16 i = 0; i < 11; i++)
         entries[FirstPunctuationCode + i] = {U16(PunctuationShifted[i]), U16(PunctuationPlain[i]), 0};
      entries[NumpadMultiplyCode] = {'*', '*', 0};
      entries[NumpadAddCode] = {'+', '+', 0};
      entries[NumpadSubtractCode] = {'-', '-', 0};
      entries[LessThanCode] = {'|', '\\', 0};
   }
};

constexpr LayoutTable gLayout;

U16 columnOf(const LayoutEntry& entry, U32 column)
{
   switch (column)
   {
   case Input::PlainColumn:
      return entry.plain;
   case Input::ShiftedColumn:
      return entry.shifted;
   case Input::AltGrColumn:
      return entry.altGr;
   default:
      return 0;
   }
}
} // namespace

U16 Input::getAscii(U16 keyCode, U32 column)
{
   return keyCode > LastLayoutKeyCode ? 0 : columnOf(gLayout.entries[keyCode], column);
}

U16 Input::getKeyCode(U16 c)
{
   constexpr U16 FirstSearchedCode = 9;
   for (U32 column : {PlainColumn, ShiftedColumn, AltGrColumn})
      for (U16 code = FirstSearchedCode; code <= LastLayoutKeyCode; code++)
         if (c != 0 && columnOf(gLayout.entries[code], column) == c)
            return code;
   return 0;
}
