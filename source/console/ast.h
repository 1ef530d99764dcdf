// The syntax tree of a script: statement and expression nodes made by the parser in the
// compiler arena. Nodes are never freed one by one; the arena is released as a whole after
// code generation. Lists (statements, arguments, field assignments, parameters, case
// expressions) are chained through next.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

struct StmtNode
{
   StmtNode* next = nullptr;
   // The scanner's file and line when the node was made; if-statements and loops carry the
   // line of their keyword.
   const char* fileName = nullptr;
   S32 lineNumber = 0;

   // Appends a node (or a list) at the end of the list this node starts.
   void append(StmtNode* node);
   // Marks a function declaration as part of a package; other statements ignore it.
   virtual void setPackage(StringTableEntry packageName);

protected:
   StmtNode() = default;
   ~StmtNode() = default;
};

struct ExprNode : StmtNode
{
};

// Operators are kept as token kinds: the character for single-character operators (such as
// '+' or '<'), the Op kinds of tokens.h for the others (such as OpEq or OpShl).
struct BinaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;
};

// ---- Statements --------------------------------------------------------------------------------

struct BreakStmtNode : StmtNode
{
   static BreakStmtNode* alloc();
};

struct ContinueStmtNode : StmtNode
{
   static ContinueStmtNode* alloc();
};

struct ReturnStmtNode : StmtNode
{
   ExprNode* expr = nullptr; // null for a return without value

   static ReturnStmtNode* alloc(ExprNode* expr);
};

struct IfStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr;
   StmtNode* ifBlock = nullptr;
   StmtNode* elseBlock = nullptr;
   // Set on a case of a switch whose else-block is the next case.
   bool propagate = false;

   static IfStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                            bool propagate);
};

struct LoopStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr; // an IntNode of 1 when the source gives none
   ExprNode* initExpr = nullptr;
   ExprNode* endLoopExpr = nullptr;
   StmtNode* loopBlock = nullptr;
   bool isDoLoop = false;

   static LoopStmtNode* alloc(S32 lineNumber, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                              StmtNode* loopBlock, bool isDoLoop);
};

// Sets a tag's value; the grammar knows it, but the scanner never produces a tag token.
struct TTagSetStmtNode : StmtNode
{
   StringTableEntry tag = nullptr;
   ExprNode* valueExpr = nullptr;
   ExprNode* stringExpr = nullptr;

   static TTagSetStmtNode* alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr);
};

struct VarNode;

struct FunctionDeclStmtNode : StmtNode
{
   StringTableEntry fnName = nullptr;
   VarNode* args = nullptr; // parameter list, or null
   StmtNode* stmts = nullptr;
   StringTableEntry nameSpace = nullptr;
   StringTableEntry package = nullptr;

   static FunctionDeclStmtNode* alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                      StmtNode* stmts);
   void setPackage(StringTableEntry packageName) override;
};

// ---- Expressions -------------------------------------------------------------------------------

struct IntUnaryExprNode : ExprNode
{
   S32 op = 0; // '!' or '~'
   ExprNode* expr = nullptr;

   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
};

struct FloatUnaryExprNode : ExprNode
{
   S32 op = 0; // '-'
   ExprNode* expr = nullptr;

   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
};

struct VarNode : ExprNode
{
   StringTableEntry varName = nullptr; // with its '$' or '%'
   ExprNode* arrayIndex = nullptr;

   static VarNode* alloc(StringTableEntry varName, ExprNode* arrayIndex);
};

struct IntNode : ExprNode
{
   S32 value = 0;

   static IntNode* alloc(S32 value);
};

struct FloatNode : ExprNode
{
   F64 value = 0;

   static FloatNode* alloc(F64 value);
};

struct StrConstNode : ExprNode
{
   const char* str = nullptr; // in the compiler arena (or static storage)
   bool tag = false;
   bool doc = false;

   static StrConstNode* alloc(const char* str, bool tag, bool doc = false);
};

struct ConstantNode : ExprNode
{
   StringTableEntry value = nullptr;

   static ConstantNode* alloc(StringTableEntry value);
};

struct ConditionalExprNode : ExprNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* trueExpr = nullptr;
   ExprNode* falseExpr = nullptr;

   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
};

struct AssignExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;

   static AssignExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr);
};

struct AssignOpExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;
   S32 op = 0; // '+' '-' '*' '/' '%' '&' '^' '|' OpShl OpShr

   static AssignOpExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
};

// A tag dereference ("*" before an expression).
struct TTagDerefNode : ExprNode
{
   ExprNode* expr = nullptr;

   static TTagDerefNode* alloc(ExprNode* expr);
};

// A tag used as a value; the scanner never produces a tag token.
struct TTagExprNode : ExprNode
{
   StringTableEntry tag = nullptr;

   static TTagExprNode* alloc(StringTableEntry tag);
};

struct FuncCallExprNode : ExprNode
{
   enum CallKind
   {
      FunctionCall = 0,
      MethodCall = 1,
      ParentCall = 2,
   };

   StringTableEntry funcName = nullptr;
   StringTableEntry nameSpace = nullptr;
   ExprNode* args = nullptr; // for a method call the object expression comes first
   S32 callType = FunctionCall;

   // A call written "ns::name(...)" with the namespace "Parent" (any letter case) calls the
   // parent's function; isMethod marks "object.name(...)".
   static FuncCallExprNode* alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args,
                                  bool isMethod);
};

struct SlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;

   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName);
};

// "object->name" or "object-->name" (recursive): a member of a group by internal name.
struct InternalSlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* slotExpr = nullptr;
   bool recurse = false;

   static InternalSlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse);
};

struct SlotAssignNode : ExprNode
{
   ExprNode* objectExpr = nullptr; // null inside an object block
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   ExprNode* valueExpr = nullptr; // a list for the brace form

   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                ExprNode* valueExpr);
};

struct SlotAssignOpNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   S32 op = 0; // as AssignOpExprNode
   ExprNode* valueExpr = nullptr;

   static SlotAssignOpNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName, S32 op,
                                  ExprNode* valueExpr);
};

struct ObjectDeclNode : ExprNode
{
   ExprNode* classNameExpr = nullptr;
   StringTableEntry parentObject = nullptr; // the empty string when there is none
   ExprNode* objectNameExpr = nullptr;
   ExprNode* argList = nullptr;
   SlotAssignNode* slotDecls = nullptr;
   ObjectDeclNode* subObjects = nullptr;
   bool isDatablock = false;
   bool isClassNameInternal = false; // the name was written in brackets
   bool isMessage = false;

   static ObjectDeclNode* alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                ObjectDeclNode* subObjects, bool isDatablock, bool isClassNameInternal,
                                bool isMessage);
};

struct FloatBinaryExprNode : BinaryExprNode
{
   // '+' '-' '*' '/'
   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
};

struct IntBinaryExprNode : BinaryExprNode
{
   // '%' '&' '^' '|' '<' '>' OpLessEq OpGreaterEq OpEq OpNotEq OpAnd OpOr OpShl OpShr
   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
};

struct StreqExprNode : BinaryExprNode
{
   bool eq = true; // "$=", or false for "!$="

   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
};

struct StrcatExprNode : BinaryExprNode
{
   S32 appendChar = 0; // 0 for "@", else line feed, tab or space

   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
};

// The parts of an index written with commas, joined by "_".
struct CommaCatExprNode : BinaryExprNode
{
   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
};
