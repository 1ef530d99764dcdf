// Helpers shared by the scanner and parser tests (see scriptTestSupport.h).
#include "support/scriptTestSupport.h"

#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "console/compiler/ast.h"
#include "console/compiler/compilerArena.h"
#include "console/compiler/scanner.h"
#include "platform/numberConversion.h"

namespace ScriptTest
{
namespace
{
// Spelling of keywords and operators.
const std::map<S32, std::string>& spellings()
{
   // Built on the first call and shared by later ones. Its keys are the multi-character tokens;
   // single characters are handled in spell().
   static const std::map<S32, std::string> table = {
      {RwBreak, "break"},       {RwCase, "case"},       {RwContinue, "continue"}, {RwDatablock, "datablock"},
      {RwDefault, "default"},   {RwDo, "do"},           {RwElse, "else"},         {RwFor, "for"},
      {RwFunction, "function"}, {RwIf, "if"},           {RwNamespace, "namespace"}, {RwNew, "new"},
      {RwNewMsg, "newmsg"},     {RwOr, "or"},           {RwPackage, "package"},   {RwReturn, "return"},
      {RwSwitch, "switch"},     {RwSwitchStr, "switch$"}, {RwWhile, "while"},     {OpEq, "=="},
      {OpNotEq, "!="},          {OpGreaterEq, ">="},    {OpLessEq, "<="},         {OpAnd, "&&"},
      {OpOr, "||"},             {OpColonColon, "::"},   {OpMinusMinus, "--"},     {OpPlusPlus, "++"},
      {OpStrEq, "$="},          {OpStrNotEq, "!$="},    {OpShl, "<<"},            {OpShr, ">>"},
      {OpPlusAsn, "+="},        {OpMinusAsn, "-="},     {OpMulAsn, "*="},         {OpDivAsn, "/="},
      {OpModAsn, "%="},         {OpAndAsn, "&="},       {OpXorAsn, "^="},         {OpOrAsn, "|="},
      {OpShlAsn, "<<="},        {OpShrAsn, ">>="},      {OpIntName, "->"},        {OpIntNameR, "-->"},
   };
   return table;
}

// A code below 256 is the character itself, so 43 gives "+". Larger codes are looked up, and at()
// throws for one without an entry, so a new keyword or operator token needs a line in the table.
std::string spell(S32 op)
{
   if (op < 256)
      return std::string(1, char(op));
   return spellings().at(op);
}

// Text with control bytes written as \xNN, so that tests can compare bytes readably.
std::string visible(const char* text)
{
   std::string out;
   for (const char* p = text; *p; p++)
   {
      // Plain char may be signed; without the conversion, bytes from 128 up could turn negative
      // and print as longer hex numbers. A line feed becomes \x0A, while a backslash in the text
      // is left as it is.
      U8 c = U8(*p);
      if (c < 32 || c >= 127)
      {
         char hex[8];
         std::snprintf(hex, sizeof(hex), "\\x%02X", c);
         out += hex;
      }
      else
         out += char(c);
   }
   return out;
}

// An interned name in lower case: interning keeps whichever spelling came first in the
// process, so tests compare names without regard to case.
std::string name(const char* entry)
{
   // A null entry prints as "null" instead of being dereferenced.
   std::string out = entry ? entry : "null";
   for (char& c : out)
      if (c >= 'A' && c <= 'Z')
         c = char(c + 32);
   return out;
}

std::string number(F64 value)
{
   char text[Number::TextSize];
   Number::formatFloat(text, value);
   return text;
}

std::string concatName(S32 joiner)
{
   switch (joiner)
   {
   case 0:
      return "@";
   case '\n':
      return "NL";
   case '\t':
      return "TAB";
   // Whatever is not 0, a newline or a tab prints as SPC, not just a space character.
   default:
      return "SPC";
   }
}

// Declared ahead because the helpers below call print for child nodes, and print calls them in
// turn.
std::string print(const StmtNode* node);

// The nodes of an expression list, each preceded by a space.
std::string printArgs(const StmtNode* list)
{
   std::string out;
   // Follows the next links, so print itself must handle one node and leave its siblings alone.
   // The result starts with a space unless the list is empty; callers that don't want the space
   // cut it off.
   for (; list; list = list->next)
      out += " " + print(list);
   return out;
}

std::string withIndex(const char* entry, const ExprNode* index)
{
   return index ? name(entry) + "[" + print(index) + "]" : name(entry);
}

std::string printObject(const ObjectDeclNode* node)
{
   // The datablock flag is tested first and wins if both flags are set.
   std::string out = node->isDatablock ? "(datablock " : node->isMessage ? "(newmsg " : "(new ";
   // Square brackets around the object's name mark it as an internal name.
   out += print(node->classNameExpr) + " " + (node->isClassNameInternal ? "[" : "") + print(node->objectNameExpr) +
          (node->isClassNameInternal ? "]" : "");
   // No parent is expressed by an empty string, not by a null pointer: the first character is read
   // without a null check.
   if (*node->parentObject)
      out += " : " + name(node->parentObject);
   // Empty sections are left out altogether, so an expected string names only the parts the
   // declaration has.
   if (node->argList)
      out += " (args" + printArgs(node->argList) + ")";
   if (node->slotDecls)
      out += " (fields" + printArgs(node->slotDecls) + ")";
   if (node->subObjects)
      out += " (subs" + printArgs(node->subObjects) + ")";
   return out + ")";
}

// Finds the node's class by trying one dynamic_cast after another and prints it in prefix form,
// with children printed recursively, so that nesting shows in the brackets: a sum of 1 and 2 gives
// (+ 1 2). The first match wins, so a derived class has to be tried before its base. A class
// without a branch prints as "?".
std::string print(const StmtNode* node)
{
   // Missing parts stay visible: a loop without an initializer prints (loop null ...).
   if (!node)
      return "null";
   if (dynamic_cast<const BreakStmtNode*>(node))
      return "break";
   if (dynamic_cast<const ContinueStmtNode*>(node))
      return "continue";
   if (auto n = dynamic_cast<const ReturnStmtNode*>(node))
      return n->expr ? "(return " + print(n->expr) + ")" : "(return)";
   // With propagate set, the else part is printed as a single node after "next:", so a switch
   // reads as a chain of ifs. Otherwise it is a braced list, left out when there is none.
   if (auto n = dynamic_cast<const IfStmtNode*>(node))
   {
      // A switch case's else-block is the next case.
      std::string elsePart = n->propagate ? " next:" + print(n->elseBlock)
                             : n->elseBlock ? " " + printList(n->elseBlock)
                                            : "";
      return "(if " + print(n->testExpr) + " " + printList(n->ifBlock) + elsePart + ")";
   }
   if (auto n = dynamic_cast<const LoopStmtNode*>(node))
   {
      // A do loop prints its body before the test, in the order they run, and shows neither an
      // initializer nor an end expression.
      if (n->isDoLoop)
         return "(do " + printList(n->loopBlock) + " " + print(n->testExpr) + ")";
      return "(loop " + print(n->initExpr) + " " + print(n->testExpr) + " " + print(n->endLoopExpr) + " " +
             printList(n->loopBlock) + ")";
   }
   if (auto n = dynamic_cast<const FunctionDeclStmtNode*>(node))
   {
      std::string fn = n->nameSpace ? name(n->nameSpace) + "::" + name(n->fnName) : name(n->fnName);
      // A non-empty argument list begins with a space, which substr(1) removes; an empty one gives
      // "", from which nothing may be cut, hence the 0.
      return "(function " + fn + " (" + printArgs(n->args).substr(n->args ? 1 : 0) + ") " + printList(n->stmts) +
             (n->package ? " package " + name(n->package) : "") + ")";
   }
   // Integer and float unary nodes print alike, so the text does not tell a test which of the two
   // was built.
   if (auto n = dynamic_cast<const IntUnaryExprNode*>(node))
      return "(" + spell(n->op) + " " + print(n->expr) + ")";
   if (auto n = dynamic_cast<const FloatUnaryExprNode*>(node))
      return "(" + spell(n->op) + " " + print(n->expr) + ")";
   if (auto n = dynamic_cast<const TTagDerefNode*>(node))
      return "(* " + print(n->expr) + ")";
   if (auto n = dynamic_cast<const VarNode*>(node))
      return withIndex(n->varName, n->arrayIndex);
   if (auto n = dynamic_cast<const IntNode*>(node))
      return std::to_string(n->value);
   // The f keeps a float apart from an IntNode even where the digits are the same.
   if (auto n = dynamic_cast<const FloatNode*>(node))
      return "f" + number(n->value);
   // The doc flag is tested before the tag flag; tagged strings get single quotes and plain ones
   // double quotes.
   if (auto n = dynamic_cast<const StrConstNode*>(node))
      return n->doc ? "(doc \"" + visible(n->str) + "\")" : n->tag ? "'" + visible(n->str) + "'"
                                                                   : "\"" + visible(n->str) + "\"";
   if (auto n = dynamic_cast<const ConstantNode*>(node))
      return name(n->value);
   if (auto n = dynamic_cast<const ConditionalExprNode*>(node))
      return "(? " + print(n->testExpr) + " " + print(n->trueExpr) + " " + print(n->falseExpr) + ")";
   if (auto n = dynamic_cast<const AssignExprNode*>(node))
      return "(= " + withIndex(n->varName, n->arrayIndex) + " " + print(n->expr) + ")";
   // The node holds the plain operator, and the "=" is added here: '+' prints as "+=".
   if (auto n = dynamic_cast<const AssignOpExprNode*>(node))
      return "(" + spell(n->op) + "= " + withIndex(n->varName, n->arrayIndex) + " " + print(n->expr) + ")";
   if (auto n = dynamic_cast<const FuncCallExprNode*>(node))
   {
      // Indexed by callType, so the order must match its values 0, 1 and 2.
      static const char* const kinds[] = {"call", "method", "parent"};
      std::string fn = n->nameSpace ? name(n->nameSpace) + "::" + name(n->funcName) : name(n->funcName);
      return std::string("(") + kinds[n->callType] + " " + fn + printArgs(n->args) + ")";
   }
   if (auto n = dynamic_cast<const SlotAccessNode*>(node))
      return "(. " + print(n->objectExpr) + " " + withIndex(n->slotName, n->arrayExpr) + ")";
   if (auto n = dynamic_cast<const InternalSlotAccessNode*>(node))
      return std::string(n->recurse ? "(--> " : "(-> ") + print(n->objectExpr) + " " + print(n->slotExpr) + ")";
   if (auto n = dynamic_cast<const SlotAssignNode*>(node))
   {
      // Several values are put in braces, as in {1 2}, while a single one is printed bare and a
      // missing one as "null".
      std::string value = n->valueExpr && n->valueExpr->next ? "{" + printArgs(n->valueExpr).substr(1) + "}"
                                                            : print(n->valueExpr);
      // An assignment without an object expression shows "_" in its place.
      return "(.= " + (n->objectExpr ? print(n->objectExpr) : std::string("_")) + " " +
             withIndex(n->slotName, n->arrayExpr) + " " + value + ")";
   }
   if (auto n = dynamic_cast<const SlotAssignOpNode*>(node))
      return "(." + spell(n->op) + "= " + print(n->objectExpr) + " " + withIndex(n->slotName, n->arrayExpr) + " " +
             print(n->valueExpr) + ")";
   if (auto n = dynamic_cast<const ObjectDeclNode*>(node))
      return printObject(n);
   if (auto n = dynamic_cast<const StreqExprNode*>(node))
      return std::string(n->eq ? "($= " : "(!$= ") + print(n->left) + " " + print(n->right) + ")";
   if (auto n = dynamic_cast<const StrcatExprNode*>(node))
      return "(" + concatName(n->appendChar) + " " + print(n->left) + " " + print(n->right) + ")";
   if (auto n = dynamic_cast<const CommaCatExprNode*>(node))
      return "(, " + print(n->left) + " " + print(n->right) + ")";
   // Tried after the comparison, join and comma nodes: one of those derived from BinaryExprNode
   // would match here and lose its own form.
   if (auto n = dynamic_cast<const BinaryExprNode*>(node))
      return "(" + spell(n->op) + " " + print(n->left) + " " + print(n->right) + ")";
   return "?";
}

// Gives a token as its kind and value, choosing the member of the value union by kind. Kinds
// without a case of their own are single characters, keywords or operators.
std::string describe(S32 kind, const TokenValue& value)
{
   switch (kind)
   {
   case TokIllegal:
      return "illegal";
   case TokName:
      return "name:" + name(value.str);
   case TokVariable:
      return "var:" + name(value.str);
   case TokString:
      return "str:" + visible(value.str);
   case TokTagged:
      return "tagged:" + visible(value.str);
   case TokDocBlock:
      return "doc:" + visible(value.str);
   case TokInteger:
      return "int:" + std::to_string(value.i);
   case TokFloat:
      return "float:" + number(value.f);
   case TokConcat:
      return "concat:" + std::to_string(value.i);
   default:
      if (kind < 256)
      {
         // A character token must carry its own code as its value. A mismatch fails the running
         // test, but the text is still returned.
         EXPECT_EQ(value.i, kind);
         return std::string("char:") + char(kind);
      }
      // Relies on the keyword codes lying together between RwBreak and RwWhile. A keyword's value
      // is not its own code, so it is printed after the "@" and not compared with the kind as for
      // operators.
      if (kind >= RwBreak && kind <= RwWhile)
         return "kw:" + spell(kind) + "@" + std::to_string(value.i);
      EXPECT_EQ(value.i, kind);
      return "op:" + spell(kind);
   }
}
} // namespace

std::string scanAll(const char* text)
{
   // The scanner's state is shared by the whole process, so each scan sets its own buffer and
   // restarts before asking for the first token.
   Scanner::setScanBuffer(text, "scan.cs");
   Scanner::restart();
   std::string out;
   TokenValue value;
   // Only TokEnd stops the loop, and it is not printed; after an illegal token the scan goes on,
   // so the tokens behind it show up too.
   for (S32 kind; (kind = Scanner::nextToken(value)) != TokEnd;)
      out += (out.empty() ? "" : " ") + describe(kind, value);
   return out;
}

// Braces mark a statement list, so an empty one prints {} where a missing single node would print
// "null". print uses it for nested blocks, and the result has no space after the opening brace.
std::string printList(const StmtNode* list)
{
   return "{" + printArgs(list).substr(list ? 1 : 0) + "}";
}
} // namespace ScriptTest
