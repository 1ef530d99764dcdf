// Finding an XML document's encoding, and converting between it and UTF-8 through iconv.
#include "persistence/xmlEncoding.h"

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <tinyxml.h>

#include "persistence/xmlMarkup.h"

namespace XmlEncoding
{
namespace
{
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// The characters markup is made of, which an encoding must keep as they are (the backslash
// and the tilde are not among them: Japanese encodings put the yen sign and the overline there).
const char MarkupCharacters[] = "\t\n\r !\"#%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_"
                                "abcdefghijklmnopqrstuvwxyz";

// Runs the whole input through the converter into out (appended); false at the first
// character it cannot convert, with the offset of that character.
bool convert(iconv_t converter, const char* input, size_t length, std::string& out, size_t& failedAt)
{
   iconv(converter, nullptr, nullptr, nullptr, nullptr);
   char* in = const_cast<char*>(input);
   size_t inLeft = length;
   char buffer[4096];
   bool flushing = false;
   for (;;)
   {
      char* at = buffer;
      size_t room = sizeof(buffer);
      // With the input used up, a null input returns a stateful encoding to its first state.
      size_t result = flushing ? iconv(converter, nullptr, nullptr, &at, &room)
                               : iconv(converter, &in, &inLeft, &at, &room);
      out.append(buffer, size_t(at - buffer));
      if (result == size_t(-1) && errno != E2BIG)
      {
         failedAt = size_t(in - input);
         return false;
      }
      if (result != size_t(-1))
      {
         if (flushing)
            return true;
         flushing = true;
      }
   }
}

// An encoding's name as XML has it: a letter, then letters, digits, '.', '_' and '-' (so no
// reference, and none of the '/' through which iconv would take options).
bool isEncodingName(const std::string& name)
{
   auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
   if (name.empty() || !letter(name[0]))
      return false;
   for (char c : name)
      if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-')
         return false;
   return true;
}

// A converter between UTF-8 and the encoding, either way; none with the reason when the name
// is none, iconv does not know the encoding or the encoding changes the characters of markup.
iconv_t openConverter(const std::string& name, bool toUtf8, std::string& problem)
{
   if (!isEncodingName(name))
   {
      problem = "\"" + name.substr(0, 40) + "\" is no name of an encoding";
      return NoConverter;
   }
   iconv_t converter = toUtf8 ? iconv_open("UTF-8", name.c_str()) : iconv_open(name.c_str(), "UTF-8");
   if (converter == NoConverter)
   {
      problem = "the encoding " + name + " is not known";
      return NoConverter;
   }
   std::string markup;
   size_t failedAt = 0;
   if (!convert(converter, MarkupCharacters, sizeof(MarkupCharacters) - 1, markup, failedAt) ||
       markup != MarkupCharacters)
   {
      iconv_close(converter);
      problem = "the encoding " + name + " does not write the characters of markup as they are";
      return NoConverter;
   }
   return converter;
}

} // namespace

U32 utf8CharacterLength(const char* c)
{
   const unsigned char* bytes = reinterpret_cast<const unsigned char*>(c);
   U32 length;
   unsigned char low = 0x80, high = 0xBF; // the second byte's range
   if (bytes[0] >= 0xC2 && bytes[0] <= 0xDF)
      length = 2;
   else if (bytes[0] >= 0xE0 && bytes[0] <= 0xEF)
   {
      length = 3;
      low = bytes[0] == 0xE0 ? 0xA0 : 0x80;
      high = bytes[0] == 0xED ? 0x9F : 0xBF;
   }
   else if (bytes[0] >= 0xF0 && bytes[0] <= 0xF4)
   {
      length = 4;
      low = bytes[0] == 0xF0 ? 0x90 : 0x80;
      high = bytes[0] == 0xF4 ? 0x8F : 0xBF;
   }
   else
      return 0;
   if (bytes[1] < low || bytes[1] > high)
      return 0;
   for (U32 i = 2; i < length; i++)
      if (bytes[i] < 0x80 || bytes[i] > 0xBF)
         return 0;
   return length;
}

bool checkUtf8(const char* text, std::string& problem)
{
   for (const char* c = text; *c;)
   {
      if (static_cast<unsigned char>(*c) < 0x80)
      {
         c++;
         continue;
      }
      U32 length = utf8CharacterLength(c);
      if (length == 0)
      {
         problem = "the text is not in UTF-8 at " + XmlMarkup::describePosition(text, size_t(c - text));
         return false;
      }
      c += length;
   }
   return true;
}

Encoding named(const char* declared)
{
   Encoding encoding;
   if (*declared && strncasecmp(declared, "UTF-8", 5) != 0 && strncasecmp(declared, "UTF8", 4) != 0)
      encoding.name = declared;
   return encoding;
}

Encoding detect(const char* text)
{
   Encoding encoding;
   if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)
   {
      encoding.byteOrderMark = true;
      return encoding;
   }
   for (const char* c = text;;)
   {
      c = XmlMarkup::skipSpace(c);
      if (*c != '<')
         return encoding;
      XmlMarkup::Token token = XmlMarkup::read(c);
      if (token.kind == XmlMarkup::Declaration)
      {
         // Read as the document will be read: in UTF-8, where a reference in the name stays
         // a character of its own. TinyXML may step up to three bytes past the end of a
         // broken character, so the copy it reads has zero bytes enough behind it.
         std::string copy(c, token.end);
         copy.append(4, '\0');
         TiXmlDeclaration declaration;
         declaration.Parse(copy.c_str(), nullptr, TIXML_ENCODING_UTF8);
         return named(declaration.Encoding());
      }
      if (token.kind != XmlMarkup::Comment && token.kind != XmlMarkup::Instruction &&
          token.kind != XmlMarkup::DocumentType && token.kind != XmlMarkup::Other)
         return encoding;
      c = token.end;
   }
}

bool toUtf8(const char* text, const Encoding& encoding, std::string& out, std::string& problem)
{
   iconv_t converter = openConverter(encoding.name, true, problem);
   if (converter == NoConverter)
      return false;
   size_t failedAt = 0;
   bool converted = convert(converter, text, std::strlen(text), out, failedAt);
   iconv_close(converter);
   if (!converted)
      problem = "the text is not in " + encoding.name + " at " + XmlMarkup::describePosition(text, failedAt);
   return converted;
}

Encoder::Encoder() : mConverter(NoConverter) {}

Encoder::~Encoder()
{
   if (mConverter != NoConverter)
      iconv_close(mConverter);
}

bool Encoder::open(const Encoding& encoding, std::string& problem)
{
   mName = encoding.name;
   mConverter = openConverter(encoding.name, false, problem);
   return mConverter != NoConverter;
}

bool Encoder::canEncode(const char* character, U32 length)
{
   U32 key = 0;
   for (U32 i = 0; i < length && i < 4; i++)
      key = (key << 8) | static_cast<unsigned char>(character[i]);
   auto known = mEncodable.find(key);
   if (known != mEncodable.end())
      return known->second;
   std::string scratch;
   size_t failedAt = 0;
   bool encodable = convert(mConverter, character, length, scratch, failedAt);
   mEncodable[key] = encodable;
   return encodable;
}

bool Encoder::encode(const std::string& text, std::string& out, std::string& problem)
{
   size_t failedAt = 0;
   if (convert(mConverter, text.data(), text.size(), out, failedAt))
      return true;
   problem = "a character at " + XmlMarkup::describePosition(text.c_str(), failedAt) + " has no form in " + mName;
   return false;
}
} // namespace XmlEncoding
