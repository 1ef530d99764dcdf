// Tests of the script scanner: the token table, line counting, doc blocks, comments and the
// escape conversions of string literals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "console/compiler/compileSession.h"
#include "support/consoleTestSupport.h"
#include "console/escapes.h"
#include "console/compiler/scanner.h"
#include "support/scriptTestSupport.h"

namespace
{
class ScriptScanner : public ::testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }

   // The session each test scans in.
   CompileSession mSession;
};

// collapseEscape on a heap copy of exactly the text's size, so that reading past its end is
// caught by the sanitizers.
bool collapse(const std::string& text, std::string& result)
{
   std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
   std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
   bool ok = collapseEscape(buffer.get());
   result = buffer.get();
   return ok;
}

std::string expand(const std::string& text)
{
   std::unique_ptr<char[]> buffer(new char[text.size() * 4 + 1]);
   char* end = expandEscape(buffer.get(), text.c_str());
   EXPECT_EQ(*end, 0);
   EXPECT_EQ(std::size_t(end - buffer.get()), std::strlen(buffer.get()));
   return buffer.get();
}
} // namespace

TEST_F(ScriptScanner, TokenTable)
{
   struct Case
   {
      const char* text;
      const char* tokens;
   };
   const Case cases[] = {
      // Variables and names.
      {"$a::b::c", "var:$a::b::c"},
      {"a::b", "name:a op::: name:b"},
      {"%local", "var:%local"},
      {"$pref::Video::resolution", "var:$pref::video::resolution"},
      {"$a:b $a:::b", "var:$a:b var:$a:::b"},
      {"$a::", "var:$a op:::"},
      {"$0a", "illegal"},
      {"%0x1", "illegal"},
      {"$", "illegal"},
      {"$5", "illegal int:5"},
      {"%5", "char:% int:5"},
      {"ScanFoo::scanBar", "name:scanfoo op::: name:scanbar"},
      {"_x9 x_", "name:_x9 name:x_"},
      // Operators.
      {"--->", "op:-- op:->"},
      {"-->x", "op:--> name:x"},
      {"!$=", "op:!$="},
      {"!$a", "char:! var:$a"},
      {"$= %=", "op:$= op:%="},
      {"== != >= <= && || :: -- ++", "op:== op:!= op:>= op:<= op:&& op:|| op::: op:-- op:++"},
      {"<< >> += -= *= /= &= ^= |= <<= >>= ->", "op:<< op:>> op:+= op:-= op:*= op:/= op:&= op:^= op:|= op:<<= op:>>= op:->"},
      {"?[]()+-*/<>|.!:;{},&%^~=", "char:? char:[ char:] char:( char:) char:+ char:- char:* char:/ char:< char:> char:| "
                                   "char:. char:! char:: char:; char:{ char:} char:, char:& char:% char:^ char:~ char:="},
      {"a @ b NL c TAB d SPC e", "name:a concat:0 name:b concat:10 name:c concat:9 name:d concat:32 name:e"},
      {"NLX TABS spc", "name:nlx name:tabs name:spc"},
      // Numbers.
      {"0x1F 0XfF", "int:31 int:255"},
      {"07", "int:7"},
      {"1.5e-3", "float:0.0015"},
      {"2e3 2E+3", "float:2000 float:2000"},
      {"1.", "int:1 char:."},
      {".5", "char:. int:5"},
      {"1e", "int:1 name:e"},
      {"0x", "int:0 name:x"},
      {"-5", "char:- int:5"},
      {"0xFFFFFFFF", "int:-1"},
      // Hexadecimal integers keep their low 32 bits; decimal ones beyond the signed 32-bit
      // range are floats of their value.
      {"0x100000001", "int:1"},
      {"2147483647 2147483648", "int:2147483647 float:2147483648"},
      {"4294967297", "float:4294967297"},
      {"123456789012345", "float:123456789012345"},
      {"99999999999999999999", "float:1e+20"},
      {"1e999", "float:inf"},
      // Keywords and constants.
      {"break case continue datablock default do else for function if namespace new newmsg or package return "
       "switch switch$ while",
       "kw:break@1 kw:case@1 kw:continue@1 kw:datablock@1 kw:default@1 kw:do@1 kw:else@1 kw:for@1 kw:function@1 "
       "kw:if@1 kw:namespace@1 kw:new@1 kw:newmsg@1 kw:or@1 kw:package@1 kw:return@1 kw:switch@1 kw:switch$@1 "
       "kw:while@1"},
      {"true false", "int:1 int:0"},
      {"iff trueX If switchy", "name:iff name:truex name:if name:switchy"},
      {"\n\nwhile", "kw:while@3"},
      // Strings.
      {"\"\\c0ab\"", "str:\\x02\\x01ab"},
      {"\"a\\c0b\"", "str:a\\x01b"},
      {"'tag'", "tagged:tag"},
      {"\"\\x41\\x4a\\n\\t\\r\\\"\\\\\\q\"", "str:AJ\\x0A\\x09\\x0D\"\\q"},
      {"\"say 'hi'\" 'say \"hi\"'", "str:say 'hi' tagged:say \"hi\""},
      {"\"\\xZZ\" x", "illegal name:x"},
      {"\"abc", "illegal name:abc"},
      {"\"ab\ncd\"", "illegal name:ab name:cd illegal"},
      {"\"\"", "str:"},
      // Comments and blanks.
      {"a /* b \n c */ d", "name:a name:d"},
      {"/*/ x */y", "name:y"},
      {"// note\nx", "name:x"},
      {"//// four slashes\nx", "name:x"},
      {"x\t\v\f\ry", "name:x name:y"},
      // Illegal bytes.
      {"# ` \x80", "illegal illegal illegal"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(ScriptTest::scanAll(c.text), c.tokens) << "input: " << c.text;
   // A decimal integer too large for a double is infinite, as a float written out would be.
   EXPECT_EQ(ScriptTest::scanAll(std::string(400, '9').c_str()), "float:inf");
}

TEST_F(ScriptScanner, LinesAdvanceOverEveryLineFeed)
{
   struct Case
   {
      const char* text;
      S32 line;
   };
   const Case cases[] = {
      {"if", 1},
      {"\nif", 2},
      {"\r\n\r\nif", 3},
      {"\r\rif", 1},
      {"/* a\nb\n*/ if", 3},
      {"// c\n// d\nif", 3},
      {"/// doc\n/// doc\nif", 3},
   };
   for (const Case& c : cases)
   {
      std::string tokens = ScriptTest::scanAll(c.text);
      EXPECT_EQ(tokens.substr(tokens.rfind(' ') + 1), "kw:if@" + std::to_string(c.line)) << "input: " << c.text;
   }
}

TEST_F(ScriptScanner, DocBlocks)
{
   struct Case
   {
      const char* text;
      const char* tokens;
   };
   const Case cases[] = {
      {"/// one\n/// two\nx", "doc: one\\x0A two\\x0A name:x"},
      // A blank line between two doc lines stays inside the block.
      {"/// a\n\n/// b\n", "doc: a\\x0A\\x0A b\\x0A"},
      // Leading blanks end the block.
      {"/// a\n  /// b\n", "doc: a\\x0A doc: b\\x0A"},
      {"/// a\r\n", "doc: a\\x0A"},
      {"///\n", "doc:\\x0A"},
      {"/// a /// b\n", "doc: a  b\\x0A"},
      // A doc line needs its line end; at the end of the text it is a comment.
      {"/// last", ""},
      {"/// a\n/// last", "doc: a\\x0A"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(ScriptTest::scanAll(c.text), c.tokens) << "input: " << c.text;
}

TEST_F(ScriptScanner, InterningIgnoresCaseAndKeepsFirstSpelling)
{
   TokenValue first, second;
   Scanner::setScanBuffer("ScannerCaseProbe scannercaseprobe $ScannerVarProbe $SCANNERVARPROBE", "case.cs");
   ASSERT_EQ(Scanner::nextToken(first), TokName);
   ASSERT_EQ(Scanner::nextToken(second), TokName);
   EXPECT_EQ(first.str, second.str);
   EXPECT_STREQ(first.str, "ScannerCaseProbe");
   ASSERT_EQ(Scanner::nextToken(first), TokVariable);
   ASSERT_EQ(Scanner::nextToken(second), TokVariable);
   EXPECT_EQ(first.str, second.str);
   EXPECT_STREQ(first.str, "$ScannerVarProbe");
}

TEST_F(ScriptScanner, UnterminatedBlockCommentIsReported)
{
   ConsoleTest::Capture capture;
   Scanner::clearSyntaxError();
   EXPECT_EQ(ScriptTest::scanAll("a /* never closed\n"), "name:a");
   EXPECT_TRUE(Scanner::hadSyntaxError());
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "scan.cs Line: 2 - unexpected end of file found in comment"));
}

TEST_F(ScriptScanner, CollapseEscapes)
{
   struct Case
   {
      const char* text;
      bool ok;
      const char* result;
   };
   const Case cases[] = {
      {"plain", true, "plain"},
      {"\\n\\r\\t", true, "\n\r\t"},
      {"\\x41\\x6a\\x6A", true, "Ajj"},
      {"\\\\\\'\\\"\\q", true, "\\'\"q"},
      {"\\c0x", true, "\x02\x01x"},
      {"x\\c0\\c6\\c7\\c8\\c9\\cr\\cp\\co", true, "x\x01\x07\x0b\x0c\x0e\x0f\x10\x11"},
      {"\\X41", true, "X41"},
      // Malformed escapes: the text is rewritten up to them and kept as it was after them.
      {"a\\n\\xZZb", false, "a\n\\xZZb"},
      {"\\x4", false, "\\x4"},
      {"\\xg1", false, "\\xg1"},
      {"\\cz", false, "\\cz"},
      {"\\x00rest", false, "\\x00rest"},
      // Escapes cut off by the end of the text read nothing past it.
      {"\\x", false, "\\x"},
      {"\\x4", false, "\\x4"},
      {"\\c", false, "\\c"},
      {"end\\", true, "end\\"},
   };
   for (const Case& c : cases)
   {
      std::string result;
      EXPECT_EQ(collapse(c.text, result), c.ok) << "input: " << c.text;
      EXPECT_EQ(result, c.result) << "input: " << c.text;
   }
}

TEST_F(ScriptScanner, ExpandEscapes)
{
   struct Case
   {
      std::string text;
      const char* result;
   };
   const Case cases[] = {
      {"a\"b'c\\d", "a\\\"b\\'c\\\\d"},
      {"\t\n\r", "\\t\\n\\r"},
      {"\x01\x07\x0b\x0c\x0e\x0f", "\\c0\\c6\\c7\\c8\\c9\\cr"},
      {"\x08\x10\x11\x1f", "\\x08\\x10\\x11\\x1F"},
      {" ~\x7f\xc3\xa9", " ~\x7f\xc3\xa9"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(expand(c.text), c.result);
}

TEST_F(ScriptScanner, ExpandThenCollapseGivesEveryByteBack)
{
   for (U32 byte = 1; byte < 256; byte++)
   {
      std::string text = std::string("a") + char(byte) + "z";
      std::string result;
      EXPECT_TRUE(collapse(expand(text), result)) << "byte " << byte;
      EXPECT_EQ(result, text) << "byte " << byte;
   }

   // The whole range at once; only a leading byte 1 comes back as 2, 1.
   std::string all;
   for (U32 byte = 1; byte < 256; byte++)
      all += char(byte);
   std::string expanded = expand(all);
   EXPECT_LE(expanded.size(), all.size() * 4);
   std::string result;
   EXPECT_TRUE(collapse(expanded, result));
   EXPECT_EQ(result, "\x02" + all);
   EXPECT_TRUE(collapse(expand(all.substr(1)), result));
   EXPECT_EQ(result, all.substr(1));
}
