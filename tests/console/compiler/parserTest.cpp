// Tests of the script parser: tree shapes and operator precedence, the switch rewrite,
// packages, objects and datablocks, syntax errors with their reports, and deep nesting.
#include <gtest/gtest.h>

#include <pthread.h>
#include <string>
#include <vector>

#include "console/compiler/ast.h"
#include "console/compiler/compileSession.h"
#include "console/compiler/compilerArena.h"
#include "console/consoleParser.h"
#include "support/consoleTestSupport.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"
#include "support/scriptTestSupport.h"

namespace
{
struct ShapeCase
{
   const char* source;
   const char* tree;
};

class ScriptParser : public ::testing::Test
{
public:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      Con::setVariable("$ScriptError", "");
   }
   // Parses text as the compiler does and returns the result code.
   S32 parse(const std::string& text, const char* fileName = "test.cs")
   {
      mText = text;
      Scanner::clearSyntaxError();
      Parser::resetRootList();
      Scanner::setScanBuffer(mText.c_str(), fileName);
      Scanner::restart();
      return Parser::parse();
   }

   // The printed root list of a text that must parse.
   std::string tree(const std::string& text)
   {
      EXPECT_EQ(parse(text), Parser::Success) << text;
      EXPECT_FALSE(Scanner::hadSyntaxError()) << text;
      return ScriptTest::printList(Parser::getRootList());
   }

   // Each source parses into the printed tree.
   template <std::size_t N>
   void expectShapes(const ShapeCase (&cases)[N])
   {
      for (const ShapeCase& c : cases)
         EXPECT_EQ(tree(c.source), c.tree) << "source: " << c.source;
   }

   // The session each test parses in.
   CompileSession mSession;
   std::string mText;
};
} // namespace

TEST_F(ScriptParser, ExpressionPrecedenceAndGrouping)
{
   const ShapeCase cases[] = {
      // The conditional groups to the left.
      {"%x = a ? b : c ? d : e;", "{(= %x (? (? a b c) d e))}"},
      {"%x = a ? b ? c : d : e;", "{(= %x (? a (? b c d) e))}"},
      {"%x = a || b ? c : d || e;", "{(= %x (? (|| a b) c (|| d e)))}"},
      {"%x = 1 + 2 @ 3;", "{(= %x (@ (+ 1 2) 3))}"},
      {"%x = !a.b;", "{(= %x (! (. a b)))}"},
      {"%x = -2 * 3;", "{(= %x (* (- 2) 3))}"},
      {"%x = 1 - 2 - 3;", "{(= %x (- (- 1 2) 3))}"},
      {"%x = 1 + 2 * 3 % 4 / 5;", "{(= %x (+ 1 (/ (% (* 2 3) 4) 5)))}"},
      // One operator of each level, loosest first, so that each binds the rest.
      {"%x = a || b && c | d ^ e & f == g < h @ i << j + k * -l.m;",
       "{(= %x (|| a (&& b (| c (^ d (& e (== f (< g (@ h (<< i (+ j (* k (- (. l m))))))))))))))}"},
      // And tightest first, so that each groups to the left.
      {"%x = a * b + c << d @ e < f == g & h ^ i | j && k || l;",
       "{(= %x (|| (&& (| (^ (& (== (< (@ (<< (+ (* a b) c) d) e) f) g) h) i) j) k) l))}"},
      {"%x = a != b <= c >= d > e >> f;", "{(= %x (!= a (> (>= (<= b c) d) (>> e f))))}"},
      {"%x = a $= b !$= c NL d TAB e SPC f;", "{(= %x (SPC (TAB (NL (!$= ($= a b) c) d) e) f))}"},
      {"%x = ~!-*a;", "{(= %x (~ (! (- (* a)))))}"},
      {"%x = (1 + 2) * 3;", "{(= %x (* (+ 1 2) 3))}"},
      // Assignments nest to the right and take everything after them.
      {"%x = %y = 1 + 2;", "{(= %x (= %y (+ 1 2)))}"},
      {"%x = 1 + %y = 2 + 3;", "{(= %x (+ 1 (= %y (+ 2 3))))}"},
      {"%x = -%y = 2;", "{(= %x (- (= %y 2)))}"},
      {"%x = a.b.c;", "{(= %x (. (. a b) c))}"},
      {"%x = a.b[1, 2].c;", "{(= %x (. (. a b[(, 1 2)]) c))}"},
      {"%x = %o->child.f;", "{(= %x (. (-> %o child) f))}"},
      {"%x = %o-->(%n @ \"x\");", "{(= %x (--> %o (@ %n \"x\")))}"},
      {"%x = break;", "{(= %x break)}"},
      {"%x = 1.5 @ 'tag' @ \"s\";", "{(= %x (@ (@ f1.5 'tag') \"s\"))}"},
      {"%x = true + false;", "{(= %x (+ 1 0))}"},
   };
   expectShapes(cases);
}

