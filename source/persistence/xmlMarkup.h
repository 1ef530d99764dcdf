// The markup of XML text as TinyXML meets it, read without TinyXML: where each piece of markup
// ends, the nesting depth of a text, and the markup TinyXML misreads (processing instructions,
// which it takes for declarations or cuts at their first '>', and document type declarations,
// which it cuts at the first '>' of their internal subset) set aside before TinyXML parses a
// text and put back into the document afterwards as unknown markup, exactly as written.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/types.h"

class TiXmlNode;

namespace XmlMarkup
{
enum Kind
{
   Comment,
   Data, // a CDATA section
   EndTag,
   StartTag,
   EmptyTag, // a start tag closed by "/>"
   Declaration,
   Instruction,  // a processing instruction other than the declaration
   DocumentType, // with its internal subset
   Unfinished,   // a processing instruction or document type declaration that does not end
   Other,        // anything else TinyXML reads up to the next '>'
};

struct Token
{
   Kind kind;
   const char* end;    // past the markup, or at the text's terminator
   U32 attributes = 0; // of a start or empty tag: the values it gives
};

// Past what TinyXML skips as white space between markup: white space characters, and the
// byte-order mark and the non-characters U+FFFE and U+FFFF in UTF-8.
const char* skipSpace(const char* at);

// The markup that begins at the '<' at.
Token read(const char* at);

// "line L, column C" (from 1, the column in bytes) of an offset in a text.
std::string describePosition(const char* text, size_t offset);

// Whether XML allows the text between a comment's "<!--" and "-->": it may not hold "--", nor
// end in '-' (which would close it with "--->").
bool isCommentText(const char* begin, const char* end);
// False with the position of the first comment of the text that XML refuses.
bool checkComments(const char* text, std::string& problem);

// The length of the entity reference "&name;" at c when it names an entity other than the five
// that XML predefines (which TinyXML expands); else 0.
U32 unknownReferenceLength(const char* c);
// The text with every '&' in texts and attribute values that starts neither a predefined
// reference nor a reference to a character written as "&amp;": TinyXML drops such an '&', and
// so reads an entity reference it does not know, or an '&' that starts none, as it is written.
// The names of the entity references so kept are added to kept.
std::string keepUnknownReferences(const std::string& text, std::set<std::string>& kept);

// Processing instructions and document type declarations taken out of a text.
class SetAside
{
public:
   // The text with each of them replaced by a comment that marks it (and keeps its line
   // ends, so that TinyXML's line numbers stay those of the text), in out; false with the
   // reason when one of them does not end.
   bool takeOut(const char* text, std::string& out, std::string& problem);
   // Puts them back in place of their comments in the document parsed from that text: false
   // when TinyXML read the text otherwise (one of the comments is not found as a comment, or
   // TinyXML made unknown markup of a processing instruction or document type declaration).
   bool putBack(TiXmlNode* node);

private:
   bool putBackBelow(TiXmlNode* node, U32& found);

   std::string mMarker; // begins every marking comment; begins no comment of the text
   std::vector<std::string> mTaken; // each as TinyXML keeps unknown markup: without '<' and '>'
};
} // namespace XmlMarkup
