// Tests of the XML document object through its script methods: the saved layout against a
// fixture, round trips of texts, CDATA and UTF-8, walking with the element stack and the
// attribute cursor, comments, object fields, and malformed or hostile input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tinyxml.h>

#include "persistence/simXMLDocumentFixture.h"
#include "persistence/xmlText.h"
#include "support/consoleCapture.h"

// Builds the document only through script methods, which take and return strings, so success is
// compared as "1". saveFile puts the relative name under the preference folder, where prefsFile
// reads it back for a comparison byte by byte.
TEST_F(SimXMLDocumentTest, ExampleDocumentIsWrittenAsTheFixture)
{
   call(doc, "addHeader");
   call(doc, "pushNewElement", "root");
   call(doc, "setAttribute", "a", "1");
   call(doc, "addText", "x<y");
   EXPECT_STREQ(call(doc, "saveFile", "d.xml"), "1");
   EXPECT_EQ(prefsFile("d.xml"), TempFolder::readFile(QUORREL_TEST_DATA "/xml/example.xml"));
}

// pushNewElement adds a child to the top element and makes it the new top. The two pops therefore
// close leaf and the first item, so that the second item lands in list. Elements still on the
// stack need no pop before saving.
TEST_F(SimXMLDocumentTest, NestedElementsAreIndentedThreeSpacesEach)
{
   call(doc, "pushNewElement", "list");
   call(doc, "pushNewElement", "item");
   call(doc, "setAttribute", "id", "1");
   call(doc, "pushNewElement", "leaf");
   call(doc, "popElement");
   call(doc, "popElement");
   call(doc, "pushNewElement", "item");
   call(doc, "addComment", "note");
   EXPECT_EQ(saved(), "<list>\r\n"
                      "   <item id=\"1\">\r\n"
                      "      <leaf />\r\n"
                      "   </item>\r\n"
                      "   <item>\r\n"
                      "      <!--note-->\r\n"
                      "   </item>\r\n"
                      "</list>\r\n");
}

TEST_F(SimXMLDocumentTest, TextsAreEscapedAndUtf8IsWrittenAsItIs)
{
   struct Case
   {
      const char* text;
      const char* written;
   };
   // An ampersand stays only where it begins a complete reference. In "bad \xE7m", 0xE7 announces
   // two more bytes but m is not one of them, so 0xE7 alone becomes a reference and m is kept.
   const Case cases[] = {
      {"a&b", "a&amp;b"},
      {"<tag>", "&lt;tag&gt;"},
      {"say \"hi\" 'there'", "say &quot;hi&quot; &apos;there&apos;"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"tab\there", "tab&#x09;here"},
      {"&#x41; stays", "&#x41; stays"},
      {"&#x no reference", "&amp;#x no reference"},
      // Bytes that are no UTF-8 character become references of their value.
      {"bad \xE7m and \xFF", "bad &#xE7;m and &#xFF;"},
      {"cut \xE2\x82", "cut &#xE2;&#x82;"},
   };
   for (const Case& c : cases)
   {
      // Drops the element and the stack of the previous case; otherwise the next t would be nested
      // in the last one.
      call(doc, "reset");
      call(doc, "pushNewElement", "t");
      call(doc, "addText", c.text);
      EXPECT_EQ(saved(), std::string("<t>") + c.written + "</t>\r\n") << c.text;
   }
}

// A double quote in the value switches the delimiter to apostrophes, and the quote itself is still
// escaped. The choice is made for each attribute, as p shows.
TEST_F(SimXMLDocumentTest, AttributeWithAQuoteIsWrittenBetweenApostrophes)
{
   call(doc, "pushNewElement", "e");
   call(doc, "setAttribute", "q", "a\"b");
   call(doc, "setAttribute", "p", "plain");
   EXPECT_EQ(saved(), "<e q='a&quot;b' p=\"plain\" />\r\n");
}

