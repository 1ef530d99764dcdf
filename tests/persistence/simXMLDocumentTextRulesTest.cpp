// The XML document object's text rules for outside files: entity references it does not expand
// kept as written, results cut at a character boundary, text that is not UTF-8 refused, and
// comments that XML refuses refused when read and when saved.
#include "simXMLDocumentFixture.h"

#include <cstring>

#include "support/consoleCapture.h"

TEST_F(SimXMLDocumentTest, EntityReferencesItDoesNotExpandAreKeptThroughReadingAndSaving)
{
   struct Case
   {
      const char* text;
      const char* attribute; // of "a"
      const char* content;   // the element's text
      const char* saved;
   };
   const Case cases[] = {
      {"<r a=\"&st4;\">&ent1;</r>", "&st4;", "&ent1;", "<r a=\"&st4;\">&ent1;</r>\r\n"},
      {"<r a='x &st4; y'>a &ent1; b &amp; c</r>", "x &st4; y", "a &ent1; b & c",
       "<r a=\"x &st4; y\">a &ent1; b &amp; c</r>\r\n"},
      // The predefined references and references to characters are expanded as before; an '&'
      // that starts no reference is escaped when saved.
      {"<r a=\"&lt;&#x41;\">&quot;&#66;&apos; &no ref; &x.y-z; & &;</r>", "<A", "\"B' &no ref; &x.y-z; & &;",
       "<r a=\"&lt;A\">&quot;B&apos; &amp;no ref; &x.y-z; &amp; &amp;;</r>\r\n"},
      // A reference written escaped reads as the text it is and is saved escaped again.
      {"<r a=\"&amp;st4;\">&amp;ent1; &ent2;</r>", "&st4;", "&ent1; &ent2;", "<r a=\"&amp;st4;\">&amp;ent1; &ent2;</r>\r\n"},
      // Inside comments the text stays as it is; a CDATA section's text is escaped when saved.
      {"<r a=\"1\"><!-- &c1; --><![CDATA[&d1;]]></r>", "1", "",
       "<r a=\"1\">\r\n   <!-- &c1; --><![CDATA[&amp;d1;]]>\r\n</r>\r\n"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      ASSERT_STREQ(call(doc, "parse", c.text), "1") << call(doc, "getErrorDesc");
      ASSERT_STREQ(call(doc, "pushFirstChildElement", "r"), "1");
      EXPECT_STREQ(call(doc, "attribute", "a"), c.attribute);
      EXPECT_STREQ(call(doc, "getText"), c.content);
      call(doc, "popElement");
      EXPECT_EQ(saved(), c.saved);
      // Read back, the saved document gives the same values and saves the same way.
      ASSERT_STREQ(call(doc, "loadFile", "out.xml"), "1");
      ASSERT_STREQ(call(doc, "pushFirstChildElement", "r"), "1");
      EXPECT_STREQ(call(doc, "attribute", "a"), c.attribute);
      EXPECT_STREQ(call(doc, "getText"), c.content);
      call(doc, "popElement");
      EXPECT_EQ(saved(), c.saved);
   }
}

TEST_F(SimXMLDocumentTest, AnAmpersandAScriptWritesIsEscapedEvenWhereItLooksLikeAReference)
{
   call(doc, "pushNewElement", "r");
   call(doc, "setAttribute", "a", "AT&T;");
   call(doc, "addText", "&ent1; &#x41;");
   EXPECT_EQ(saved(), "<r a=\"AT&amp;T;\">&amp;ent1; &#x41;</r>\r\n");
   ASSERT_STREQ(call(doc, "loadFile", "out.xml"), "1");
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "r"), "1");
   EXPECT_STREQ(call(doc, "attribute", "a"), "AT&T;");
   EXPECT_STREQ(call(doc, "getText"), "&ent1; A");
}

TEST_F(SimXMLDocumentTest, ShortResultsAreCutAtACharacterBoundary)
{
   // A value whose character of 2, 3 or 4 bytes begins at byte 254 loses that character whole;
   // one that ends at byte 255 is kept.
   struct Case
   {
      U32 asciiBefore;
      const char* character;
      U32 expectedLength;
   };
   const Case cases[] = {{254, "\xC3\xA9", 254}, {253, "\xE2\x82\xAC", 253}, {252, "\xF0\x9F\x98\x80", 252},
                         {254, "\xE2\x82\xAC", 254}, {253, "\xC3\xA9", 255}, {252, "\xE2\x82\xAC", 255},
                         {255, "\xC3\xA9", 255}};
   for (const Case& c : cases)
   {
      const std::string value = std::string(c.asciiBefore, 'v') + c.character + "tail";
      SCOPED_TRACE(testing::Message() << c.asciiBefore << " bytes before " << std::strlen(c.character));
      const std::string name = std::string(c.asciiBefore, 'n') + c.character + "tail";
      call(doc, "reset");
      call(doc, "pushNewElement", name.c_str());
      call(doc, "setAttribute", "a", value.c_str());
      const std::string attribute = call(doc, "attribute", "a");
      const std::string element = call(doc, "elementValue");
      EXPECT_EQ(attribute.size(), c.expectedLength);
      EXPECT_EQ(attribute, value.substr(0, c.expectedLength));
      EXPECT_EQ(element, name.substr(0, c.expectedLength));
   }
}