TEST_F(ScriptParser, StatementExpressions)
{
   const ShapeCase cases[] = {
      {"foo();", "{(call foo)}"},
      {"foo(1, \"s\", 'tag');", "{(call foo 1 \"s\" 'tag')}"},
      {"NsOne::bar(1);", "{(call nsone::bar 1)}"},
      {"Parent::bar(1);", "{(parent parent::bar 1)}"},
      {"%o.m(1, 2);", "{(method m %o 1 2)}"},
      {"foo().bar().baz = 1;", "{(.= (method bar (call foo)) baz 1)}"},
      {"%a[1, 2] = 5;", "{(= %a[(, 1 2)] 5)}"},
      {"$g::v[%i] = %i;", "{(= $g::v[%i] %i)}"},
      {"%a++; %a--; %a -= 2; %a[1] <<= 2; %a >>= 1;",
       "{(+= %a f1) (-= %a f1) (-= %a 2) (<<= %a[1] 2) (>>= %a 1)}"},
      {"%a *= 2; %a /= 2; %a %= 2; %a &= 2; %a ^= 2; %a |= 2; %a += 2;",
       "{(*= %a 2) (/= %a 2) (%= %a 2) (&= %a 2) (^= %a 2) (|= %a 2) (+= %a 2)}"},
      {"%o.f = 5;", "{(.= %o f 5)}"},
      {"%o.f[2] = 5;", "{(.= %o f[2] 5)}"},
      {"%o.f = {1, 2, 3};", "{(.= %o f {1 2 3})}"},
      {"%o.f += 1; %o.f[1]++;", "{(.+= %o f 1) (.+= %o f[1] f1)}"},
      {"(%a).f = 1; 1.x = 2; break.x = 3;", "{(.= %a f 1) (.= 1 x 2) (.= break x 3)}"},
      {"%a++.x = 1;", "{(.= (+= %a f1) x 1)}"},
      {"return; return %a;", "{(return) (return %a)}"},
      {"break; continue;", "{break continue}"},
      {"/// about\nfoo();", "{(doc \" about\\x0A\") (call foo)}"},
   };
   expectShapes(cases);
}

TEST_F(ScriptParser, ControlFlow)
{
   const ShapeCase cases[] = {
      {"if (a) foo();", "{(if a {(call foo)})}"},
      {"if (a) { foo(); bar(); } else { }", "{(if a {(call foo) (call bar)})}"},
      // The dangling else binds to the nearest if.
      {"if (a) if (b) foo(); else bar();", "{(if a {(if b {(call foo)} {(call bar)})})}"},
      {"while (%i < 3) %i++;", "{(loop null (< %i 3) null {(+= %i f1)})}"},
      {"do %i++; while (%i < 3)", "{(do {(+= %i f1)} (< %i 3))}"},
      {"for (;;) break;", "{(loop null 1 null {break})}"},
      {"for (%i = 0; %i < 3; %i++) { continue; }", "{(loop (= %i 0) (< %i 3) (+= %i f1) {continue})}"},
      {"for (%i = 0;;) {} for (; %c;) {} for (;; %i++) {}",
       "{(loop (= %i 0) 1 null {}) (loop null %c null {}) (loop null 1 (+= %i f1) {})}"},
      // Switch statements become chains of if-statements.
      {"switch (%x) { case 1 or 2: a(); case 3: b(); default: c(); }",
       "{(if (|| (== %x 1) (== %x 2)) {(call a)} next:(if (== %x 3) {(call b)} {(call c)}))}"},
      {"switch (%x) { case 1 or 2 or 3: }", "{(if (|| (== %x 1) (|| (== %x 2) (== %x 3))) {})}"},
      {"switch$ (%s) { case \"a\": x(); y(); case \"b\": }",
       "{(if ($= %s \"a\") {(call x) (call y)} next:(if ($= %s \"b\") {}))}"},
   };
   expectShapes(cases);
}

