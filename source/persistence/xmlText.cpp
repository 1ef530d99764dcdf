// Parsing XML text into TinyXML documents, and writing documents in the engine's layout.
#include "persistence/xmlText.h"

#include <cstring>
#include <tinyxml.h>
#include <utility>

#include "persistence/xmlMarkup.h"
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

// Writes into memory, in UTF-8; with an encoder, only characters that have a form in its
// encoding are written as they are.
class Writer
{
public:
   Writer(XmlEncoding::Encoder* encoder, const std::set<std::string>& keptReferences)
      : mEncoder(encoder), mKeptReferences(keptReferences)
   {
   }

   bool ok() const { return mProblem.empty(); }
   const std::string& problem() const { return mProblem; }
   const std::string& text() const { return mText; }

   // Markup of the engine's own: ASCII.
   void put(const char* text) { mText += text; }
   void indent(U32 depth)
   {
      for (U32 i = 0; i < depth; i++)
         mText += "   ";
   }
   void newLine() { mText += "\r\n"; }

   // Names, comments and unknown markup, which no reference can stand for: written as they
   // are, and refused when a character of theirs has no form in the encoding.
   void putVerbatim(const char* text, const char* what)
   {
      if (mEncoder)
         for (const char* c = text; *c && ok(); c++)
         {
            if (static_cast<unsigned char>(*c) < 0x80)
               continue;
            U32 length = XmlEncoding::utf8CharacterLength(c);
            if (length == 0 || !mEncoder->canEncode(c, length))
               mProblem = std::string(what) + " \"" + std::string(text).substr(0, 40) +
                          "\" holds a character that has no form in " + mEncoder->getName();
            else
               c += length - 1;
         }
      mText += text;
   }