TEST_F(SimXMLDocumentTest, TextThatIsNotUtf8IsRefusedWithItsPosition)
{
   struct Case
   {
      const char* what;
      std::string text;
      const char* message;
   };
   const Case cases[] = {
      {"Latin-1 without a declaration", "<r>\ncaf\xE9</r>", "the text is not in UTF-8 at line 2, column 4"},
      {"GB18030 without a declaration", "<r>\xC4\xE3\xBA\xC3</r>", "the text is not in UTF-8 at line 1, column 4"},
      {"Latin-1 after a byte-order mark", "\xEF\xBB\xBF<r a='\xE9'/>", "the text is not in UTF-8 at line 1, column 10"},
      {"Latin-1 declared as UTF-8", "<?xml version='1.0' encoding='UTF-8'?><r>\xFF</r>",
       "the text is not in UTF-8 at line 1, column 42"},
      {"a surrogate in UTF-8's form", "<r>\xED\xA0\x80</r>", "the text is not in UTF-8 at line 1, column 4"},
      {"a character cut short at the end", "<r/>\xE2\x82", "the text is not in UTF-8 at line 1, column 5"},
      {"bytes inside a declaration", "<?xml version=\x9E\x9E?><e/>", "the text is not in UTF-8 at line 1, column 15"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      folder.writeFile("data/bad.xml", c.text);
      const std::string output = consoleOutputOf(
         [&] { EXPECT_STREQ(call(doc, "loadFile", (folder / "data/bad.xml").c_str()), "0"); });
      EXPECT_NE(output.find(std::string("bad.xml: ") + c.message), std::string::npos) << output;
      EXPECT_STREQ(call(doc, "getErrorDesc"), "Error");
   }
   // Declared in its own encoding, the same Latin-1 text reads.
   folder.writeFile("data/good.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><r>caf\xE9</r>");
   ASSERT_STREQ(call(doc, "loadFile", (folder / "data/good.xml").c_str()), "1");
   call(doc, "pushFirstChildElement", "r");
   EXPECT_STREQ(call(doc, "getText"), "caf\xC3\xA9");
}

TEST_F(SimXMLDocumentTest, CommentsThatXmlRefusesAreRefusedWhenReadAndWhenSaved)
{
   struct Case
   {
      const char* text;
      bool accepted;
   };
   const Case cases[] = {{"<r><!-- a -- b --></r>", false}, {"<r><!-- a ---></r>", false},
                         {"<!----><r/>", true},             {"<!-- a - b --><r/>", true},
                         {"<r><!--a-b-c--></r>", true},     {"<r/>\n<!-- -- -->", false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      const std::string output =
         consoleOutputOf([&] { EXPECT_STREQ(call(doc, "parse", c.text), c.accepted ? "1" : "0"); });
      EXPECT_EQ(output.find("which XML does not allow in a comment") != std::string::npos, !c.accepted) << output;
   }
   const std::string output = consoleOutputOf([&] { call(doc, "parse", "<r><!-- a -- b --></r>"); });
   EXPECT_NE(output.find("the comment at line 1, column 4 holds"), std::string::npos) << output;

   // A comment a script adds is saved only when XML allows it.
   for (const char* comment : {"a -- b", "ends in -"})
   {
      call(doc, "reset");
      call(doc, "pushNewElement", "r");
      call(doc, "addComment", comment);
      const std::string saving =
         consoleOutputOf([&] { EXPECT_STREQ(call(doc, "saveFile", "comment.xml"), "0") << comment; });
      EXPECT_NE(saving.find("which XML does not allow in a comment"), std::string::npos) << saving;
   }
   call(doc, "reset");
   call(doc, "pushNewElement", "r");
   call(doc, "addComment", " a - b ");
   EXPECT_STREQ(call(doc, "saveFile", "comment.xml"), "1");
   EXPECT_EQ(prefsFile("comment.xml"), "<r>\r\n   <!-- a - b -->\r\n</r>\r\n");
}