TEST_F(SimXMLDocumentTest, CDataAndUtf8SurviveARoundTrip)
{
   const char* accented = "\xC3\xA9t\xC3\xA9";
   call(doc, "addHeader");
   call(doc, "pushNewElement", "root");
   call(doc, "setAttribute", "name", accented);
   call(doc, "pushNewElement", "data");
   call(doc, "addData", "a<b & ]] c");
   call(doc, "popElement");
   call(doc, "pushNewElement", "text");
   call(doc, "addText", accented);
   ASSERT_STREQ(call(doc, "saveFile", "round.xml"), "1");
   // The writer escapes markup characters inside the CDATA section too. Loading turns them back,
   // so getData below returns the text as it was added.
   EXPECT_NE(prefsFile("round.xml").find("<data><![CDATA[a&lt;b &amp; ]] c]]></data>"), std::string::npos);

   // A second object has only the file to read from, so nothing left in doc's memory can make the
   // checks pass.
   SimXMLDocument* loaded = objects.add(new SimXMLDocument);
   ASSERT_STREQ(call(loaded, "loadFile", "round.xml"), "1") << call(loaded, "getErrorDesc");
   ASSERT_STREQ(call(loaded, "pushFirstChildElement", "root"), "1");
   EXPECT_STREQ(call(loaded, "attribute", "name"), accented);
   ASSERT_STREQ(call(loaded, "pushFirstChildElement", "data"), "1");
   EXPECT_STREQ(call(loaded, "getData"), "a<b & ]] c");
   // getText and getData each answer only for their own kind of child and give an empty string for
   // the other.
   EXPECT_STREQ(call(loaded, "getText"), "");
   ASSERT_STREQ(call(loaded, "nextSiblingElement", "text"), "1");
   EXPECT_STREQ(call(loaded, "getText"), accented);
   EXPECT_STREQ(call(loaded, "getData"), "");
}

TEST_F(SimXMLDocumentTest, ElementStackWalksChildrenAndSiblings)
{
   // Parsing leaves the element stack empty, so a walk begins by pushing the root by name. The
   // children of e are a text, x at index 0, and the two y at 1 and 2.
   ASSERT_STREQ(call(doc, "parse", "<r><e>text<x n='0'/><y n='1'/><y n='2'/></e></r>"), "1");
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "r"), "1");
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "e"), "1");
   EXPECT_STREQ(call(doc, "elementValue"), "e");
   // Index 1 counts elements only: the text child does not count.
   ASSERT_STREQ(call(doc, "pushChildElement", "1"), "1");
   EXPECT_STREQ(call(doc, "elementValue"), "y");
   EXPECT_STREQ(call(doc, "attributeS32", "n"), "1");
   ASSERT_STREQ(call(doc, "nextSiblingElement", "y"), "1");
   EXPECT_STREQ(call(doc, "attribute", "n"), "2");
   // An index past the last element or below zero pushes nothing, so the second y stays on top.
   EXPECT_STREQ(call(doc, "pushChildElement", "5"), "0");
   EXPECT_STREQ(call(doc, "pushChildElement", "-1"), "0");

   // A missing sibling leaves an empty top: everything on it is empty until it is popped.
   EXPECT_STREQ(call(doc, "nextSiblingElement", "missing"), "0");
   EXPECT_STREQ(call(doc, "attribute", "n"), "");
   EXPECT_STREQ(call(doc, "elementValue"), "");
   EXPECT_STREQ(call(doc, "attributeExists", "n"), "0");
   // An empty top has no element to take a child, so the push is ignored. The stack stays at
   // three: r, e and the empty entry, since nextSiblingElement replaces the top and does not push.
   call(doc, "pushNewElement", "ignored");
   EXPECT_EQ(doc->getStackSize(), 3u);
   call(doc, "popElement");
   EXPECT_STREQ(call(doc, "elementValue"), "e");
   EXPECT_STREQ(call(doc, "getText"), "text");
   call(doc, "removeText");
   EXPECT_STREQ(call(doc, "getText"), "");
   call(doc, "popElement");
   call(doc, "popElement");
   // The third pop finds the stack already empty and changes nothing, so the size does not wrap
   // below zero.
   call(doc, "popElement");
   EXPECT_EQ(doc->getStackSize(), 0u);
   EXPECT_STREQ(call(doc, "nextSiblingElement", "r"), "0");
}

