// Fuzzes the XML document reader: the nesting measure, the encoding found and converted,
// processing instructions and document type declarations set aside, TinyXML's parse, the
// decoding of CDATA sections, and the engine's writer, whose output in the document's encoding
// must parse again in that encoding. Bytes that are not UTF-8 are written as character
// references, which read back as UTF-8: from the second write on, writing what was read gives
// the same bytes.
#include <cstdint>
#include <string>
#include <tinyxml.h>

#include "persistence/xmlText.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// The document written and read back: the text it was written as.
std::string writeAndRead(const TiXmlDocument& document, const XmlText::TextForm& form, TiXmlDocument& readBack)
{
   std::string written, problem;
   check(XmlText::render(document, form, written, problem));
   XmlText::TextForm again;
   check(XmlText::parse(readBack, written.c_str(), again, problem));
   check(again.encoding.name == form.encoding.name && again.encoding.byteOrderMark == form.encoding.byteOrderMark);
   return written;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startStringTable();
   if (size > 1 << 16)
      return 0;
   std::string text(reinterpret_cast<const char*>(data), size);

   TiXmlDocument document;
   XmlText::TextForm form;
   std::string problem;
   if (!XmlText::parse(document, text.c_str(), form, problem))
      return 0;
   const XmlText::ElementMeasures measures = XmlText::measureElements(text.c_str());
   check(measures.depth <= XmlText::MaxDepth && measures.attributes <= XmlText::MaxAttributes);

   TiXmlDocument second, third, fourth;
   writeAndRead(document, form, second);
   std::string rewritten = writeAndRead(second, form, third);
   check(writeAndRead(third, form, fourth) == rewritten);
   return 0;
}