TEST_F(ScriptParser, DeclarationsAndObjects)
{
   const ShapeCase cases[] = {
      {"function foo() {}", "{(function foo () {})}"},
      {"function NsTwo::bar(%a, %b) { return %a; }", "{(function nstwo::bar (%a %b) {(return %a)})}"},
      {"function Parent::bar() {}", "{(function parent::bar () {})}"},
      {"package P { function a() {} function NsThree::b() {} }; foo();",
       "{(function a () {} package p) (function nsthree::b () {} package p) (call foo)}"},
      {"datablock Cls(Name : Parent) { f = 1; datablock = 2; g[1] = 3; };",
       "{(datablock cls name : parent (fields (.= _ f 1) (.= _ datablock 2) (.= _ g[1] 3)))}"},
      {"datablock Cls(Name) { f = 1; };", "{(datablock cls name (fields (.= _ f 1)))}"},
      {"%o = new Cls(Name, 1, 2) { f = 1; new Sub() { g = 2; }; new Sub2(); };",
       "{(= %o (new cls name (args 1 2) (fields (.= _ f 1)) (subs (new sub \"\" (fields (.= _ g 2))) "
       "(new sub2 \"\"))))}"},
      {"new Cls([Inner]); new Cls([]);", "{(new cls [inner]) (new cls [\"\"])}"},
      {"new (%c)(%n @ 1); new Cls(: Parent, 5);", "{(new %c (@ %n 1)) (new cls \"\" : parent (args 5))}"},
      {"new Cls() {}; new Cls() { new Sub(); };", "{(new cls \"\") (new cls \"\" (subs (new sub \"\")))}"},
      {"newmsg Msg(Name : P) { f = 1; }; newmsg Msg();", "{(newmsg msg name : p (fields (.= _ f 1))) (newmsg msg \"\")}"},
      {"%x = new Cls().field;", "{(= %x (. (new cls \"\") field))}"},
   };
   expectShapes(cases);

   // The flags the code generator reads.
   ASSERT_EQ(parse("new Cls([Inner]); newmsg M(); datablock D(N) { a = 1; };"), Parser::Success);
   auto* internal = dynamic_cast<ObjectDeclNode*>(Parser::getRootList());
   ASSERT_NE(internal, nullptr);
   EXPECT_TRUE(internal->isClassNameInternal);
   EXPECT_FALSE(internal->isMessage || internal->isDatablock);
   EXPECT_STREQ(internal->parentObject, "");
   auto* message = dynamic_cast<ObjectDeclNode*>(internal->next);
   ASSERT_NE(message, nullptr);
   EXPECT_TRUE(message->isMessage);
   auto* datablock = dynamic_cast<ObjectDeclNode*>(message->next);
   ASSERT_NE(datablock, nullptr);
   EXPECT_TRUE(datablock->isDatablock);
}