TEST_F(SimXMLDocumentTest, AttributeCursorMovesBothWays)
{
   ASSERT_STREQ(call(doc, "parse", "<e a='1' b='2.5' c='x'/>"), "1");
   // With no element on the stack there is no attribute to move to, and the result is an empty
   // string.
   EXPECT_STREQ(call(doc, "nextAttribute"), "");
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "e"), "1");
   EXPECT_STREQ(call(doc, "firstAttribute"), "a");
   EXPECT_STREQ(call(doc, "nextAttribute"), "b");
   EXPECT_STREQ(call(doc, "nextAttribute"), "c");
   EXPECT_STREQ(call(doc, "nextAttribute"), "");
   // Past the end the cursor stays there and does not start again at a; firstAttribute or
   // lastAttribute places it anew.
   EXPECT_STREQ(call(doc, "nextAttribute"), "");
   EXPECT_STREQ(call(doc, "lastAttribute"), "c");
   EXPECT_STREQ(call(doc, "prevAttribute"), "b");
   EXPECT_STREQ(call(doc, "prevAttribute"), "a");
   EXPECT_STREQ(call(doc, "prevAttribute"), "");
   EXPECT_FLOAT_EQ(F32(std::atof(call(doc, "attributeF32", "b"))), 2.5f);
   // A missing attribute reads as 0, the same as one that holds 0; attributeExists tells them
   // apart.
   EXPECT_STREQ(call(doc, "attributeS32", "missing"), "0");
   // Setting an existing name replaces its value in place, so a remains the first attribute.
   call(doc, "setAttribute", "a", "changed");
   EXPECT_STREQ(call(doc, "attribute", "a"), "changed");
   EXPECT_STREQ(call(doc, "firstAttribute"), "a");
}

TEST_F(SimXMLDocumentTest, CommentsAreAddedUnderTheTopAndReadByIndex)
{
   // With an empty stack the comment goes to the document itself, beside the root element.
   call(doc, "addComment", "top level");
   call(doc, "pushNewElement", "e");
   call(doc, "addComment", "first");
   call(doc, "addText", "t");
   call(doc, "addComment", "third");
   EXPECT_STREQ(call(doc, "readComment", "0"), "first");
   // The index of readComment counts every child node, here comment, text, comment. It differs
   // from pushChildElement, which counts elements only. A node that is no comment, or an index
   // past the end, gives an empty string.
   EXPECT_STREQ(call(doc, "readComment", "1"), "");
   EXPECT_STREQ(call(doc, "readComment", "2"), "third");
   EXPECT_STREQ(call(doc, "readComment", "3"), "");
   call(doc, "popElement");
   EXPECT_STREQ(call(doc, "readComment", "0"), "top level");
}

// The new element becomes a child of the old top's parent and takes the old top's place on the
// stack, so the depth does not grow. With an empty stack it acts like pushNewElement.
TEST_F(SimXMLDocumentTest, AddNewElementReplacesTheTopWithASibling)
{
   call(doc, "addNewElement", "a"); // top level, pushed
   call(doc, "pushNewElement", "b");
   call(doc, "addNewElement", "c"); // a sibling of b under a
   EXPECT_EQ(doc->getStackSize(), 2u);
   EXPECT_STREQ(call(doc, "elementValue"), "c");
   EXPECT_EQ(saved(), "<a>\r\n   <b />\r\n   <c />\r\n</a>\r\n");
}

TEST_F(SimXMLDocumentTest, MalformedTextFailsWithAClearError)
{
   const char* cases[] = {"<a><b></a>", "<a", "", "<a x='1></a>", "<a></b>", "text only"};
   for (const char* text : cases)
   {
      startConsoleCapture();
      EXPECT_STREQ(call(doc, "parse", text), "0") << text;
      std::string messages = takeConsoleCapture();
      EXPECT_NE(messages.find("SimXMLDocument - parse:"), std::string::npos) << text << messages;
      EXPECT_STRNE(call(doc, "getErrorDesc"), "") << text;
      // Cleared in each round, so that the description checked next comes from that round's text
      // and not from an earlier failure.
      call(doc, "clearError");
      EXPECT_STREQ(call(doc, "getErrorDesc"), "") << text;
   }
   EXPECT_STREQ(call(doc, "loadFile", "does/not/exist.xml"), "0");
   EXPECT_STREQ(call(doc, "getErrorDesc"), "Failed to open file");

   // This object never gets a document because it is not registered. The method is called directly
   // and must still return a description.
   SimXMLDocument unregistered;
   EXPECT_STREQ(unregistered.getErrorDesc(), "No document");
}

