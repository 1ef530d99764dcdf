// The encodings XML documents are read and saved in: a document's encoding found as TinyXML
// finds it (a UTF-8 byte-order mark, else the encoding its declaration names, else UTF-8), and
// the conversions between that encoding and UTF-8, the engine's text, through iconv.
#pragma once

#include <iconv.h>
#include <string>
#include <unordered_map>

#include "platform/types.h"

namespace XmlEncoding
{
// The encoding of a document as it was read, and so as it is saved.
struct Encoding
{
   std::string name;           // the declaration's encoding name; empty for UTF-8
   bool byteOrderMark = false; // the text began with UTF-8's byte-order mark

   bool isUtf8() const { return name.empty(); }
   // The name for a message: "UTF-8", or the name cut to 40 bytes.
   std::string describe() const { return isUtf8() ? "UTF-8" : name.substr(0, 40); }
};

// The encoding a declaration's encoding name stands for (without a byte-order mark): an empty
// name, or one that begins with "UTF-8" or "UTF8" in any case, is UTF-8.
Encoding named(const char* declared);

// The encoding of a document's text. The declaration is the first one before the document's
// first element, its name read as named() reads it.
Encoding detect(const char* text);

// The length of the well-formed UTF-8 character at c (a byte of 128 or more), or 0 for a byte
// that begins none: a stray continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF or a sequence cut short.
U32 utf8CharacterLength(const char* c);

// Whether text read as UTF-8 is well-formed UTF-8; false with the line and column of the first
// byte that is not.
bool checkUtf8(const char* text, std::string& problem);

// Converts text in the encoding to UTF-8. False with the reason when iconv does not know the
// encoding, when the encoding does not keep the characters of markup as they are (so the
// document could not have been read as markup), or when the text is not in it.
bool toUtf8(const char* text, const Encoding& encoding, std::string& out, std::string& problem);

// Converts UTF-8 text to an encoding for saving, and tells which characters have a form there.
class Encoder
{
public:
   Encoder();
   ~Encoder();
   Encoder(const Encoder&) = delete;
   Encoder& operator=(const Encoder&) = delete;

   // False with the reason as for toUtf8.
   bool open(const Encoding& encoding, std::string& problem);
   // Whether the UTF-8 character of that length has a form in the encoding.
   bool canEncode(const char* character, U32 length);
   // Converts the whole text; false with the reason at its first character without a form.
   bool encode(const std::string& text, std::string& out, std::string& problem);
   const std::string& getName() const { return mName; }

private:
   iconv_t mConverter;
   std::string mName;
   std::unordered_map<U32, bool> mEncodable; // by the character's bytes, as asked before
};
} // namespace XmlEncoding
