// Token kinds of the script language and the value the scanner hands over with each token.
// A single-character token's kind is the character itself; every other kind lies above 255.
#pragma once

#include "platform/types.h"

enum Token : S32
{
   TokEnd = 0, // end of input (or of scanning, after an unterminated block comment)

   TokIllegal = 256, // a byte or word no rule takes, or a string with a malformed escape
   TokName, // identifier: interned name
   TokVariable, // "$name" or "%name": interned name, sigil included
   TokString, // double-quoted text, unescaped, in compiler memory
   TokTagged, // single-quoted text, unescaped, in compiler memory
   TokInteger,
   TokFloat,
   TokDocBlock, // text of consecutive "///" lines, in compiler memory
   TokTag, // known to the grammar, never produced by the scanner
   TokConcat, // "@" "NL" "TAB" "SPC": the value is the joining character (0, 10, 9, 32)

   // Keywords; each carries the line it stands on.
   RwBreak,
   RwCase,
   RwContinue,
   RwDatablock,
   RwDefault,
   RwDo,
   RwElse,
   RwFor,
   RwFunction,
   RwIf,
   RwNamespace,
   RwNew,
   RwNewMsg,
   RwOr,
   RwPackage,
   RwReturn,
   RwSwitch,
   RwSwitchStr, // "switch$"
   RwWhile,

   // Operators of more than one character.
   OpEq, // ==
   OpNotEq, // !=
   OpGreaterEq, // >=
   OpLessEq, // <=
   OpAnd, // &&
   OpOr, // ||
   OpColonColon, // ::
   OpMinusMinus, // --
   OpPlusPlus, // ++
   OpStrEq, // $=
   OpStrNotEq, // !$=
   OpShl, // <<
   OpShr, // >>
   OpPlusAsn, // +=
   OpMinusAsn, // -=
   OpMulAsn, // *=
   OpDivAsn, // /=
   OpModAsn, // %=
   OpAndAsn, // &=
   OpXorAsn, // ^=
   OpOrAsn, // |=
   OpShlAsn, // <<=
   OpShrAsn, // >>=
   OpIntName, // ->
   OpIntNameR, // -->
};

// The value of the token just scanned; which member holds it depends on the kind.
union TokenValue
{
   S32 i;           // integer constant, keyword line, single character, joining character
   F64 f;           // float constant
   const char* str; // name, variable, string, tagged string, doc block
};
