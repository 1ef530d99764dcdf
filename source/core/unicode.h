// Conversions between UTF-8 (the engine's text) and UTF-16 (the Win32 boundary and editable
// text), limited to the code points 0x0000-0xFFFF, the small UTF-16 string routines, and the
// names of the font character sets.
#pragma once

#include "platform/types.h"

// Stands for every malformed sequence, surrogate code point and value above 0xFFFF.
constexpr UTF32 kReplacementChar = 0xFFFD;

// Decodes one character; unitsWalked (may be null) receives the bytes it used.
UTF32 oneUTF8toUTF32(const UTF8* codepoint, U32* unitsWalked = nullptr);
// Decodes one character; unitsWalked (may be null) receives the units it used.
UTF32 oneUTF16toUTF32(const UTF16* codepoint, U32* unitsWalked = nullptr);
// Encodes one character into threeByteBuffer (at least 3 bytes); returns the bytes written.
U32 oneUTF32toUTF8(UTF32 codepoint, UTF8* threeByteBuffer);

// Convert into a destination of len units (bytes): the text is cut at a character boundary
// and always terminated; a destination of size 0 receives nothing. Return the units (bytes)
// written, without the terminator.
U32 convertUTF8toUTF16(const UTF8* text, UTF16* outBuffer, U32 len);
U32 convertUTF16toUTF8(const UTF16* text, UTF8* outBuffer, U32 len);

// New, exactly sized conversions from new[]; the caller frees them with delete[]. A null
// text converts as the empty one.
UTF16* convertUTF8toUTF16_create(const UTF8* text);
UTF8* convertUTF16toUTF8_create(const UTF16* text);

// Units before the terminating 0.
U32 utf16Length(const UTF16* text);
// The first position holding c, or null (also for a null text).
const UTF16* utf16FindChar(const UTF16* text, UTF16 c);
// The last position holding c (a 0 finds the terminator), or null (also for a null text).
const UTF16* utf16FindLastChar(const UTF16* text, UTF16 c);
// The position n characters further on, stopping at the terminator.
const UTF8* utf8SkipChars(const UTF8* text, U32 n);

// The name of a font character-set id ("ansi", "symbol", ...). An unknown id is a fatal
// error; when the program goes on it gives the empty string.
const char* getCharSetName(U32 charSet);