TEST_F(ScriptParser, SwitchValueIsSharedByEveryComparison)
{
   ASSERT_EQ(parse("switch (next()) { case 1 or 2: a(); case 3: b(); }"), Parser::Success);
   auto* first = dynamic_cast<IfStmtNode*>(Parser::getRootList());
   ASSERT_NE(first, nullptr);
   EXPECT_TRUE(first->propagate);
   auto* either = dynamic_cast<IntBinaryExprNode*>(first->testExpr);
   ASSERT_NE(either, nullptr);
   auto* one = dynamic_cast<IntBinaryExprNode*>(either->left);
   auto* two = dynamic_cast<IntBinaryExprNode*>(either->right);
   auto* second = dynamic_cast<IfStmtNode*>(first->elseBlock);
   ASSERT_TRUE(one && two && second);
   auto* three = dynamic_cast<IntBinaryExprNode*>(second->testExpr);
   ASSERT_NE(three, nullptr);
   EXPECT_EQ(one->left, two->left);
   EXPECT_EQ(one->left, three->left);
   EXPECT_FALSE(second->propagate);
   // The case values no longer form a list.
   EXPECT_EQ(one->right->next, nullptr);
}

TEST_F(ScriptParser, NodesRecordFileAndLine)
{
   ASSERT_EQ(parse("\n\nif (a)\n{\n   foo(\n   );\n}\nwhile (1)\n   bar();\nswitch (%x) {\n case 1:\n case 2:\n}\n",
                   "lines.cs"),
             Parser::Success);
   auto* ifNode = dynamic_cast<IfStmtNode*>(Parser::getRootList());
   ASSERT_NE(ifNode, nullptr);
   EXPECT_EQ(ifNode->lineNumber, 3);
   EXPECT_STREQ(ifNode->fileName, "lines.cs");
   // A call is made when its ")" is read.
   EXPECT_EQ(ifNode->ifBlock->lineNumber, 6);
   auto* loop = dynamic_cast<LoopStmtNode*>(ifNode->next);
   ASSERT_NE(loop, nullptr);
   EXPECT_EQ(loop->lineNumber, 8);
   auto* firstCase = dynamic_cast<IfStmtNode*>(loop->next);
   ASSERT_NE(firstCase, nullptr);
   EXPECT_EQ(firstCase->lineNumber, 11);
   EXPECT_EQ(firstCase->elseBlock->lineNumber, 12);
}

TEST_F(ScriptParser, SyntaxErrors)
{
   const char* const sources[] = {
      // Only functions in a package, a datablock needs a field, "default" only last.
      "package P { %a = 1; };",
      "package P { };",
      "package P { function a() {} }",
      "datablock A(B) {};",
      "switch (%x) { default: a(); }",
      "switch (%x) { case 1: a(); default: b(); case 2: c(); }",
      "switch (%x) { }",
      // Doc blocks stand only where statements do.
      "new A() { /// doc\n f = 1; };",
      "foo(/// doc\n 1);",
      // Expressions that are not statements.
      "1 + 2;",
      "(foo());",
      "foo() + 1;",
      "%a;",
      "a.b;",
      "a = 1;",
      "-foo();",
      "foo",
      // Other malformed input.
      "do {} while (1);",
      "function f() { function g() {} }",
      "foo(;",
      "%a = ;",
      "%a[1][2] = 3;",
      "%a = 1",
      "if (a) else b();",
      "new A() { f = 1; new B(); g = 2; };",
      "new A() { newmsg B(); };",
      "newmsg A(x, 1);",
      "newmsg A([x]);",
      "a.b(1) = 2;",
      "a->b = 1;",
      "%a = $;",
      "%a = #;",
      "%a = \"\\xZZ\";",
      "\"\\xZZ\";",
      "%a = %0b;",
      "Foo::bar;",
      "return %a",
      "for (;) {}",
      "%o.f = {};",
      "datablock[1] = 2;",
      "new A() { datablock[1] = 2; };",
      "break",
   };
   for (const char* source : sources)
   {
      ConsoleTest::Capture capture;
      EXPECT_EQ(parse(source), Parser::SyntaxError) << source;
      EXPECT_TRUE(Scanner::hadSyntaxError()) << source;
      // Where the parse stopped for want of a ';' the report says so.
      const std::string at = "test.cs Line: " + std::to_string(Scanner::getCurrentLine()) + " - ";
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, at + "parse error") ||
                  capture.contains(ConsoleLogEntry::Error, at + "expected ';' after line 1"))
         << source;
   }
}

