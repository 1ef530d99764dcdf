// XML text as the engine reads and writes it over TinyXML: parsing with a nesting limit and
// CDATA sections decoded like ordinary text, the kinds of nodes (a CDATA section is a kind of
// its own), and the engine's saved layout: three-space indentation, CR LF line ends, UTF-8
// text written as it is.
#pragma once

#include "platform/types.h"

class Stream;
class TiXmlDocument;
class TiXmlNode;

namespace XmlText
{
// The deepest element nesting a document may have: TinyXML parses, copies and frees nested
// elements recursively, so deeper documents are refused before they reach it.
constexpr U32 MaxDepth = 512;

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

// Parses text (terminated) into the document, which is cleared first. False with the
// document's error set when the text is not a well-formed document, or with TinyXML's plain
// "Error" when it nests deeper than MaxDepth (measureDepth tells the two apart).
bool parse(TiXmlDocument& document, const char* text);

// The deepest element nesting of the text as TinyXML would parse it (never less).
U32 measureDepth(const char* text);

// Writes the document in the saved layout; false when a write fails.
bool write(const TiXmlDocument& document, Stream& stream);
} // namespace XmlText
