// Fuzzes the XML document reader: the nesting measure, TinyXML's parse, the decoding of CDATA
// sections, and the engine's writer, whose output must parse again. Bytes that are not UTF-8
// are written as character references, which read back as UTF-8: from the second write on,
// writing what was read gives the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "core/memStream.h"
#include "persistence/xmlText.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// The document in the saved layout; empty when it does not fit the scratch block.
std::string writeDocument(const TiXmlDocument& document)
{
   static std::vector<char> block(8 << 20);
   MemStream stream(U32(block.size()), block.data(), false, true);
   if (!XmlText::write(document, stream))
      return std::string();
   return std::string(block.data(), stream.getPosition());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startStringTable();
   if (size > 1 << 16)
      return 0;
   std::string text(reinterpret_cast<const char*>(data), size);

   TiXmlDocument document;
   if (!XmlText::parse(document, text.c_str()))
      return 0;
   check(XmlText::measureDepth(text.c_str()) <= XmlText::MaxDepth);
   std::string written = writeDocument(document);
   if (written.empty())
      return 0;

   TiXmlDocument second;
   check(XmlText::parse(second, written.c_str()));
   std::string rewritten = writeDocument(second);
   TiXmlDocument third;
   check(XmlText::parse(third, rewritten.c_str()));
   check(writeDocument(third) == rewritten);
   return 0;
}