TEST_F(ScriptParser, AMissingSemicolonNamesTheLineItBelongsAfter)
{
   struct Case
   {
      const char* source;
      const char* message;
      const char* excerpt; // the excerpt's end, from the line before the marker
   };
   const Case cases[] = {
      // Found at the next statement, on the next line.
      {"%a = 1;\n%b = 2\nfoo();\n", "m.cs Line: 3 - expected ';' after line 2", "%b = 2\n##f##oo();\n"},
      // Blank lines and comments between: the line named is the one the statement ends on.
      {"%b = 2\n\n// note\n\n}\n", "m.cs Line: 5 - expected ';' after line 1", "\n##}##\n"},
      // On one line the two lines are the same.
      {"%b = 2 foo();", "m.cs Line: 1 - expected ';' after line 1", "b = 2 ##f##oo();"},
      // A statement over several lines is named by its last.
      {"foo(1,\n 2)\nbar();", "m.cs Line: 3 - expected ';' after line 2", " 2)\n##b##ar();"},
   };
   for (const Case& c : cases)
   {
      ConsoleTest::Capture capture;
      EXPECT_EQ(parse(c.source, "m.cs"), Parser::SyntaxError) << c.source;
      ASSERT_EQ(capture.messages.size(), 5u) << c.source;
      EXPECT_EQ(capture.messages[0].text, c.message) << c.source;
      const std::string& excerpt = capture.messages[3].text;
      const std::string end = c.excerpt;
      EXPECT_EQ(excerpt.substr(excerpt.size() - std::min(excerpt.size(), end.size())), end) << c.source;
   }
}

TEST_F(ScriptParser, ErrorReportShowsContext)
{
   ConsoleTest::Capture capture;
   EXPECT_EQ(parse("%a = 1;\nfoo(;\nbar();\n", "ctx.cs"), Parser::SyntaxError);
   const std::vector<std::string> expected = {
      "ctx.cs Line: 2 - parse error",
      ">>> Advanced script error report.  Line 2.",
      ">>> Some error context, with ## on sides of error halt:",
      // Everything back to the text's second character, the token where the parse stopped
      // between the markers, and the rest.
      "a = 1;\nfoo(##;##\nbar();\n",
      ">>> Error report complete.\n",
   };
   const U32 levels[] = {ConsoleLogEntry::Error, ConsoleLogEntry::Warning, ConsoleLogEntry::Warning,
                         ConsoleLogEntry::Error, ConsoleLogEntry::Warning};
   ASSERT_EQ(capture.messages.size(), expected.size());
   for (U32 i = 0; i < expected.size(); i++)
   {
      EXPECT_EQ(capture.messages[i].text, expected[i]);
      EXPECT_EQ(capture.messages[i].level, levels[i]);
   }
   auto entries = ConsoleTest::logEntries();
   ASSERT_GE(entries.size(), 1u);
   EXPECT_EQ(entries.back().mType, U32(ConsoleLogEntry::Script));
}

TEST_F(ScriptParser, ErrorContextIsBounded)
{
   // A long line: the excerpt keeps at most 1015 characters around the error point.
   std::string text = "%a = 1;\n" + std::string(3000, ' ') + "%b = ;" + std::string(3000, ' ') + "\nfoo();\n";
   {
      ConsoleTest::Capture capture;
      EXPECT_EQ(parse(text, "long.cs"), Parser::SyntaxError);
      ASSERT_EQ(capture.messages.size(), 5u);
      const std::string& excerpt = capture.messages[3].text;
      EXPECT_EQ(excerpt.size(), 1015u + 4u);
      EXPECT_EQ(excerpt.substr(excerpt.size() - 4), "####");
   }

   // At the end of the text there is no character at the error point.
   ConsoleTest::Capture atEnd;
   EXPECT_EQ(parse("foo(", "end.cs"), Parser::SyntaxError);
   ASSERT_EQ(atEnd.messages.size(), 5u);
   EXPECT_EQ(atEnd.messages[3].text, "oo(####");
}

