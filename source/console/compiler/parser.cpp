// The script parser (see parser.h): recursive descent over the statements and declarations,
// precedence climbing over the expression operators, one token of look-ahead. Nodes are made
// when their last token has been read, or the look-ahead token when only that can end them.
//
// The parse counts the entries a table-driven parser's stacks would hold for the constructs
// still open (one per symbol already read of each), and stops with "parser stack overflow"
// past MaxStackEntries; it stops the same way before the C++ stack itself runs short.
#include "console/compiler/parser.h"

#include "console/compiler/ast.h"
#include "console/compiler/compileSession.h"
#include "console/compiler/scanner.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/platformStack.h"
#include "platform/platformString.h"

namespace
{
Parser::State& parseState()
{
   return CompileSession::current().parse;
}

// ---- Tokens and failure ------------------------------------------------------------------------

S32 peek()
{
   Parser::State& state = parseState();
   if (!state.haveToken)
   {
      state.token = Scanner::nextToken(state.value);
      state.haveToken = true;
   }
   return state.token;
}

TokenValue take()
{
   Parser::State& state = parseState();
   peek();
   state.haveToken = false;
   state.lastTokenLine = Scanner::getCurrentLine();
   return state.value;
}

bool failed()
{
   return parseState().result != Parser::Success;
}

void fail(S32 result, const char* message)
{
   if (failed())
      return;
   parseState().result = result;
   Scanner::reportError("%s", message);
}

void parseError()
{
   fail(Parser::SyntaxError, "parse error");
}

bool expect(S32 token)
{
   if (peek() != token)
   {
      // A missing ';' is found at the token after it, often on the next line: the report names
      // the line it belongs after as well.
      if (token == ';' && !failed())
      {
         char message[64];
         strFormat(message, sizeof(message), "expected ';' after line %d", parseState().lastTokenLine);
         fail(Parser::SyntaxError, message);
      }
      parseError();
      return false;
   }
   take();
   return true;
}

bool expectName(StringTableEntry& name)
{
   if (peek() != TokName)
   {
      parseError();
      return false;
   }
   name = take().str;
   return true;
}

// ---- Nesting limits ----------------------------------------------------------------------------

// Entries held on the table-driven stacks while a construct's inner parts are parsed.
class StackEntries
{
public:
   explicit StackEntries(U32 count) : mCount(count) { parseState().stackEntries += count; }
   ~StackEntries() { parseState().stackEntries -= mCount; }
   StackEntries(const StackEntries&) = delete;
   StackEntries& operator=(const StackEntries&) = delete;

