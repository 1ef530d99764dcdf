// XML text as the engine reads and writes it over TinyXML: parsing in the document's own
// encoding into UTF-8, with a nesting limit, CDATA sections decoded like ordinary text and
// processing instructions and document type declarations kept as they were written; the kinds
// of nodes (a CDATA section is a kind of its own); and the engine's saved layout, in the
// encoding the document was read in: three-space indentation, CR LF line ends.
#pragma once

#include <set>
#include <string>

#include "persistence/xmlEncoding.h"
#include "platform/types.h"

class TiXmlDocument;
class TiXmlNode;

namespace XmlText
{
// The deepest element nesting a document may have: TinyXML parses, copies and frees nested
// elements recursively, so deeper documents are refused before they reach it.
constexpr U32 MaxDepth = 512;
// The most attributes one element may have: TinyXML looks for each new attribute among those
// before it, so an element of hundreds of thousands would take minutes to read. No real document
// comes near this.
constexpr U32 MaxAttributes = 4096;

enum NodeKind
{
   Document = 0,
   Element = 1,
   Comment = 2,
   Unknown = 3,
   Text = 4,
   Data = 5, // a CDATA section
   Declaration = 6,
};
NodeKind getKind(const TiXmlNode* node);

// How a document's text was written when it was read, and so how it is saved: its encoding,
// and the names of the entity references the reader kept as written (in texts and attribute
// values), which are saved as references again while every other '&' is escaped.
struct TextForm
{
   XmlEncoding::Encoding encoding;
   std::set<std::string> keptReferences;
};

// Parses text (terminated) into the document, which is cleared first, and tells the form the
// text was read in; every text of the document is UTF-8. On failure the document is empty
// and holds an error: TinyXML's, with its line and column, when TinyXML refused the text;
// else TinyXML's plain "Error" or "Document empty", and problem says what is wrong (nesting
// deeper than MaxDepth, an element of more than MaxAttributes attributes, an encoding that
// cannot be read, text that is not UTF-8 where it names no other encoding, a comment XML
// refuses, text TinyXML stops reading before its end, a document without an element).
bool parse(TiXmlDocument& document, const char* text, TextForm& form, std::string& problem);

// How the elements of a text are laid out as TinyXML would parse it: their deepest nesting and
// the most attributes one of them has (never less).
struct ElementMeasures
{
   U32 depth = 0;
   U32 attributes = 0;
};
ElementMeasures measureElements(const char* text);

// The document in the saved layout and the form, in out; false with the reason when a name,
// comment or piece of markup holds a character that has no form in the encoding, or a comment
// holds what XML refuses in one.
bool render(const TiXmlDocument& document, const TextForm& form, std::string& out, std::string& problem);
} // namespace XmlText