TEST_F(ScriptParser, TextWithoutNameReportsOnlyTheMessage)
{
   ConsoleTest::Capture capture;
   EXPECT_EQ(parse("foo(;", nullptr), Parser::SyntaxError);
   ASSERT_EQ(capture.messages.size(), 1u);
   EXPECT_EQ(capture.messages[0].text, "parse error");
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "");
}

TEST_F(ScriptParser, ScriptErrorCollectsLinesAndHashCounts)
{
   // The counter starts at 1000 with the program and counts every reported error.
   std::string before = Con::getVariable("$ScriptErrorHash");
   S32 expected = before.empty() ? 1000 : std::stoi(before) + 1;

   EXPECT_EQ(parse("\n\n\n\n\n\n\n\n\n\n\nfoo(;\n", "twelve.cs"), Parser::SyntaxError);
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "twelve.cs Line: 12 - Syntax error.");
   EXPECT_EQ(Con::getIntVariable("$ScriptErrorHash"), expected);

   EXPECT_EQ(parse("foo(;", "one.cs"), Parser::SyntaxError);
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "twelve.cs Line: 12 - Syntax error.\none.cs Line: 1 - Syntax error.");
   EXPECT_EQ(Con::getIntVariable("$ScriptErrorHash"), expected + 1);
}

TEST_F(ScriptParser, CompletedDeclarationsStayAfterAnError)
{
   EXPECT_EQ(parse("a(); function f() {} b(; c();"), Parser::SyntaxError);
   EXPECT_EQ(ScriptTest::printList(Parser::getRootList()), "{(call a) (function f () {})}");
}

namespace
{
std::vector<std::string> gConsumed;

// Prints each declaration and then releases its nodes, as the code generator does.
void consumeDeclaration(StmtNode* declaration)
{
   gConsumed.push_back(ScriptTest::printList(declaration));
   Compiler::releaseNodes();
}
} // namespace

TEST_F(ScriptParser, AConsumerTakesEachDeclarationAsItIsCompleted)
{
   gConsumed.clear();
   Parser::setDeclarationConsumer(consumeDeclaration);
   // The nodes of each declaration are gone when the next one is parsed: a statement made of
   // an expression that is no statement-expression is still refused, wherever its node lies.
   EXPECT_EQ(parse("a(); %x = 1; package P { function f() {} function g() {} }; 5;"), Parser::SyntaxError);
   Parser::setDeclarationConsumer(nullptr);
   EXPECT_EQ(Parser::getRootList(), nullptr);
   const std::vector<std::string> expected = {"{(call a)}", "{(= %x 1)}",
                                              "{(function f () {} package p) (function g () {} package p)}"};
   EXPECT_EQ(gConsumed, expected);

   // Without a consumer the root list holds them again.
   EXPECT_EQ(tree("a(); b();"), "{(call a) (call b)}");
}

TEST_F(ScriptParser, UnterminatedCommentEndsTheText)
{
   ConsoleTest::Capture capture;
   // Between statements the text just ends, with the error reported by the scanner.
   EXPECT_EQ(parse("a(); /* open"), Parser::Success);
   EXPECT_TRUE(Scanner::hadSyntaxError());
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "test.cs Line: 1 - unexpected end of file found in comment"));
   // Inside a statement the parser reports too.
   EXPECT_EQ(parse("a( /* open"), Parser::SyntaxError);
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "test.cs Line: 1 - parse error"));
}