   void add(U32 count)
   {
      mCount += count;
      parseState().stackEntries += count;
   }

private:
   U32 mCount;
};

// False, with the overflow reported, when one more nested construct does not fit.
bool roomToNest()
{
   Parser::State& state = parseState();
   if (state.stackEntries < Parser::MaxStackEntries &&
       Platform::currentStackPosition() > state.stackLimit)
      return true;
   fail(Parser::StackOverflow, "parser stack overflow");
   return false;
}

// ---- Helpers -----------------------------------------------------------------------------------

template <class T>
T* statementExpr(T* node)
{
   parseState().statementExpr = node;
   return node;
}

// Appends a node (or a list) to the list head..tail, keeping tail on its last node.
template <class T>
void appendTo(T*& head, T*& tail, T* node)
{
   if (!head)
      head = node;
   else
      tail->next = node;
   tail = node;
   while (tail->next)
      tail = static_cast<T*>(tail->next);
}

// Binding level of a binary operator token (1 loosest), 0 for other tokens.
S32 binaryPrecedence(S32 token)
{
   switch (token)
   {
   case '?':
      return 1;
   case OpOr:
      return 2;
   case OpAnd:
      return 3;
   case '|':
      return 4;
   case '^':
      return 5;
   case '&':
      return 6;
   case OpEq:
   case OpNotEq:
      return 7;
   case '<':
   case '>':
   case OpLessEq:
   case OpGreaterEq:
      return 8;
   case TokConcat:
   case OpStrEq:
   case OpStrNotEq:
      return 9;
   case OpShl:
   case OpShr:
      return 10;
   case '+':
   case '-':
      return 11;
   case '*':
   case '/':
   case '%':
      return 12;
   default:
      return 0;
   }
}

// The operation of an assignment-operator token, 0 for other tokens.
S32 assignOperator(S32 token)
{
   switch (token)
   {
   case OpPlusPlus:
   case OpPlusAsn:
      return '+';
   case OpMinusMinus:
   case OpMinusAsn:
      return '-';
   case OpMulAsn:
      return '*';
   case OpDivAsn:
      return '/';
   case OpModAsn:
      return '%';
   case OpAndAsn:
      return '&';
   case OpXorAsn:
      return '^';
   case OpOrAsn:
      return '|';
   case OpShlAsn:
      return OpShl;
   case OpShrAsn:
      return OpShr;
   default:
      return 0;
   }
}

ExprNode* makeBinary(S32 token, S32 joiner, ExprNode* left, ExprNode* right)
{
   switch (token)
   {
   case '+':
   case '-':
   case '*':
   case '/':
      return FloatBinaryExprNode::alloc(token, left, right);
   case OpStrEq:
   case OpStrNotEq:
      return StreqExprNode::alloc(left, right, token == OpStrEq);
   case TokConcat:
      return StrcatExprNode::alloc(left, right, joiner);
   default:
      return IntBinaryExprNode::alloc(token, left, right);
   }
}

// ---- Expressions -------------------------------------------------------------------------------

ExprNode* parseExpression();
ExprNode* parseBinary(S32 minPrecedence);
ObjectDeclNode* parseObjectCreation();

// argument-list: expression { "," expression }
ExprNode* parseArgumentList()
{
   ExprNode* head = parseExpression();
   if (failed())
      return nullptr;
   StackEntries entries(2);
   ExprNode* tail = head;
   while (peek() == ',')
   {
      take();
      ExprNode* arg = parseExpression();
      if (failed())
         return nullptr;
      appendTo(head, tail, arg);
   }
   return head;
}

// The arguments after a call's "(", and its ")".
ExprNode* parseCallArguments()
{
   ExprNode* args = peek() == ')' ? nullptr : parseArgumentList();
   if (failed() || !expect(')'))
      return nullptr;
   return args;
}

// index-expression: expression { "," expression }, joined by CommaCatExprNodes.
ExprNode* parseIndex()
{
   ExprNode* index = parseExpression();
   if (failed())
      return nullptr;
   StackEntries entries(2);
   while (peek() == ',')
   {
      take();
      ExprNode* part = parseExpression();
      if (failed())
         return nullptr;
      index = CommaCatExprNode::alloc(index, part);
   }
   return index;
}

// ["[" index-expression "]"]: the index, or null where there is none; false on a syntax error.
bool parseOptionalIndex(StackEntries& entries, ExprNode*& index)
{
   index = nullptr;
   if (peek() != '[')
      return true;
   take();
   entries.add(1);
   index = parseIndex();
   if (failed() || !expect(']'))
      return false;
   entries.add(2);
   return true;
}

// The value of an assignment operator at the look-ahead: 1 for "++" and "--", else the
// expression after it.
ExprNode* parseAssignValue()
{
   S32 token = peek();
   take();
   if (token == OpPlusPlus || token == OpMinusMinus)
      return FloatNode::alloc(1);
   StackEntries entries(1);
   return parseExpression();
}

// class-name: NAME | "(" expression ")"
ExprNode* parseClassName()
{
   if (peek() == TokName)
      return ConstantNode::alloc(take().str);
   if (!expect('('))
      return nullptr;
   StackEntries entries(1);
   ExprNode* name = parseExpression();
   if (failed() || !expect(')'))
      return nullptr;
   return name;
}

// NAME, or a call of NAME or NAME::NAME.
ExprNode* parseNamePrimary()
{
   StringTableEntry name = take().str;
   StringTableEntry nameSpace = nullptr;
   StackEntries entries(1);
   if (peek() == OpColonColon)
   {
      take();
      nameSpace = name;
      if (!expectName(name) || !expect('('))
         return nullptr;
      entries.add(3);
   }
   else if (peek() == '(')
   {
      take();
      entries.add(1);
   }
   else
      return ConstantNode::alloc(name);
   ExprNode* args = parseCallArguments();
   if (failed())
      return nullptr;
   return statementExpr(FuncCallExprNode::alloc(name, nameSpace, args, false));
}

// VARIABLE with an optional index, as a value or assigned to.
ExprNode* parseVariablePrimary()
{
   StringTableEntry name = take().str;
   StackEntries entries(1);
   ExprNode* index;
   if (!parseOptionalIndex(entries, index))
      return nullptr;
   if (peek() == '=')
   {
      take();
      entries.add(1);
      ExprNode* value = parseExpression();
      if (failed())
         return nullptr;
      return statementExpr(AssignExprNode::alloc(name, index, value));
   }
   if (S32 op = assignOperator(peek()))
   {
      ExprNode* value = parseAssignValue();
      if (failed())
         return nullptr;
      return statementExpr(AssignOpExprNode::alloc(name, index, value, op));
   }
   return VarNode::alloc(name, index);
}

ExprNode* parsePrimary()
{
   switch (peek())
   {
   case '(':
   {
      take();
      StackEntries entries(1);
      ExprNode* inner = parseExpression();
      if (failed() || !expect(')'))
         return nullptr;
      parseState().statementExpr = nullptr;
      return inner;
   }
   case TokString:
      return StrConstNode::alloc(take().str, false);
   case TokTagged:
      return StrConstNode::alloc(take().str, true);
   case TokInteger:
      return IntNode::alloc(take().i);
   case TokFloat:
      return FloatNode::alloc(take().f);
   case TokName:
      return parseNamePrimary();
   case TokVariable:
      return parseVariablePrimary();
   case RwBreak:
      take();
      return ConstantNode::alloc(StringTable::insert("break"));
   case RwNew:
   case RwNewMsg:
      return parseObjectCreation();
   default:
      parseError();
      return nullptr;
   }
}

// What follows ".NAME" on an object: a method call, a field (with an optional index), or an
// assignment to the field.
ExprNode* parseField(ExprNode* object)
{
   StackEntries entries(2);
   StringTableEntry field;
   if (!expectName(field))
      return nullptr;
   entries.add(1);
   if (peek() == '(')
   {
      take();
      entries.add(1);
      ExprNode* args = parseCallArguments();
      if (failed())
         return nullptr;
      // The object is the method's first argument.
      object->next = args;
      return statementExpr(FuncCallExprNode::alloc(field, nullptr, object, true));
   }
   ExprNode* index;
   if (!parseOptionalIndex(entries, index))
      return nullptr;
   if (peek() == '=')
   {
      take();
      entries.add(1);
      ExprNode* value;
      if (peek() == '{')
      {
         take();
         entries.add(1);
         value = parseArgumentList();
         if (failed() || !expect('}'))
            return nullptr;
      }
      else
      {
         value = parseExpression();
         if (failed())
            return nullptr;
      }
      return statementExpr(SlotAssignNode::alloc(object, index, field, value));
   }
   if (S32 op = assignOperator(peek()))
   {
      ExprNode* value = parseAssignValue();
      if (failed())
         return nullptr;
      return statementExpr(SlotAssignOpNode::alloc(object, index, field, op, value));
   }
   return SlotAccessNode::alloc(object, index, field);
}

// The tightest level: ".NAME" fields and method calls, "->" and "-->" internal names.
ExprNode* parsePostfix(ExprNode* expr)
{
   for (;;)
   {
      S32 token = peek();
      if (token == '.')
      {
         take();
         expr = parseField(expr);
      }
      else if (token == OpIntName || token == OpIntNameR)
      {
         take();
         StackEntries entries(2);
         ExprNode* name = parseClassName();
         if (failed())
            return nullptr;
         expr = InternalSlotAccessNode::alloc(expr, name, token == OpIntNameR);
      }
      else
         return expr;
      if (failed())
         return nullptr;
   }
}

// Prefix operators, then a primary with its postfix parts.
ExprNode* parseUnary()
{
   if (!roomToNest())
      return nullptr;
   S32 token = peek();
   if (token == '-' || token == '!' || token == '~' || token == '*')
   {
      take();
      StackEntries entries(1);
      ExprNode* operand = parseUnary();
      if (failed())
         return nullptr;
      if (token == '-')
         return FloatUnaryExprNode::alloc(token, operand);
      if (token == '*')
         return TTagDerefNode::alloc(operand);
      return IntUnaryExprNode::alloc(token, operand);
   }
   ExprNode* primary = parsePrimary();
   if (failed())
      return nullptr;
   return parsePostfix(primary);
}

// Binary operators binding at least minPrecedence, after the left operand. All group to the
// left, the conditional too: its false part binds tighter than "?".
ExprNode* parseBinaryRest(ExprNode* left, S32 minPrecedence)
{
   for (;;)
   {
      S32 token = peek();
      S32 precedence = binaryPrecedence(token);
      if (!precedence || precedence < minPrecedence)
         return left;
      S32 joiner = take().i;
      StackEntries entries(2);
      if (token == '?')
      {
         ExprNode* trueExpr = parseExpression();
         if (failed() || !expect(':'))
            return nullptr;
         entries.add(2);
         ExprNode* falseExpr = parseBinary(2);
         if (failed())
            return nullptr;
         left = ConditionalExprNode::alloc(left, trueExpr, falseExpr);
      }
      else
      {
         ExprNode* right = parseBinary(precedence + 1);
         if (failed())
            return nullptr;
         left = makeBinary(token, joiner, left, right);
      }
   }
}

ExprNode* parseBinary(S32 minPrecedence)
{
   ExprNode* left = parseUnary();
   if (failed())
      return nullptr;
   return parseBinaryRest(left, minPrecedence);
}

ExprNode* parseExpression()
{
   return parseBinary(1);
}

// ---- Objects -----------------------------------------------------------------------------------

// parent-part: [":" NAME]; the empty name when absent.
StringTableEntry parseParentPart()
{
   if (peek() != ':')
      return StringTable::insert("");
   take();
   StringTableEntry parent = nullptr;
   expectName(parent);
   return parent;
}

// object-name: an expression, or the empty text where the name is left out.
ExprNode* parseObjectName()
{
   S32 token = peek();
   if (token == ':' || token == ',' || token == ')' || token == ']')
      return StrConstNode::alloc("", false);
   return parseExpression();
}

// field-assignment: NAME ["[" index "]"] "=" expression ";" | "datablock" "=" expression ";"
SlotAssignNode* parseFieldAssignment()
{
   StringTableEntry name;
   ExprNode* index = nullptr;
   StackEntries entries(1);
   if (peek() == RwDatablock)
   {
      take();
      name = StringTable::insert("datablock");
   }
   else
   {
      name = take().str;
      if (!parseOptionalIndex(entries, index))
         return nullptr;
   }
   if (!expect('='))
      return nullptr;
   entries.add(1);
   ExprNode* value = parseExpression();
   if (failed() || !expect(';'))
      return nullptr;
   return SlotAssignNode::alloc(nullptr, index, name, value);
}

// Field assignments for as long as they follow one another (none is fine).
SlotAssignNode* parseFieldList()
{
   SlotAssignNode* head = nullptr;
   SlotAssignNode* tail = nullptr;
   StackEntries entries(1);
   while (peek() == TokName || peek() == RwDatablock)
   {
      SlotAssignNode* field = parseFieldAssignment();
      if (failed())
         return nullptr;
      appendTo(head, tail, field);
   }
   return head;
}

// "new" or "newmsg" with class, name, parent, arguments and an optional block of field
// assignments and (for "new") sub-objects.
ObjectDeclNode* parseObjectCreation()
{
   if (!roomToNest())
      return nullptr;
   bool isMessage = peek() == RwNewMsg;
   take();
   StackEntries entries(1);
   ExprNode* className = parseClassName();
   if (failed() || !expect('('))
      return nullptr;
   entries.add(2);
   bool isInternal = !isMessage && peek() == '[';
   if (isInternal)
   {
      take();
      entries.add(1);
   }
   ExprNode* objectName = parseObjectName();
   if (failed() || (isInternal && !expect(']')))
      return nullptr;
   entries.add(1);
   StringTableEntry parent = parseParentPart();
   if (failed())
      return nullptr;
   ExprNode* args = nullptr;
   if (!isMessage && peek() == ',')
   {
      take();
      entries.add(2);
      args = parseArgumentList();
      if (failed())
         return nullptr;
   }
   if (!expect(')'))
      return nullptr;

   SlotAssignNode* fields = nullptr;
   ObjectDeclNode* subObjects = nullptr;
   if (peek() == '{')
   {
      take();
      entries.add(3);
      fields = parseFieldList();
      if (failed())
         return nullptr;
      ObjectDeclNode* tail = nullptr;
      while (!isMessage && peek() == RwNew)
      {
         ObjectDeclNode* child = parseObjectCreation();
         if (failed() || !expect(';'))
            return nullptr;
         appendTo(subObjects, tail, child);
      }
      if (!expect('}'))
         return nullptr;
   }
   return statementExpr(ObjectDeclNode::alloc(className, objectName, args, parent, fields, subObjects, false,
                                              isInternal, isMessage));
}

// ---- Statements --------------------------------------------------------------------------------

StmtNode* parseStatement();

// Statements up to "}" (and, in a case, up to the next "case" or "default").
StmtNode* parseStatementList(bool inCase)
{
   StmtNode* head = nullptr;
   StmtNode* tail = nullptr;
   StackEntries entries(1);
   for (;;)
   {
      S32 token = peek();
      if (token == '}' || (inCase && (token == RwCase || token == RwDefault)))
         return head;
      StmtNode* statement = parseStatement();
      if (failed())
         return nullptr;
      appendTo(head, tail, statement);
   }
}

// statement-block: "{" statement-list "}" | statement
StmtNode* parseStatementBlock()
{
   if (peek() != '{')
      return parseStatement();
   take();
   StackEntries entries(1);
   StmtNode* list = parseStatementList(false);
   if (failed() || !expect('}'))
      return nullptr;
   return list;
}

// "(" expression ")" after a keyword.
ExprNode* parseCondition(StackEntries& entries)
{
   if (!expect('('))
      return nullptr;
   entries.add(1);
   ExprNode* test = parseExpression();
   if (failed() || !expect(')'))
      return nullptr;
   entries.add(2);
   return test;
}

StmtNode* parseIf()
{
   S32 line = take().i;
   StackEntries entries(1);
   ExprNode* test = parseCondition(entries);
   if (failed())
      return nullptr;
   StmtNode* ifBlock = parseStatementBlock();
   if (failed())
      return nullptr;
   StmtNode* elseBlock = nullptr;
   if (peek() == RwElse)
   {
      take();
      entries.add(2);
      elseBlock = parseStatementBlock();
      if (failed())
         return nullptr;
   }
   return IfStmtNode::alloc(line, test, ifBlock, elseBlock, false);
}

StmtNode* parseWhile()
{
   S32 line = take().i;
   StackEntries entries(1);
   ExprNode* test = parseCondition(entries);
   if (failed())
      return nullptr;
   StmtNode* body = parseStatementBlock();
   if (failed())
      return nullptr;
   return LoopStmtNode::alloc(line, nullptr, test, nullptr, body, false);
}

// "do" statement-block "while" "(" expression ")", with no ";" after it.
StmtNode* parseDo()
{
   take();
   StackEntries entries(1);
   StmtNode* body = parseStatementBlock();
   if (failed() || peek() != RwWhile)
   {
      parseError();
      return nullptr;
   }
   S32 line = take().i;
   entries.add(2);
   ExprNode* test = parseCondition(entries);
   if (failed())
      return nullptr;
   return LoopStmtNode::alloc(line, nullptr, test, nullptr, body, true);
}

// "for" "(" [expression] ";" [expression] ";" [expression] ")" statement-block
StmtNode* parseFor()
{
   S32 line = take().i;
   StackEntries entries(1);
   ExprNode* parts[3] = {};
   const S32 ends[3] = {';', ';', ')'};
   if (!expect('('))
      return nullptr;
   entries.add(1);
   for (U32 i = 0; i < 3; i++)
   {
      if (peek() != ends[i])
      {
         parts[i] = parseExpression();
         if (failed())
            return nullptr;
         entries.add(1);
      }
      if (!expect(ends[i]))
         return nullptr;
      entries.add(1);
   }
   StmtNode* body = parseStatementBlock();
   if (failed())
      return nullptr;
   ExprNode* test = parts[1] ? parts[1] : IntNode::alloc(1);
   return LoopStmtNode::alloc(line, parts[0], test, parts[2], body, false);
}

// Turns each case's list of values into one test: value == e1 || (value == e2 || ...), with
// "$=" in place of "==" for a string switch.
void rewriteSwitch(IfStmtNode* first, ExprNode* value, bool compareStrings)
{
   Vector<ExprNode*> values;
   for (IfStmtNode* walk = first; walk; walk = walk->propagate ? static_cast<IfStmtNode*>(walk->elseBlock) : nullptr)
   {
      values.clear();
      for (StmtNode* e = walk->testExpr; e;)
      {
         StmtNode* next = e->next;
         e->next = nullptr;
         values.push_back(static_cast<ExprNode*>(e));
         e = next;
      }
      ExprNode* test = nullptr;
      for (U32 i = values.size(); i-- > 0;)
      {
         ExprNode* compare = compareStrings ? static_cast<ExprNode*>(StreqExprNode::alloc(value, values[i], true))
                                            : IntBinaryExprNode::alloc(OpEq, value, values[i]);
         test = test ? IntBinaryExprNode::alloc(OpOr, compare, test) : compare;
      }
      walk->testExpr = test;
   }
}

// "switch" or "switch$" "(" expression ")" "{" cases [default] "}", made into a chain of
// if-statements.
StmtNode* parseSwitch()
{
   bool compareStrings = peek() == RwSwitchStr;
   take();
   StackEntries entries(1);
   ExprNode* value = parseCondition(entries);
   if (failed() || !expect('{'))
      return nullptr;
   entries.add(1);
   if (peek() != RwCase)
   {
      parseError();
      return nullptr;
   }

   IfStmtNode* first = nullptr;
   IfStmtNode* last = nullptr;
   // Each case stays open (as the table-driven parser's right-recursive case list does) until
   // the switch ends.
   while (peek() == RwCase)
   {
      S32 line = take().i;
      entries.add(1);
      ExprNode* tests = parseExpression();
      if (failed())
         return nullptr;
      ExprNode* testsTail = tests;
      while (peek() == RwOr)
      {
         take();
         ExprNode* alternative = parseExpression();
         if (failed())
            return nullptr;
         appendTo(tests, testsTail, alternative);
      }
      if (!expect(':'))
         return nullptr;
      entries.add(2);
      StmtNode* body = parseStatementList(true);
      if (failed())
         return nullptr;
      entries.add(1);
      IfStmtNode* node = IfStmtNode::alloc(line, tests, body, nullptr, false);
      if (last)
      {
         last->elseBlock = node;
         last->propagate = true;
      }
      else
         first = node;
      last = node;
   }
   if (peek() == RwDefault)
   {
      take();
      if (!expect(':'))
         return nullptr;
      entries.add(2);
      last->elseBlock = parseStatementList(false);
      if (failed())
         return nullptr;
   }
   if (!expect('}'))
      return nullptr;
   rewriteSwitch(first, value, compareStrings);
   return first;
}

// "datablock" NAME "(" NAME parent-part ")" "{" field-assignments "}" ";"
StmtNode* parseDatablock()
{
   take();
   StackEntries entries(1);
   StringTableEntry className, objectName;
   if (!expectName(className) || !expect('(') || !expectName(objectName))
      return nullptr;
   entries.add(3);
   StringTableEntry parent = parseParentPart();
   if (failed() || !expect(')') || !expect('{'))
      return nullptr;
   entries.add(3);
   // A datablock needs at least one field.
   if (peek() != TokName && peek() != RwDatablock)
   {
      parseError();
      return nullptr;
   }
   SlotAssignNode* fields = parseFieldList();
   if (failed() || !expect('}') || !expect(';'))
      return nullptr;
   return ObjectDeclNode::alloc(ConstantNode::alloc(className), ConstantNode::alloc(objectName), nullptr, parent,
                                fields, nullptr, true, false, false);
}

// statement-expression ";" (a call, an object creation or an assignment).
StmtNode* finishExpressionStatement(ExprNode* expr)
{
   if (failed())
      return nullptr;
   if (expr != parseState().statementExpr)
   {
      parseError();
      return nullptr;
   }
   if (!expect(';'))
      return nullptr;
   return expr;
}

StmtNode* parseStatement()
{
   if (!roomToNest())
      return nullptr;
   switch (peek())
   {
   case RwIf:
      return parseIf();
   case RwWhile:
      return parseWhile();
   case RwDo:
      return parseDo();
   case RwFor:
      return parseFor();
   case RwSwitch:
   case RwSwitchStr:
      return parseSwitch();
   case RwDatablock:
      return parseDatablock();
   case RwContinue:
      take();
      if (!expect(';'))
         return nullptr;
      return ContinueStmtNode::alloc();
   case RwBreak:
   {
      // "break" ";" is the statement; otherwise "break" is a value starting an expression.
      take();
      if (peek() == ';')
      {
         take();
         return BreakStmtNode::alloc();
      }
      ExprNode* value = parsePostfix(ConstantNode::alloc(StringTable::insert("break")));
      if (failed())
         return nullptr;
      return finishExpressionStatement(parseBinaryRest(value, 1));
   }
   case RwReturn:
   {
      take();
      ExprNode* value = nullptr;
      if (peek() != ';')
      {
         StackEntries entries(1);
         value = parseExpression();
         if (failed())
            return nullptr;
      }
      if (!expect(';'))
         return nullptr;
      return ReturnStmtNode::alloc(value);
   }
   case TokDocBlock:
      return StrConstNode::alloc(take().str, false, true);
   default:
      return finishExpressionStatement(parseExpression());
   }
}

// ---- Declarations ------------------------------------------------------------------------------

// "function" [NAME "::"] NAME "(" parameters ")" "{" statement-list "}"
StmtNode* parseFunctionDecl()
{
   take();
   StackEntries entries(1);
   StringTableEntry name, nameSpace = nullptr;
   if (!expectName(name))
      return nullptr;
   if (peek() == OpColonColon)
   {
      take();
      nameSpace = name;
      if (!expectName(name))
         return nullptr;
      entries.add(2);
   }
   if (!expect('('))
      return nullptr;
   VarNode* params = nullptr;
   VarNode* tail = nullptr;
   if (peek() != ')')
      for (;;)
      {
         if (peek() != TokVariable)
         {
            parseError();
            return nullptr;
         }
         appendTo(params, tail, VarNode::alloc(take().str, nullptr));
         if (peek() != ',')
            break;
         take();
      }
   if (!expect(')') || !expect('{'))
      return nullptr;
   entries.add(5);
   StmtNode* body = parseStatementList(false);
   if (failed() || !expect('}'))
      return nullptr;
   return FunctionDeclStmtNode::alloc(name, nameSpace, params, body);
}

// "package" NAME "{" function-declarations "}" ";": the functions, marked with the package.
StmtNode* parsePackage()
{
   take();
   StackEntries entries(1);
   StringTableEntry name;
   if (!expectName(name) || !expect('{'))
      return nullptr;
   entries.add(3);
   if (peek() != RwFunction)
   {
      parseError();
      return nullptr;
   }
   StmtNode* head = nullptr;
   StmtNode* tail = nullptr;
   while (peek() == RwFunction)
   {
      StmtNode* function = parseFunctionDecl();
      if (failed())
         return nullptr;
      appendTo(head, tail, function);
   }
   if (!expect('}') || !expect(';'))
      return nullptr;
   for (StmtNode* walk = head; walk; walk = walk->next)
      walk->setPackage(name);
   return head;
}

StmtNode* parseDeclaration()
{
   switch (peek())
   {
   case RwFunction:
      return parseFunctionDecl();
   case RwPackage:
      return parsePackage();
   default:
      return parseStatement();
   }
}
} // namespace

S32 Parser::parse()
{
   Parser::State& state = parseState();
   state.haveToken = false;
   state.result = Success;
   state.lastTokenLine = Scanner::getCurrentLine();
   state.statementExpr = nullptr;
   state.stackLimit = Platform::getStackLimit(Platform::StackReserve);
   // The initial state and the declaration list.
   state.stackEntries = 2;
   while (peek() != TokEnd)
   {
      // A consumer may have released the nodes of the declaration before, and a new node can
      // take the address of the last statement-expression.
      state.statementExpr = nullptr;
      StmtNode* declaration = parseDeclaration();
      if (failed())
         break;
      if (state.consumer)
         state.consumer(declaration);
      else
         appendTo(state.root, state.rootTail, declaration);
   }
   state.haveToken = false;
   return state.result;
}

StmtNode* Parser::getRootList()
{
   return parseState().root;
}

void Parser::resetRootList()
{
   Parser::State& state = parseState();
   state.root = nullptr;
   state.rootTail = nullptr;
}

void Parser::setDeclarationConsumer(DeclarationConsumer consumer)
{
   parseState().consumer = consumer;
}
