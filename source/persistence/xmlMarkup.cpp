// Reading the markup of XML text the way TinyXML meets it, and setting aside the markup it
// misreads.
#include "persistence/xmlMarkup.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <tinyxml.h>

namespace XmlMarkup
{
namespace
{
bool startsWith(const char* text, const char* prefix)
{
   return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Past the quoted text that begins at the quote, or null when it does not end. The text is
// stepped through as TinyXML reads a value: a UTF-8 lead byte takes the length its sequence
// should have with it, even when a quote stands among those bytes.
const char* skipQuoted(const char* quote)
{
   for (const char* at = quote + 1; *at;)
   {
      if (*at == *quote)
         return at + 1;
      const unsigned char lead = static_cast<unsigned char>(*at);
      const int length = lead >= 0xC0 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
      for (int i = 0; i < length && *at; i++)
         at++;
   }
   return nullptr;
}

// TinyXML's white space character.
bool isSpace(char c)
{
   return c == ' ' || (c >= '\t' && c <= '\r');
}

// TinyXML takes a '<' followed by a letter, '_' or any byte of 128 and above as a start tag.
bool startsElement(char c)
{
   unsigned char byte = static_cast<unsigned char>(c);
   return byte >= 128 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameChar(char c)
{
   return startsElement(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// "<?xml" in any case not followed by a name character: TinyXML's declaration. Followed by
// one, it is a processing instruction whose target begins with "xml".
bool isDeclaration(const char* at)
{
   return strncasecmp(at, "<?xml", 5) == 0 && !isNameChar(at[5]);
}

// To the '>' that ends a start tag, past quoted attribute values, counting the values; empty when
// "/>" ends it.
Token readStartTag(const char* at)
{
   char previous = 0;
   U32 attributes = 0;
   while (*at && *at != '>')
   {
      if (*at == '=')
      {
         attributes++;
         at++;
         at = skipSpace(at);
         if (*at == '"' || *at == '\'')
         {
            const char* past = skipQuoted(at);
            at = past ? past : at + std::strlen(at);
            previous = 0;
         }
         continue;
      }
      previous = *at++;
   }
   return {previous == '/' ? EmptyTag : StartTag, *at ? at + 1 : at, attributes};
}

// TinyXML's declaration: to the first '>' outside the quoted value of its version, encoding
// or standalone attribute (other quotes do not count). Where TinyXML would refuse one of those
// attributes, the token ends there: TinyXML reads no further then.
Token readDeclaration(const char* at)
{
   for (at += 5; *at && *at != '>';)
   {
      if (const char* next = skipSpace(at); next != at)
      {
         at = next;
         continue;
      }
      if (strncasecmp(at, "version", 7) != 0 && strncasecmp(at, "encoding", 8) != 0 &&
          strncasecmp(at, "standalone", 10) != 0)
      {
         while (*at && *at != '>' && !isSpace(*at))
            at++;
         continue;
      }
      while (isNameChar(*at))
         at++;
      at = skipSpace(at);
      if (*at != '=')
         return {Declaration, at};
      at = skipSpace(at + 1);
      if (*at == '"' || *at == '\'')
      {
         const char* past = skipQuoted(at);
         if (!past)
            return {Declaration, at};
         at = past;
      }
      else
         while (*at && !isSpace(*at) && *at != '/' && *at != '>')
            at++;
   }
   return {Declaration, *at ? at + 1 : at};
}

// Past the first occurrence of the closing text, or null when there is none.
const char* skipTo(const char* text, const char* closing)
{
   const char* found = std::strstr(text, closing);
   return found ? found + std::strlen(closing) : nullptr;
}

// Past the first occurrence of the closing text, or the end of the text.
const char* skipPast(const char* text, const char* closing)
{
   const char* past = skipTo(text, closing);
   return past ? past : text + std::strlen(text);
}

// Past the internal subset that begins at its '[', past its quoted texts, comments and
// processing instructions; null when it does not end.
const char* skipSubset(const char* at)
{
   for (at++; at && *at != ']';)
   {
      if (!*at)
         return nullptr;
      if (*at == '"' || *at == '\'')
         at = skipQuoted(at);
      else if (startsWith(at, "<!--"))
         at = skipTo(at + 4, "-->");
      else if (startsWith(at, "<?"))
         at = skipTo(at + 2, "?>");
      else
         at++;
   }
   return at ? at + 1 : nullptr;
}

// A document type declaration to its '>', past quoted texts and the internal subset; null
// when it does not end.
const char* skipDocumentType(const char* at)
{
   for (at += std::strlen("<!DOCTYPE"); at && *at;)
   {
      if (*at == '"' || *at == '\'')
         at = skipQuoted(at);
      else if (*at == '[')
         at = skipSubset(at);
      else if (*at == '>')
         return at + 1;
      else
         at++;
   }
   return nullptr;
}
} // namespace

const char* skipSpace(const char* at)
{
   for (;;)
   {
      if (isSpace(*at))
         at++;
      else if (startsWith(at, "\xEF\xBB\xBF") || startsWith(at, "\xEF\xBF\xBE") || startsWith(at, "\xEF\xBF\xBF"))
         at += 3;
      else
         return at;
   }
}

Token read(const char* at)
{
   if (startsWith(at, "<!--"))
      return {Comment, skipPast(at + 4, "-->")};
   if (startsWith(at, "<![CDATA["))
      return {Data, skipPast(at + 9, "]]>")};
   if (at[1] == '/')
      return {EndTag, skipPast(at + 2, ">")};
   if (isDeclaration(at))
      return readDeclaration(at);
   if (at[1] == '?' || startsWith(at, "<!DOCTYPE"))
   {
      const char* end = at[1] == '?' ? skipTo(at + 2, "?>") : skipDocumentType(at);
      // Unfinished, it ends where TinyXML would end it: at the next '>'.
      if (!end)
         return {Unfinished, skipPast(at + 1, ">")};
      return {at[1] == '?' ? Instruction : DocumentType, end};
   }
   if (!startsElement(at[1]))
      return {Other, skipPast(at + 1, ">")};
   return readStartTag(at + 1);
}

std::string describePosition(const char* text, size_t offset)
{
   U32 line = 1;
   U32 column = 1;
   for (size_t i = 0; i < offset; i++)
   {
      column++;
      if (text[i] == '\n')
      {
         line++;
         column = 1;
      }
   }
   return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool isCommentText(const char* begin, const char* end)
{
   for (const char* c = begin; c < end; c++)
      if (*c == '-' && (c + 1 == end || c[1] == '-'))
         return false;
   return true;
}

bool checkComments(const char* text, std::string& problem)
{
   for (const char* c = std::strchr(text, '<'); c; c = std::strchr(c, '<'))
   {
      Token token = read(c);
      if (token.kind == Comment && startsWith(token.end - 3, "-->") && token.end - 3 >= c + 4 &&
          !isCommentText(c + 4, token.end - 3))
      {
         problem = "the comment at " + describePosition(text, size_t(c - text)) +
                   " holds \"--\" or ends in '-', which XML does not allow in a comment";
         return false;
      }
      c = token.end;
   }
   return true;
}

namespace
{
// One of the five references XML predefines, which TinyXML expands.
bool isPredefinedReference(const char* c)
{
   for (const char* predefined : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
      if (startsWith(c, predefined))
         return true;
   return false;
}
} // namespace

U32 unknownReferenceLength(const char* c)
{
   if (*c != '&' || !startsElement(c[1]) || isPredefinedReference(c))
      return 0;
   const char* end = c + 2;
   while (isNameChar(*end))
      end++;
   return *end == ';' ? U32(end + 1 - c) : 0;
}

std::string keepUnknownReferences(const std::string& text, std::set<std::string>& kept)
{
   std::string out;
   out.reserve(text.size());
   // Texts and start tags (whose only '&' stand in attribute values) are looked through;
   // every other piece of markup is copied as it is.
   auto copyKeeping = [&out, &kept](const char* begin, const char* end) {
      for (const char* c = begin; c < end; c++)
      {
         out += *c;
         if (*c != '&' || c[1] == '#' || isPredefinedReference(c))
            continue;
         out += "amp;";
         if (const U32 length = unknownReferenceLength(c))
            kept.insert(std::string(c + 1, length - 2));
      }
   };
   const char* c = text.c_str();
   while (*c)
   {
      const char* markup = std::strchr(c, '<');
      const char* textEnd = markup ? markup : c + std::strlen(c);
      copyKeeping(c, textEnd);
      if (!markup)
         break;
      Token token = read(markup);
      if (token.kind == StartTag || token.kind == EmptyTag)
         copyKeeping(markup, token.end);
      else
         out.append(markup, token.end);
      c = token.end;
   }
   return out;
}

bool SetAside::takeOut(const char* text, std::string& out, std::string& problem)
{
   mTaken.clear();
   out.clear();
   std::set<std::string> commentStarts; // the comments' first bytes, as long as a marker
   std::vector<std::pair<const char*, Token>> taken;
   for (const char* c = text; *c;)
   {
      if (*c != '<')
      {
         c++;
         continue;
      }
      Token token = read(c);
      if (token.kind == Unfinished)
      {
         problem = std::string(c[1] == '?' ? "the processing instruction" : "the document type declaration") +
                   " at " + describePosition(text, size_t(c - text)) + " does not end";
         return false;
      }
      if (token.kind == Instruction || token.kind == DocumentType)
         taken.push_back({c, token});
      else if (token.kind == Comment && c[4] == '\x01')
         commentStarts.insert(std::string(c + 4, strnlen(c + 4, 8)));
      c = token.end;
   }
   if (taken.empty())
   {
      out = text;
      return true;
   }

   // The marker: byte 1 and seven letters that no comment of the text begins with.
   for (U32 candidate = 0;; candidate++)
   {
      mMarker = "\x01";
      for (U32 i = 0, rest = candidate; i < 7; i++, rest /= 26)
         mMarker += char('a' + rest % 26);
      if (!commentStarts.count(mMarker))
         break;
   }

   const char* copied = text;
   for (const auto& [start, token] : taken)
   {
      out.append(copied, start);
      mTaken.emplace_back(start + 1, token.end - 1);
      out += "<!--" + mMarker + std::to_string(mTaken.size() - 1);
      for (const char* c = start; c < token.end; c++)
         if (*c == '\n')
            out += '\n';
      out += "-->";
      copied = token.end;
   }
   out += copied;
   return true;
}

bool SetAside::putBack(TiXmlNode* node)
{
   U32 found = 0;
   return putBackBelow(node, found) && found == mTaken.size();
}

bool SetAside::putBackBelow(TiXmlNode* node, U32& found)
{
   for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
   {
      // Unknown markup of TinyXML's own that begins like what was set aside is markup TinyXML
      // read otherwise than the engine, and would be written back otherwise than it was.
      if (child->Type() == TiXmlNode::TINYXML_UNKNOWN &&
          (child->Value()[0] == '?' || startsWith(child->Value(), "!DOCTYPE")))
         return false;
      if (child->Type() != TiXmlNode::TINYXML_COMMENT)
      {
         if (!putBackBelow(child, found))
            return false;
         continue;
      }
      if (mTaken.empty())
         continue;
      const char* value = child->Value();
      if (!startsWith(value, mMarker.c_str()))
         continue;
      char* end = nullptr;
      unsigned long index = std::strtoul(value + mMarker.size(), &end, 10);
      if (index >= mTaken.size() || end == value + mMarker.size())
         return false;
      TiXmlUnknown unknown;
      unknown.SetValue(mTaken[index]);
      child = node->ReplaceChild(child, unknown);
      if (!child)
         return false;
      found++;
   }
   return true;
}
} // namespace XmlMarkup
