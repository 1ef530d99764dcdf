// Parsing XML text into TinyXML documents, and writing documents in the engine's layout.
#include "persistence/xmlText.h"

#include <cstring>
#include <tinyxml.h>

#include "core/memory.h"
#include "core/stream.h"
#include "platform/platformString.h"

namespace XmlText
{
namespace
{
constexpr U32 TerminatorPadding = 16;

bool startsWith(const char* text, const char* prefix)
{
   return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Past the first occurrence of the closing text, or the end of the text.
const char* skipPast(const char* text, const char* closing)
{
   const char* found = std::strstr(text, closing);
   return found ? found + std::strlen(closing) : text + std::strlen(text);
}

// TinyXML takes a '<' followed by a letter, '_' or any byte of 128 and above as a start tag.
bool startsElement(char c)
{
   unsigned char byte = static_cast<unsigned char>(c);
   return byte >= 128 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c)
{
   return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// ---- Entities of CDATA sections --------------------------------------------------------

// Appends the UTF-8 form of a code point.
void appendUtf8(TIXML_STRING& out, U32 code)
{
   if (code < 0x80)
      out += char(code);
   else if (code < 0x800)
   {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
   }
   else if (code < 0x10000)
   {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
   }
   else
   {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
   }
}

// Reads "&...;" at text into out; the length used, or 0 when it is no entity the writer makes.
U32 decodeEntity(const char* text, TIXML_STRING& out)
{
   static const struct
   {
      const char* name;
      char value;
   } Named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
   for (const auto& entity : Named)
      if (startsWith(text, entity.name))
      {
         out += entity.value;
         return U32(std::strlen(entity.name));
      }
   if (text[1] != '#')
      return 0;
   bool hex = text[2] == 'x';
   U32 code = 0;
   U32 at = hex ? 3 : 2;
   U32 digits = 0;
   for (;; at++, digits++)
   {
      char c = text[at];
      U32 digit;
      if (c >= '0' && c <= '9')
         digit = U32(c - '0');
      else if (hex && c >= 'a' && c <= 'f')
         digit = U32(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F')
         digit = U32(c - 'A' + 10);
      else
         break;
      code = code * (hex ? 16 : 10) + digit;
      if (code > 0x10FFFF)
         return 0;
   }
   if (digits == 0 || text[at] != ';' || code == 0)
      return 0;
   appendUtf8(out, code);
   return at + 1;
}

// CDATA sections are written with their text escaped like any other text, so reading decodes
// the entity references in them; an '&' that starts none stays as it is.
void decodeData(TiXmlText* data)
{
   const char* text = data->Value();
   if (!std::strchr(text, '&'))
      return;
   TIXML_STRING decoded;
   for (const char* c = text; *c;)
   {
      U32 used = *c == '&' ? decodeEntity(c, decoded) : 0;
      if (used == 0)
         decoded += *c++;
      else
         c += used;
   }
   data->SetValue(decoded);
}

void decodeDataNodes(TiXmlNode* node)
{
   for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
   {
      if (getKind(child) == Data)
         decodeData(child->ToText());
      else
         decodeDataNodes(child);
   }
}

// ---- The saved layout --------------------------------------------------------------------

class Writer
{
public:
   explicit Writer(Stream& stream) : mStream(stream), mOk(true) {}

   bool ok() const { return mOk; }

   void put(const char* text) { put(text, U32(std::strlen(text))); }
   void put(const char* text, U32 length)
   {
      if (mOk && length)
         mOk = mStream.write(length, text);
   }
   void indent(U32 depth)
   {
      for (U32 i = 0; i < depth; i++)
         put("   ", 3);
   }
   void newLine() { put("\r\n", 2); }

   // '&' (unless it starts a hexadecimal character reference), '<', '>', the quotes and the
   // control bytes become references; UTF-8 characters are written as they are. A byte that
   // is no part of a well-formed UTF-8 character is written as a reference of its value, since
   // TinyXML would otherwise take the bytes after it into the broken character.
   void putEscaped(const char* text)
   {
      const char* run = text;
      for (const char* c = text; *c; c++)
      {
         const char* replacement = nullptr;
         char reference[8];
         unsigned char byte = static_cast<unsigned char>(*c);
         if (byte >= 0x80)
         {
            U32 length = utf8Length(c);
            if (length > 0)
            {
               c += length - 1;
               continue;
            }
            strFormat(reference, sizeof(reference), "&#x%02X;", byte);
            replacement = reference;
         }
         else
            switch (*c)
            {
            case '&':
               if (!isHexReference(c))
                  replacement = "&amp;";
               break;
            case '<':
               replacement = "&lt;";
               break;
            case '>':
               replacement = "&gt;";
               break;
            case '"':
               replacement = "&quot;";
               break;
            case '\'':
               replacement = "&apos;";
               break;
            default:
               if (byte < 32 || byte == 127)
               {
                  strFormat(reference, sizeof(reference), "&#x%02X;", byte);
                  replacement = reference;
               }
               break;
            }
         if (!replacement)
            continue;
         put(run, U32(c - run));
         put(replacement);
         run = c + 1;
      }
      put(run);
   }

   void node(const TiXmlNode* node, U32 depth)
   {
      switch (getKind(node))
      {
      case Element:
         element(node->ToElement(), depth);
         break;
      case Text:
         putEscaped(node->Value());
         break;
      case Data:
         put("<![CDATA[");
         putEscaped(node->Value());
         put("]]>");
         break;
      case Comment:
         indent(depth);
         put("<!--");
         put(node->Value());
         put("-->");
         break;
      case Unknown:
         // TinyXML keeps the markup without its angle brackets.
         indent(depth);
         put("<");
         put(node->Value());
         put(">");
         break;
      case Declaration:
         declaration(node->ToDeclaration());
         break;
      case Document:
         break;
      }
   }

private:
   // The length of the well-formed UTF-8 character at c (a byte of 128 or more), or 0.
   static U32 utf8Length(const char* c)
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

   // "&#x" with hexadecimal digits and a ';': a reference written by the caller on purpose.
   static bool isHexReference(const char* c)
   {
      if (!startsWith(c, "&#x"))
         return false;
      const char* digit = c + 3;
      while ((*digit >= '0' && *digit <= '9') || (*digit >= 'a' && *digit <= 'f') || (*digit >= 'A' && *digit <= 'F'))
         digit++;
      return digit > c + 3 && *digit == ';';
   }

   static bool isTextLike(const TiXmlNode* node)
   {
      NodeKind kind = getKind(node);
      return kind == Text || kind == Data;
   }

   void element(const TiXmlElement* element, U32 depth)
   {
      indent(depth);
      put("<");
      put(element->Value());
      for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
      {
         put(" ");
         // Names are written as they are, like element names: a reference is no name
         // character, and TinyXML reads every byte of a name as it stands.
         put(attribute->Name());
         const char* quote = std::strchr(attribute->Value(), '"') ? "'" : "\"";
         put("=");
         put(quote);
         putEscaped(attribute->Value());
         put(quote);
      }
      const TiXmlNode* first = element->FirstChild();
      if (!first)
      {
         put(" />");
         return;
      }
      put(">");
      if (first == element->LastChild() && isTextLike(first))
         node(first, depth + 1);
      else
      {
         for (const TiXmlNode* child = first; child; child = child->NextSibling())
         {
            if (!isTextLike(child))
               newLine();
            node(child, depth + 1);
         }
         newLine();
         indent(depth);
      }
      put("</");
      put(element->Value());
      put(">");
   }

   void declaration(const TiXmlDeclaration* declaration)
   {
      put("<?xml ");
      const struct
      {
         const char* name;
         const char* value;
      } parts[] = {{"version", declaration->Version()},
                   {"encoding", declaration->Encoding()},
                   {"standalone", declaration->Standalone()}};
      for (const auto& part : parts)
         if (part.value && *part.value)
         {
            // Escaped like attribute values, so a quote inside cannot end the value early.
            put(part.name);
            put("=\"");
            putEscaped(part.value);
            put("\" ");
         }
      put("?>");
   }

   Stream& mStream;
   bool mOk;
};
} // namespace

NodeKind getKind(const TiXmlNode* node)
{
   switch (node->Type())
   {
   case TiXmlNode::TINYXML_DOCUMENT:
      return Document;
   case TiXmlNode::TINYXML_ELEMENT:
      return Element;
   case TiXmlNode::TINYXML_COMMENT:
      return Comment;
   case TiXmlNode::TINYXML_TEXT:
      return node->ToText()->CDATA() ? Data : Text;
   case TiXmlNode::TINYXML_DECLARATION:
      return Declaration;
   default:
      return Unknown;
   }
}

U32 measureDepth(const char* text)
{
   U32 depth = 0;
   U32 deepest = 0;
   for (const char* c = text; *c;)
   {
      if (*c != '<')
      {
         c++;
         continue;
      }
      if (startsWith(c, "<!--"))
         c = skipPast(c + 4, "-->");
      else if (startsWith(c, "<![CDATA["))
         c = skipPast(c + 9, "]]>");
      else if (c[1] == '/')
      {
         depth -= depth > 0 ? 1 : 0;
         c = skipPast(c + 2, ">");
      }
      else if (!startsElement(c[1]))
         c = skipPast(c + 1, ">");
      else
      {
         // A start tag: to its '>', past quoted attribute values; "/>" closes it at once.
         const char* at = c + 1;
         char previous = 0;
         while (*at && *at != '>')
         {
            if (*at == '=')
            {
               at++;
               while (isSpace(*at))
                  at++;
               if (*at == '"' || *at == '\'')
               {
                  const char* close = std::strchr(at + 1, *at);
                  at = close ? close + 1 : at + std::strlen(at);
                  previous = 0;
                  continue;
               }
               continue;
            }
            previous = *at++;
         }
         if (previous != '/')
         {
            depth++;
            deepest = depth > deepest ? depth : deepest;
         }
         c = *at ? at + 1 : at;
      }
   }
   return deepest;
}

bool parse(TiXmlDocument& document, const char* text)
{
   document.Clear();
   document.ClearError();
   if (measureDepth(text) > MaxDepth)
   {
      document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UTF8);
      return false;
   }
   // TinyXML steps over a UTF-8 character by its lead byte's length, so a lead byte just
   // before the end takes it up to three bytes past the terminator: it parses a copy that has
   // zero bytes enough behind the text.
   U32 length = U32(std::strlen(text));
   char* copy = static_cast<char*>(Memory::alloc(length + TerminatorPadding));
   std::memcpy(copy, text, length);
   std::memset(copy + length, 0, TerminatorPadding);
   document.Parse(copy, nullptr, TIXML_ENCODING_UTF8);
   Memory::free(copy);
   if (document.Error())
      return false;
   decodeDataNodes(&document);
   return true;
}

bool write(const TiXmlDocument& document, Stream& stream)
{
   Writer writer(stream);
   for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
   {
      writer.node(node, 0);
      writer.newLine();
   }
   return writer.ok();
}
} // namespace XmlText