TEST_F(SimXMLDocumentTest, DeepNestingIsRefusedNotOverflowed)
{
   std::string deep;
   // TinyXML parses nested elements by recursion, so this depth could exhaust the call stack if
   // the text reached it.
   for (U32 i = 0; i < 200000; i++)
      deep += "<a>";
   startConsoleCapture();
   EXPECT_STREQ(call(doc, "parse", deep.c_str()), "0");
   EXPECT_NE(takeConsoleCapture().find("elements nest deeper than"), std::string::npos);

   // Exactly MaxDepth levels must pass. The quoted > in each tag checks that the measure does not
   // take it for the end of the tag.
   std::string fine;
   for (U32 i = 0; i < XmlText::MaxDepth; i++)
      fine += "<a x='>'>";
   for (U32 i = 0; i < XmlText::MaxDepth; i++)
      fine += "</a>";
   EXPECT_STREQ(call(doc, "parse", fine.c_str()), "1") << call(doc, "getErrorDesc");

   call(doc, "reset");
   // Building by script is held to the same limit: the ten pushes beyond MaxDepth are ignored.
   for (U32 i = 0; i < XmlText::MaxDepth + 10; i++)
      call(doc, "pushNewElement", "e");
   EXPECT_EQ(doc->getStackSize(), XmlText::MaxDepth);
}

TEST_F(SimXMLDocumentTest, AnElementOfTooManyAttributesIsRefusedAtOnce)
{
   // TinyXML checks each attribute against those before it: 200,000 of them took minutes.
   const auto element = [](U32 attributes, const char* end) {
      std::string text = "<root><e";
      // Each value holds a >, as in a0='x>0', so a count that stopped at the first > would see one
      // attribute and let the element through.
      for (U32 i = 0; i < attributes; i++)
         text += " a" + std::to_string(i) + "='x>" + std::to_string(i) + "'";
      return text + end + "</root>";
   };
   for (const char* end : {"/>", "></e>"})
   {
      startConsoleCapture();
      EXPECT_STREQ(call(doc, "parse", element(200000, end).c_str()), "0") << end;
      EXPECT_NE(takeConsoleCapture().find("an element has 200000 attributes, more than 4096"), std::string::npos)
         << end;
      // The limit itself is still accepted; only a larger number is refused, for self-closing
      // elements and for those with an end tag.
      EXPECT_STREQ(call(doc, "parse", element(XmlText::MaxAttributes, end).c_str()), "1")
         << end << ": " << call(doc, "getErrorDesc");
   }
}

TEST_F(SimXMLDocumentTest, UnknownMarkupAndDeclarationKeepTheirForm)
{
   // The document type is markup that TinyXML does not interpret; it must come out in its place
   // between the declaration and the root.
   ASSERT_STREQ(call(doc, "parse", "<?xml version=\"1.0\" ?><!DOCTYPE thing><thing/>"), "1");
   EXPECT_EQ(saved(), "<?xml version=\"1.0\" ?>\r\n<!DOCTYPE thing>\r\n<thing />\r\n");
   // A quote inside a declaration value is escaped, so the value cannot end early.
   ASSERT_STREQ(call(doc, "parse", "<?xml version='1 \"x\"' ?><e/>"), "1");
   EXPECT_EQ(saved(), "<?xml version=\"1 &quot;x&quot;\" ?>\r\n<e />\r\n");
   ASSERT_STREQ(call(doc, "loadFile", "out.xml"), "1");
}