   // '&' (unless it starts a hexadecimal reference to a character), '<', '>', the quotes and
   // the control bytes become references. UTF-8 characters are written as they are, but for
   // those without a form in the encoding and those TinyXML takes for white space at the start
   // of a text (the byte-order mark and the two non-characters U+FFFE and U+FFFF), which
   // become references. A byte that is no part of a well-formed UTF-8 character is written as
   // a reference of its value, since TinyXML would otherwise take the bytes after it into the
   // broken character. With everyNonAscii, every character past ASCII becomes a reference, so
   // that the text reads the same in any encoding that keeps ASCII.
   void putEscaped(const char* text, bool everyNonAscii = false)
   {
      const char* run = text;
      for (const char* c = text; *c;)
      {
         char reference[16];
         const char* replacement = nullptr;
         U32 used = 1;
         unsigned char byte = static_cast<unsigned char>(*c);
         if (byte >= 0x80)
         {
            used = XmlEncoding::utf8CharacterLength(c);
            U32 code = used ? decodeUtf8(c, used) : byte;
            if (used == 0 || everyNonAscii || code == 0xFEFF || (code >= 0xFFFE && code <= 0xFFFF) ||
                (mEncoder && !mEncoder->canEncode(c, used)))
            {
               strFormat(reference, sizeof(reference), used ? "&#x%X;" : "&#x%02X;", code);
               replacement = reference;
            }
            used = used ? used : 1;
         }
         else
            switch (*c)
            {
            case '&':
               // A reference to a character is copied, and so is a reference to an entity the
               // reader kept as it was written; an '&' that starts neither is escaped, so that
               // it reads back as the text it is.
               used = characterReferenceLength(c);
               if (used == 0)
                  used = keptReferenceLength(c);
               if (used == 0)
               {
                  replacement = "&amp;";
                  used = 1;
               }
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
         if (replacement)
         {
            mText.append(run, c);
            mText += replacement;
            run = c + used;
         }
         c += used;
      }
      mText += run;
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
         // Written as it is, so a comment XML would refuse cannot be saved.
         if (!XmlMarkup::isCommentText(node->Value(), node->Value() + std::strlen(node->Value())))
            mProblem = "the comment \"" + std::string(node->Value()).substr(0, 40) +
                       "\" holds \"--\" or ends in '-', which XML does not allow in a comment";
         indent(depth);
         put("<!--");
         putVerbatim(node->Value(), "the comment");
         put("-->");
         break;
      case Unknown:
         // TinyXML keeps the markup without its angle brackets.
         indent(depth);
         put("<");
         putVerbatim(node->Value(), "the markup");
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
   // The code point of the well-formed UTF-8 character of that length at c.
   static U32 decodeUtf8(const char* c, U32 length)
   {
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(c);
      U32 code = bytes[0] & (0x7F >> length);
      for (U32 i = 1; i < length; i++)
         code = (code << 6) | (bytes[i] & 0x3F);
      return code;
   }

   // The length of "&#x", hexadecimal digits and ';' when they name a character (one that
   // TinyXML reads back as a UTF-8 character the writer writes again the same way: not 0,
   // not a surrogate, not U+FFFE or U+FFFF, not above U+10FFFF); else 0.
   static U32 characterReferenceLength(const char* c)
   {
      if (!startsWith(c, "&#x"))
         return 0;
      U32 code = 0;
      const char* digit = c + 3;
      for (;; digit++)
      {
         char d = *digit;
         U32 value;
         if (d >= '0' && d <= '9')
            value = U32(d - '0');
         else if (d >= 'a' && d <= 'f')
            value = U32(d - 'a' + 10);
         else if (d >= 'A' && d <= 'F')
            value = U32(d - 'A' + 10);
         else
            break;
         code = code * 16 + value;
         if (code > 0x10FFFF)
            return 0;
      }
      bool character = code != 0 && (code < 0xD800 || code > 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
      return digit > c + 3 && *digit == ';' && character ? U32(digit + 1 - c) : 0;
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
      putVerbatim(element->Value(), "the element name");
      for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
      {
         put(" ");
         // Names are written as they are, like element names: a reference is no name
         // character, and TinyXML reads every byte of a name as it stands.
         putVerbatim(attribute->Name(), "the attribute name");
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
      putVerbatim(element->Value(), "the element name");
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
            // Escaped like attribute values, so a quote inside cannot end the value early, and
            // in ASCII alone: the encoding is found in the declaration before the text is
            // converted, by reading its bytes as UTF-8, which those of another encoding are not.
            put(part.name);
            put("=\"");
            putEscaped(part.value, true);
            put("\" ");
         }
      put("?>");
   }

   // The length of "&name;" at c when it is a reference the reader kept; else 0.
   U32 keptReferenceLength(const char* c) const
   {
      const U32 length = XmlMarkup::unknownReferenceLength(c);
      return length && mKeptReferences.count(std::string(c + 1, length - 2)) ? length : 0;
   }

   XmlEncoding::Encoder* mEncoder;
   const std::set<std::string>& mKeptReferences;
   std::string mText;
   std::string mProblem;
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

ElementMeasures measureElements(const char* text)
{
   U32 depth = 0;
   ElementMeasures measures;
   for (const char* c = text; *c;)
   {
      if (*c != '<')
      {
         c++;
         continue;
      }
      XmlMarkup::Token token = XmlMarkup::read(c);
      if (token.kind == XmlMarkup::EndTag)
         depth -= depth > 0 ? 1 : 0;
      else if (token.kind == XmlMarkup::StartTag)
      {
         depth++;
         measures.depth = depth > measures.depth ? depth : measures.depth;
      }
      if (token.kind == XmlMarkup::StartTag || token.kind == XmlMarkup::EmptyTag)
         measures.attributes = token.attributes > measures.attributes ? token.attributes : measures.attributes;
      c = token.end;
   }
   return measures;
}

namespace
{
// The encoding the document's declaration names, as it is found when the document is read
// again: the declaration before the first element, past comments and other markup.
XmlEncoding::Encoding declaredEncoding(const TiXmlDocument& document)
{
   for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
   {
      const NodeKind kind = getKind(node);
      if (kind == Declaration)
         return XmlEncoding::named(node->ToDeclaration()->Encoding());
      if (kind != Comment && kind != Unknown)
         break;
   }
   return XmlEncoding::Encoding();
}

// Empties the document and gives it the error, with the reason the error does not tell.
bool refuse(TiXmlDocument& document, int error, std::string& problem, const std::string& reason)
{
   document.Clear();
   document.SetError(error, nullptr, nullptr, TIXML_ENCODING_UTF8);
   problem = reason;
   return false;
}
} // namespace

bool parse(TiXmlDocument& document, const char* text, TextForm& form, std::string& problem)
{
   document.Clear();
   document.ClearError();
   problem.clear();
   form = TextForm();
   const ElementMeasures measures = measureElements(text);
   if (measures.depth > MaxDepth)
      return refuse(document, TiXmlBase::TIXML_ERROR, problem,
                    "elements nest deeper than " + std::to_string(MaxDepth));
   if (measures.attributes > MaxAttributes)
      return refuse(document, TiXmlBase::TIXML_ERROR, problem,
                    "an element has " + std::to_string(measures.attributes) + " attributes, more than " +
                       std::to_string(MaxAttributes));

   // The document's texts are UTF-8 whatever its encoding: a document in another one is
   // converted first, and TinyXML always reads UTF-8.
   XmlEncoding::Encoding found = XmlEncoding::detect(text);
   std::string converted, reason;
   if (!found.isUtf8())
   {
      if (!XmlEncoding::toUtf8(text, found, converted, reason))
         return refuse(document, TiXmlBase::TIXML_ERROR, problem, reason);
      text = converted.c_str();
   }
   else if (!XmlEncoding::checkUtf8(text, reason))
      return refuse(document, TiXmlBase::TIXML_ERROR, problem, reason);
   if (!XmlMarkup::checkComments(text, reason))
      return refuse(document, TiXmlBase::TIXML_ERROR, problem, reason);

   // TinyXML parses the text with what it misreads set aside. It steps over a UTF-8
   // character by its lead byte's length, so a lead byte just before the end takes it up to
   // three bytes past the terminator: the text it parses has zero bytes enough behind it.
   XmlMarkup::SetAside setAside;
   std::string parsed;
   if (!setAside.takeOut(text, parsed, reason))
      return refuse(document, TiXmlBase::TIXML_ERROR, problem, reason);
   std::set<std::string> kept;
   parsed = XmlMarkup::keepUnknownReferences(parsed, kept);
   parsed.append(TerminatorPadding, '\0');
   const char* end = document.Parse(parsed.c_str(), nullptr, TIXML_ENCODING_UTF8);
   if (document.Error())
   {
      document.Clear();
      return false;
   }
   // TinyXML ends a document quietly at top-level text it cannot read as markup.
   end = end ? XmlMarkup::skipSpace(end) : end;
   if (end && *end)
      return refuse(document, TiXmlBase::TIXML_ERROR, problem,
                    "the text cannot be read past " +
                       XmlMarkup::describePosition(parsed.c_str(), size_t(end - parsed.c_str())));
   if (!document.FirstChildElement())
      return refuse(document, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, problem, "the text holds no element");
   if (!setAside.putBack(&document))
      return refuse(document, TiXmlBase::TIXML_ERROR, problem,
                    "TinyXML reads a processing instruction or document type declaration otherwise than it "
                    "stands");
   // The declaration TinyXML read must name the encoding the text was read in, or the document
   // would be saved in one and read back in another.
   if (const XmlEncoding::Encoding declared = declaredEncoding(document);
       !found.byteOrderMark && declared.name != found.name)
      return refuse(document, TiXmlBase::TIXML_ERROR, problem,
                    "the declaration names \"" + declared.describe() + "\" where the text is read in " +
                       found.describe());
   decodeDataNodes(&document);
   form.encoding = found;
   form.keptReferences = std::move(kept);
   return true;
}

bool render(const TiXmlDocument& document, const TextForm& form, std::string& out, std::string& problem)
{
   const XmlEncoding::Encoding& encoding = form.encoding;
   XmlEncoding::Encoder encoder;
   if (!encoding.isUtf8() && !encoder.open(encoding, problem))
      return false;
   Writer writer(encoding.isUtf8() ? nullptr : &encoder, form.keptReferences);
   for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
   {
      writer.node(node, 0);
      writer.newLine();
   }
   if (!writer.ok())
   {
      problem = writer.problem();
      return false;
   }
   out = encoding.byteOrderMark ? "\xEF\xBB\xBF" : "";
   if (encoding.isUtf8())
   {
      out += writer.text();
      return true;
   }
   return encoder.encode(writer.text(), out, problem);
}
} // namespace XmlText
