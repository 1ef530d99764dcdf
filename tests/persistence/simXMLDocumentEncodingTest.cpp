// Tests of the XML document object's encodings: documents declared in legacy encodings (made
// here with iconv) read into UTF-8 and saved back in their own encoding, character references
// among legacy bytes, characters that have no form in a document's encoding, the byte-order
// mark, and encodings that cannot be read.
#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

#include "persistence/simXMLDocumentFixture.h"
#include "support/consoleCapture.h"

namespace
{
// The UTF-8 text in the encoding (or the other way), through iconv; "" when it fails.
std::string convert(const std::string& text, const char* to, const char* from)
{
   iconv_t converter = iconv_open(to, from);
   if (converter == reinterpret_cast<iconv_t>(-1))
      return "";
   std::string out(text.size() * 4 + 16, '\0');
   char* in = const_cast<char*>(text.data());
   size_t inLeft = text.size();
   char* at = out.data();
   size_t room = out.size();
   bool done = iconv(converter, &in, &inLeft, &at, &room) != size_t(-1) &&
               iconv(converter, nullptr, nullptr, &at, &room) != size_t(-1);
   iconv_close(converter);
   out.resize(out.size() - room);
   return done ? out : "";
}

std::string toEncoding(const std::string& utf8, const char* encoding)
{
   return convert(utf8, encoding, "UTF-8");
}

std::string fromEncoding(const std::string& bytes, const char* encoding)
{
   return convert(bytes, "UTF-8", encoding);
}

struct Sample
{
   const char* encoding; // as the declaration names it (iconv knows every one)
   const char* word;     // UTF-8; used as an element name, so without spaces
   const char* text;     // UTF-8
};

// A word and a text of every encoding the document object reads; the Shift_JIS and Big5 ones
// hold characters whose second byte is '\' (0x5C), and the Big5 one one whose second byte is
// ']' (0x5D) and one whose second byte is '@' (0x40).
const Sample Samples[] = {
   {"Big5", "\xE4\xB8\xAD\xE6\x96\x87", "\xE5\x8A\x9F\xE8\x83\xBD \xE8\xA8\xB1 \xE4\xB9\x9F \xE4\xB8\x80"},
   {"EUC-JP", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE3\x81\x8B\xE3\x81\xAA \xE3\x82\xAB\xE3\x83\x8A"},
   {"EUC-KR", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "\xEC\x95\x88\xEB\x85\x95 \xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94"},
   {"GB2312", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xBD\xA0\xE5\xA5\xBD \xE4\xB8\x96\xE7\x95\x8C"},
   {"Shift_JIS", "\xE8\xA1\xA8", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88 \xE8\x83\xBD\xE5\x8A\x9B \xEF\xBD\xB1"},
   {"KOI8-R", "\xD0\xB8\xD0\xBC\xD1\x8F", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80"},
   {"ISO-8859-1", "caf\xC3\xA9", "na\xC3\xAFve \xC2\xA9 \xC3\xBF"},
   {"ISO-8859-2", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xC5\xBC\xC3\xB3\xC5\x82w \xC5\x99"},
   {"ISO-8859-5", "\xD0\xB8\xD0\xBC\xD1\x8F", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
   {"ISO-8859-7", "\xCE\xB1\xCE\xB2", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"},
   {"ISO-8859-9", "\xC4\xB0stanbul", "\xC4\x9F\xC5\x9F\xC4\xB1 \xC3\xBC"},
   {"TIS-620", "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2"},
   {"windows-1250", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xC5\xBC\xC3\xB3\xC5\x82w \xE2\x80\x9E\xE2\x80\x9D"},
   {"windows-1251", "\xD0\xB8\xD0\xBC\xD1\x8F", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x84\x96"},
   {"windows-1252", "caf\xC3\xA9", "\xE2\x82\xAC 5 \xE2\x80\x94 \xC5\x93"},
   {"windows-1253", "\xCE\xB1\xCE\xB2", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"},
   {"windows-1254", "\xC4\xB0stanbul", "\xC4\x9F\xC5\x9F\xC4\xB1"},
   {"windows-1255", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA"},
   {"windows-1256", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
   {"windows-1257", "\xC4\x80\xC5\xBE", "\xC5\xA1\xC4\x8D\xC5\xAB"},
   {"windows-1258", "Vi\xE1\xBB\x87t", "ti\xE1\xBA\xBFng"},
};

// A document with the word and the text in every place a document holds text, in UTF-8, and
// the reference "&#169;" (the copyright sign) among them.
std::string sampleDocument(const Sample& sample)
{
   std::string word = sample.word, text = sample.text;
   return "<?xml version=\"1.0\" encoding=\"" + std::string(sample.encoding) + "\" ?>\r\n" + "<!--" + text +
          "-->\r\n" + "<" + word + " " + word + "=\"" + text + "\">\r\n" + "   <t>" + text + " &#169;</t>\r\n" +
          "   <d><![CDATA[" + text + "]]></d>\r\n" + "</" + word + ">\r\n";
}
} // namespace

TEST_F(SimXMLDocumentTest, DocumentsInLegacyEncodingsReadAsUtf8AndSaveInTheirOwn)
{
   for (const Sample& sample : Samples)
   {
      const std::string word = sample.word, text = sample.text;
      std::string bytes = toEncoding(sampleDocument(sample), sample.encoding);
      ASSERT_FALSE(bytes.empty()) << sample.encoding;
      folder.writeFile("data/in.xml", bytes);
      for (const char* pass : {"the document as made", "the document as saved"})
      {
         ASSERT_STREQ(call(doc, "loadFile", (folder / "data/in.xml").c_str()), "1")
            << sample.encoding << ", " << pass << ": " << call(doc, "getErrorDesc");
         EXPECT_EQ(doc->getEncoding().name, sample.encoding) << pass;
         // Script reads every text in UTF-8, the reference included.
         EXPECT_STREQ(call(doc, "readComment", "1"), text.c_str()) << sample.encoding << ", " << pass;
         ASSERT_STREQ(call(doc, "pushFirstChildElement", word.c_str()), "1") << sample.encoding << ", " << pass;
         EXPECT_STREQ(call(doc, "attribute", word.c_str()), text.c_str()) << sample.encoding << ", " << pass;
         ASSERT_STREQ(call(doc, "pushFirstChildElement", "t"), "1");
         EXPECT_EQ(std::string(call(doc, "getText")), text + " \xC2\xA9") << sample.encoding << ", " << pass;
         ASSERT_STREQ(call(doc, "nextSiblingElement", "d"), "1");
         EXPECT_STREQ(call(doc, "getData"), text.c_str()) << sample.encoding << ", " << pass;

         // Saved in the document's encoding: decoded, it is the document, the copyright sign
         // written as itself where the encoding has it and as a reference where it has not.
         std::string saved = this->saved();
         std::string decoded = fromEncoding(saved, sample.encoding);
         std::string expected = sampleDocument(sample);
         bool hasCopyright = !toEncoding("\xC2\xA9", sample.encoding).empty();
         expected.replace(expected.find("&#169;"), 6, hasCopyright ? "\xC2\xA9" : "&#xA9;");
         EXPECT_EQ(decoded, expected) << sample.encoding << ", " << pass;
         EXPECT_EQ(saved.find(text), std::string::npos) << sample.encoding << ": saved as UTF-8";
         folder.writeFile("data/in.xml", saved);
      }
   }
}

TEST_F(SimXMLDocumentTest, CharactersWithoutAFormInTheEncodingAreReferencesOrRefused)
{
   std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<r>caf\xE9</r>\r\n";
   ASSERT_STREQ(call(doc, "parse", latin1.c_str()), "1") << call(doc, "getErrorDesc");
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "r"), "1");
   EXPECT_STREQ(call(doc, "getText"), "caf\xC3\xA9");
   call(doc, "pushNewElement", "euro");
   call(doc, "setAttribute", "sign", "\xE2\x82\xAC \xC3\xA9");
   call(doc, "addText", "5 \xE2\x82\xAC");
   EXPECT_EQ(saved(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<r>caf\xE9\r\n"
                      "   <euro sign=\"&#x20AC; \xE9\">5 &#x20AC;</euro>\r\n</r>\r\n");

   // A name no reference can stand for: the save is refused, and the file is left as it was.
   call(doc, "pushNewElement", "\xE2\x82\xAC");
   startConsoleCapture();
   EXPECT_STREQ(call(doc, "saveFile", "out.xml"), "0");
   std::string messages = takeConsoleCapture();
   EXPECT_NE(messages.find("cannot be saved: the element name \"\xE2\x82\xAC\" holds a character "
                           "that has no form in ISO-8859-1"),
             std::string::npos)
      << messages;
   EXPECT_NE(prefsFile("out.xml").find("<euro sign"), std::string::npos);
}

TEST_F(SimXMLDocumentTest, DeclarationValuesAreSavedInAsciiSoTheEncodingIsFoundAgain)
{
   // The encoding is found by reading the declaration's bytes as UTF-8 before the text is
   // converted. Unquoted, "1.0\xEA" reads; saved quoted in Latin-1, the lead byte 0xEA would take
   // the closing quote and hide the encoding name.
   const std::string text = "<?xml version=1.0\xEA encoding=\"ISO-8859-1\" ?>\r\n<r>caf\xE9</r>\r\n";
   ASSERT_STREQ(call(doc, "parse", text.c_str()), "1") << call(doc, "getErrorDesc");
   ASSERT_EQ(doc->getEncoding().name, "ISO-8859-1");
   const std::string saved = this->saved();
   EXPECT_EQ(saved, "<?xml version=\"1.0&#xEA;\" encoding=\"ISO-8859-1\" ?>\r\n<r>caf\xE9</r>\r\n");
   ASSERT_STREQ(call(doc, "parse", saved.c_str()), "1") << call(doc, "getErrorDesc");
   EXPECT_EQ(doc->getEncoding().name, "ISO-8859-1");
   EXPECT_EQ(this->saved(), saved);
}

TEST_F(SimXMLDocumentTest, ByteOrderMarkMakesUtf8AndIsKept)
{
   const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<r>\xC3\xA9</r>\r\n";
   ASSERT_STREQ(call(doc, "parse", text.c_str()), "1") << call(doc, "getErrorDesc");
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "r"), "1");
   EXPECT_STREQ(call(doc, "getText"), "\xC3\xA9");
   EXPECT_EQ(saved(), text);
   // A document without a declaration, or declaring UTF-8, is UTF-8 and saved without one.
   for (const char* plain : {"<r>\xC3\xA9</r>\r\n", "<?xml version=\"1.0\" encoding=\"utf8\" ?>\r\n<r>\xC3\xA9</r>\r\n"})
   {
      ASSERT_STREQ(call(doc, "parse", plain), "1") << plain;
      EXPECT_EQ(saved(), plain);
   }
}

TEST_F(SimXMLDocumentTest, EncodingsThatCannotBeReadFailWithAMessage)
{
   struct Case
   {
      std::string text;
      const char* message;
   };
   const Case cases[] = {
      {"<?xml version='1.0' encoding='no-such-encoding'?><r/>", "the encoding no-such-encoding is not known"},
      {"<?xml version='1.0' encoding='Big5&#xD800;'?><r/>", "\"Big5\xED\xA0\x80\" is no name of an encoding"},
      {"<?xml version='1.0' encoding='ISO-8859-1//TRANSLIT'?><r/>",
       "\"ISO-8859-1//TRANSLIT\" is no name of an encoding"},
      {"<?xml version='1.0' encoding='UTF-16'?><r/>",
       "the encoding UTF-16 does not write the characters of markup as they are"},
      {"<?xml version='1.0' encoding='EBCDIC-US'?><r/>",
       "the encoding EBCDIC-US does not write the characters of markup as they are"},
      {"<?xml version='1.0' encoding='Shift_JIS'?>\n<r>\x81</r>", "the text is not in Shift_JIS at line 2, column 4"},
      {"<?xml version='1.0' encoding='US-ASCII'?><r>caf\xE9</r>", "the text is not in US-ASCII at line 1, column 48"},
      // Read as UTF-8, the lead byte 0xC1 takes the closing quote and hides the name, so the
      // text is read as UTF-8, which it is not.
      {"<?xml version=\"1.0\" encoding=\"Big\xC1\"?>\n<r/>", "the text is not in UTF-8 at line 1, column 34"},
   };
   for (const Case& c : cases)
   {
      folder.writeFile("data/bad.xml", c.text);
      startConsoleCapture();
      EXPECT_STREQ(call(doc, "loadFile", (folder / "data/bad.xml").c_str()), "0") << c.message;
      std::string messages = takeConsoleCapture();
      EXPECT_NE(messages.find("bad.xml: " + std::string(c.message)), std::string::npos) << messages;
      EXPECT_STREQ(call(doc, "getErrorDesc"), "Error") << c.message;
   }
}
