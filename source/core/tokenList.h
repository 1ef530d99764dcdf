// TokenList: picking, replacing and removing the separator-delimited tokens of a text, for
// the script word, field and record functions. A token ends at any one of the separator
// characters; two separators in a row enclose an empty token.
#pragma once

#include "platform/types.h"

namespace TokenList
{
// Every result that is not empty lives in one shared buffer that stays valid until the next
// TokenList call (a result may be passed back in as the text). The buffer grows as needed,
// so results of any length are whole.

// The token at index; "" when the text has fewer tokens or the token is empty.
const char* getToken(const char* text, U32 index, const char* separators);
// Tokens first..last with the separators between them; "" when first > last or the text has
// fewer than first + 1 tokens; everything from first on when the text ends before last.
const char* getTokens(const char* text, U32 first, U32 last, const char* separators);
// The number of separators in the text, plus one when its last character is not one; 0 for "".
U32 getTokenCount(const char* text, const char* separators);
// The text with the token at index replaced by token; a text with fewer tokens is first
// extended with copies of the first separator until the index exists.
const char* setToken(const char* text, U32 index, const char* token, const char* separators);
// The text without the token at index and one separator (the one after it, or for the last
// token the one before it); the text itself when the index does not exist.
const char* removeToken(const char* text, U32 index, const char* separators);
} // namespace TokenList