TEST_F(SimXMLDocumentTest, ObjectFieldsBecomePropertyElements)
{
   SimObject* subject = objects.add(new SimObject, "FieldSubject");
   subject->setInternalName("inner\tname");
   // With no element on the stack there is nothing to receive the fields, and the call must not
   // create one.
   call(doc, "setObjectAttributes", "FieldSubject");
   EXPECT_EQ(doc->getStackSize(), 0u);
   call(doc, "pushNewElement", "object");
   // An unknown object name is ignored and leaves the element on top for the next call.
   call(doc, "setObjectAttributes", "NoSuchObject");
   call(doc, "setObjectAttributes", "FieldSubject");
   EXPECT_STREQ(call(doc, "attribute", "Name"), "FieldSubject");
   bool foundInternalName = false;
   // Results are "1" or "0", so the first character decides. The walk makes no assumption about
   // the order of the fields, and it ends with an empty top where the last Property was.
   for (bool more = call(doc, "pushFirstChildElement", "Property")[0] == '1'; more;
        more = call(doc, "nextSiblingElement", "Property")[0] == '1')
      if (std::string(call(doc, "attribute", "name")) == "internalName")
      {
         foundInternalName = true;
         EXPECT_STREQ(call(doc, "attribute", "type"), "TypeString");
         // The tab in the field's value is stored as two characters, a backslash and a t.
         EXPECT_STREQ(call(doc, "attribute", "data"), "inner\\tname");
      }
   EXPECT_TRUE(foundInternalName);
}

TEST_F(SimXMLDocumentTest, SavingGoesUnderThePreferenceFolderOnly)
{
   call(doc, "pushNewElement", "e");
   // Folders missing from the relative path are created on the way.
   EXPECT_STREQ(call(doc, "saveFile", "sub/dir/file.xml"), "1");
   EXPECT_EQ(prefsFile("sub/dir/file.xml"), "<e />\r\n");
   startConsoleCapture();
   EXPECT_STREQ(call(doc, "saveFile", "../escape.xml"), "0");
   // Ends the capture so that the expected complaint stays out of the test output; its wording is
   // not checked.
   takeConsoleCapture();
}

TEST_F(SimXMLDocumentTest, ReferencesThatNameNoCharacterReadBackAsTheirText)
{
   // Texts that hold references literally (set by a script, or read from an unquoted
   // attribute value): one naming a character is written as it is, one naming none is
   // escaped, so that what is read back is the text that was written.
   struct Case
   {
      const char* text;
      const char* written;
      const char* readBack;
   };
   // U+10FFFF is the highest character, so &#x110000; names none. &#x100000041; does not fit in 32
   // bits; a value that wrapped would be 0x41 and read back as the letter A. Where the ampersand
   // is escaped, the text read back equals the text added.
   const Case cases[] = {
      {"&#x10FFFF;", "&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      {"&#x1A5555;", "&amp;#x1A5555;", "&#x1A5555;"},
      {"&#x110000;", "&amp;#x110000;", "&#x110000;"},
      {"&#x100000041;", "&amp;#x100000041;", "&#x100000041;"},
      {"&#xD800;", "&amp;#xD800;", "&#xD800;"},
      {"&#x0;", "&amp;#x0;", "&#x0;"},
      {"&#xFFFE;", "&amp;#xFFFE;", "&#xFFFE;"},
      // Characters TinyXML takes for white space at the start of a text become references.
      {"\xEF\xBB\xBFx", "&#xFEFF;x", "\xEF\xBB\xBFx"},
      {"\xEF\xBF\xBF", "&#xFFFF;", "\xEF\xBF\xBF"},
   };
   for (const Case& c : cases)
   {
      call(doc, "reset");
      call(doc, "pushNewElement", "t");
      call(doc, "addText", c.text);
      EXPECT_EQ(saved(), std::string("<t>") + c.written + "</t>\r\n") << c.text;
      ASSERT_STREQ(call(doc, "loadFile", "out.xml"), "1") << c.text;
      ASSERT_STREQ(call(doc, "pushFirstChildElement", "t"), "1") << c.text;
      EXPECT_STREQ(call(doc, "getText"), c.readBack) << c.text;
   }
}

TEST_F(SimXMLDocumentTest, WritingWhatWasReadIsSteadyFromTheSecondWrite)
{
   // A declaration whose unquoted version holds characters past ASCII and a reference beyond
   // U+10FFFF; with an element, so that the document is one.
   const std::string declaration("<?xml<?(ml vera&lt;b]] version=\xC5\x9E\xC5\x9E\xC5\x9E&#x1A5555;\xC5\x9E&#=&#xEE8;"
                                 "9~am\xC5\x99\xC5\x99\xC5\x99V</it</item>");
   ASSERT_STREQ(call(doc, "parse", (declaration + "<e a=&#x1A5555;x/>").c_str()), "1") << call(doc, "getErrorDesc");
   std::string writes[3];
   // Each save is loaded before the next one, so every write after the first starts from the
   // engine's own output. The first may differ from the parsed text while it is put in order; from
   // the second on, nothing may change.
   for (std::string& write : writes)
   {
      write = saved();
      ASSERT_STREQ(call(doc, "loadFile", "out.xml"), "1") << call(doc, "getErrorDesc") << "\n" << write;
   }
   EXPECT_EQ(writes[1], writes[2]);
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "e"), "1");
   EXPECT_STREQ(call(doc, "attribute", "a"), "&#x1A5555;x");
}