TEST_F(ScriptParser, DeepNestingFailsCleanly)
{
   struct Case
   {
      std::string opening;
      std::string closing;
   };
   const Case cases[] = {
      {"(", ")"},
      {"!", ""},
      {"- ", ""},
      {"foo(", ")"},
      {"%a[", "]"},
      {"%a = ", ""},
      {"1 ? ", " : 2"},
      {"new A(", ")"},
   };
   for (const Case& c : cases)
   {
      // Moderate depth parses.
      std::string text = "%x = ";
      for (int i = 0; i < 200; i++)
         text += c.opening;
      text += "1";
      for (int i = 0; i < 200; i++)
         text += c.closing;
      text += ";";
      EXPECT_EQ(parse(text), Parser::Success) << c.opening;

      // Great depth ends with a stack overflow report, not a crash.
      ConsoleTest::Capture capture;
      text = "%x = ";
      for (int i = 0; i < 100000; i++)
         text += c.opening;
      text += "1";
      for (int i = 0; i < 100000; i++)
         text += c.closing;
      text += ";";
      EXPECT_EQ(parse(text), Parser::StackOverflow) << c.opening;
      EXPECT_TRUE(Scanner::hadSyntaxError());
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "test.cs Line: 1 - parser stack overflow")) << c.opening;
   }

   // Statements nest the same way.
   const Case statements[] = {
      {"if (1) ", ""},
      {"if (1) { ", "}"},
      {"while (1) ", ""},
      {"do ", " while (1)"},
      {"for (;;) ", ""},
      {"switch (1) { case 1: ", "}"},
   };
   for (const Case& c : statements)
   {
      std::string text;
      for (int i = 0; i < 100; i++)
         text += c.opening;
      text += "foo();";
      for (int i = 0; i < 100; i++)
         text += c.closing;
      EXPECT_EQ(parse(text), Parser::Success) << c.opening;

      text.clear();
      for (int i = 0; i < 50000; i++)
         text += c.opening;
      text += "foo();";
      for (int i = 0; i < 50000; i++)
         text += c.closing;
      EXPECT_EQ(parse(text), Parser::StackOverflow) << c.opening;
   }

   // Long flat lists do not nest.
   std::string flat = "%x = 1";
   for (int i = 0; i < 50000; i++)
      flat += " + 1";
   flat += ";";
   for (int i = 0; i < 50000; i++)
      flat += "foo();";
   EXPECT_EQ(parse(flat), Parser::Success);
}

TEST_F(ScriptParser, DeepNestingOnASmallStackFailsCleanly)
{
   // On a thread with a small stack the parse stops before the stack runs out, well before
   // the table limit is reached.
   struct Job
   {
      ScriptParser* test;
      std::string text;
      S32 result = -1;
   } job{this, "%x = " + std::string(9000, '(') + "1" + std::string(9000, ')') + ";"};
   pthread_attr_t attr;
   pthread_attr_init(&attr);
   pthread_attr_setstacksize(&attr, 512 * 1024);
   pthread_t thread;
   ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* arg) -> void* {
                   Job* job = static_cast<Job*>(arg);
                   job->result = job->test->parse(job->text);
                   return nullptr;
                },
                &job),
             0);
   pthread_join(thread, nullptr);
   pthread_attr_destroy(&attr);
   EXPECT_EQ(job.result, Parser::StackOverflow);
}

TEST_F(ScriptParser, RegisteredAsTheDefaultScriptParser)
{
   ConsoleParser* parser = Con::getParserForFile("main.CS");
   ASSERT_NE(parser, nullptr);
   EXPECT_EQ(parser, Con::getParserForFile("noExtension"));
   EXPECT_EQ(parser->parse, &Parser::parse);
   EXPECT_EQ(parser->setScanBuffer, &Scanner::setScanBuffer);
   EXPECT_EQ(parser->getCurrentLine, &Scanner::getCurrentLine);
   EXPECT_EQ(parser->getCurrentFile, &Scanner::getCurrentFile);
   EXPECT_EQ(parser->restart, &Scanner::restart);
}

TEST_F(ScriptParser, ParentCallsIgnoreLetterCase)
{
   // Interning keeps the first spelling, so the comparison itself is checked with a name
   // interned with case.
   StringTableEntry upper = StringTable::insert("PARENT", true);
   EXPECT_EQ(FuncCallExprNode::alloc(StringTable::insert("f"), upper, nullptr, false)->callType,
             FuncCallExprNode::ParentCall);
   EXPECT_EQ(FuncCallExprNode::alloc(StringTable::insert("f"), StringTable::insert("Parents"), nullptr, false)->callType,
             FuncCallExprNode::FunctionCall);
   EXPECT_EQ(FuncCallExprNode::alloc(StringTable::insert("f"), upper, nullptr, true)->callType,
             FuncCallExprNode::MethodCall);
}