TEST_F(SimXMLDocumentTest, DocumentTypeWithAnInternalSubsetLoadsWholeAndIsKept)
{
   // Here > and ] appear inside a quoted entity value, a comment and a processing instruction.
   // None of them ends the subset; only the final ]> does.
   const std::string doctype = "<!DOCTYPE mime-info [\r\n"
                               "  <!ELEMENT mime-info (mime-type)+>\r\n"
                               "  <!ATTLIST mime-type type CDATA #REQUIRED>\r\n"
                               "  <!ENTITY arrow \"a > b ] c\">\r\n"
                               "  <!-- a comment with ] and > in it -->\r\n"
                               "  <?subset-instruction ]> ?>\r\n"
                               "]>";
   std::string text = "<?xml version=\"1.0\" ?>\r\n" + doctype + "\r\n<mime-info>\r\n";
   // Many elements follow the document type, so a text cut short or read wrongly after it shows up
   // as a wrong count. The text already uses the writer's layout, with CRLF and three spaces, so
   // the saved copy can be compared whole.
   const U32 Count = 2000;
   for (U32 i = 0; i < Count; i++)
      text += "   <mime-type type=\"t" + std::to_string(i) + "\" />\r\n";
   text += "</mime-info>\r\n";
   folder.writeFile("data/mime.xml", text);
   ASSERT_STREQ(call(doc, "loadFile", (folder / "data/mime.xml").c_str()), "1") << call(doc, "getErrorDesc");
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "mime-info"), "1");
   U32 count = 0;
   for (bool more = call(doc, "pushFirstChildElement", "mime-type")[0] == '1'; more;
        more = call(doc, "nextSiblingElement", "mime-type")[0] == '1')
      count++;
   EXPECT_EQ(count, Count);
   // Saved as it was read: the declaration, the document type whole, the elements.
   EXPECT_EQ(saved(), text);
}

TEST_F(SimXMLDocumentTest, TextTinyXmlCannotReadWholeFailsWithAMessage)
{
   struct Case
   {
      const char* what;
      const char* text;
      const char* message;
      const char* error;
   };
   // The message goes to the console after the file name, while error is what getErrorDesc
   // returns. Positions count from 1: two spaces precede "trailing", so it starts at column 3. In
   // the last case the > after a does not end the instruction, because only ?> would.
   const Case cases[] = {
      {"a DTD", "<?xml version=\"1.0\"?>\n<!ELEMENT a (b)>\n<!ATTLIST a x CDATA #IMPLIED>\n",
       "the text holds no element", "Error document empty."},
      {"a declaration only", "<?xml version=\"1.0\"?>", "the text holds no element", "Error document empty."},
      {"a comment only", "<!-- nothing -->", "the text holds no element", "Error document empty."},
      {"text after the element", "<a/>\n  trailing words", "the text cannot be read past line 2, column 3",
       "Error"},
      {"an unfinished internal subset", "<!DOCTYPE r [ <!ELEMENT r ANY> <r/>",
       "the document type declaration at line 1, column 1 does not end", "Error"},
      {"an unfinished processing instruction", "<r>\n  <?pi a > b </r>",
       "the processing instruction at line 2, column 3 does not end", "Error"},
   };
   for (const Case& c : cases)
   {
      folder.writeFile("data/bad.xml", c.text);
      startConsoleCapture();
      EXPECT_STREQ(call(doc, "loadFile", (folder / "data/bad.xml").c_str()), "0") << c.what;
      std::string messages = takeConsoleCapture();
      EXPECT_NE(messages.find("bad.xml: " + std::string(c.message)), std::string::npos) << c.what << "\n" << messages;
      EXPECT_STREQ(call(doc, "getErrorDesc"), c.error) << c.what;
      // Nothing of a failed document is left to walk.
      EXPECT_EQ(doc->getDocument()->FirstChild(), nullptr) << c.what;
   }
}

TEST_F(SimXMLDocumentTest, ProcessingInstructionsAreSavedAsTheyWereRead)
{
   // Targets that merely begin with xml, in either case, are instructions and not declarations.
   // They keep their quotes and spacing, and the > inside the php one does not end it.
   const std::string text = "<?xml version=\"1.0\" ?>\r\n"
                            "<?xml-stylesheet type=\"text/xsl\" href=\"style.xsl\"?>\r\n"
                            "<?XML-other a='1'?>\r\n"
                            "<root>\r\n"
                            "   <?php echo 1 > 0; ?>\r\n"
                            "   <a />\r\n"
                            "</root>\r\n";
   ASSERT_STREQ(call(doc, "parse", text.c_str()), "1") << call(doc, "getErrorDesc");
   EXPECT_EQ(saved(), text);
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "root"), "1");
   // The php instruction comes first in root but is not an element, so index 0 is a.
   EXPECT_STREQ(call(doc, "pushChildElement", "0"), "1");
   EXPECT_STREQ(call(doc, "elementValue"), "a");
   // A comment that looks like the engine's own marks stays a comment.
   const std::string marked = "<?pi?><r><!--\x01" "aaaaaaa0--></r>";
   ASSERT_STREQ(call(doc, "parse", marked.c_str()), "1") << call(doc, "getErrorDesc");
   ASSERT_STREQ(call(doc, "pushFirstChildElement", "r"), "1");
   // The literal is split because a hex escape takes every hex digit after it, and the letters a
   // would otherwise become part of \x01.
   EXPECT_STREQ(call(doc, "readComment", "0"), "\x01" "aaaaaaa0");
}

TEST_F(SimXMLDocumentTest, DeepNestingBehindEveryKindOfMarkupIsRefused)
{
   // The nesting is measured as TinyXML will read the text: a quote in a declaration's
   // unknown attribute, a processing instruction or a document type declaration in front
   // hides none of the elements from the measure.
   std::string deep;
   for (U32 i = 0; i < 100000; i++)
      deep += "<a>";
   // Each front holds something that could mislead a simple scan: an open quote, a ?> inside a
   // quoted value, a bare > in an instruction, a > in an entity value or comment, and an
   // instruction's opening inside a comment.
   const char* fronts[] = {"<?xml a=\"", "<?xml version='1.0' b='?>", "<?pi a > b ?>",
                           "<!DOCTYPE r [ <!ENTITY e '>'> <!-- > --> ]>", "<!-- <?pi --><?x"};
   for (const char* front : fronts)
   {
      startConsoleCapture();
      EXPECT_STREQ(call(doc, "parse", (front + deep).c_str()), "0") << front;
      std::string messages = takeConsoleCapture();
      // A return of "0" is not enough, since some fronts are malformed in themselves; the message
      // must show that the depth was the reason.
      EXPECT_NE(messages.find("elements nest deeper than"), std::string::npos) << front << "\n" << messages.substr(0, 300);
   }
}
