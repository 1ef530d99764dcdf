// The syntax tree of a script: statement and expression nodes made by the parser in the
// compiler arena. Nodes are never freed one by one; the arena is released as a whole after
// code generation. Lists (statements, arguments, field assignments, parameters, case
// expressions) are chained through next.
//
// Each node also generates its code in two passes: precompile gives the number of code words
// (and fills the constant tables), compile writes exactly that many words from an ip and
// gives the next ip. Values a node works out in the first pass for the second (constant-table
// positions, jump offsets) are kept in the node.
#pragma once

#include "console/compiler/compiler.h"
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

   // The statement's code size; loopCount is the number of loops around it in its function.
   virtual U32 precompileStmt(U32 loopCount) = 0;
   // Writes the statement's code at ip and returns the next ip; continuePoint and breakPoint
   // are the jump targets of the innermost loop (0 outside any loop).
   virtual U32 compileStmt(U32* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) = 0;
   // Marks a function declaration as part of a package; other statements ignore it.
   virtual void setPackage(StringTableEntry packageName);

protected:
   StmtNode() = default;
   ~StmtNode() = default;
};

// An expression: compiled for a type request, it leaves a value of that type (nothing for
// TypeReqNone). As a statement it records a line break and is compiled for TypeReqNone.
struct ExprNode : StmtNode
{
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(U32* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;

   virtual U32 precompile(Compiler::TypeReq type) = 0;
   virtual U32 compile(U32* codeStream, U32 ip, Compiler::TypeReq type) = 0;
   virtual Compiler::TypeReq getPreferredType() = 0;
};

#define DECLARE_STMT_CODEGEN                                                      \
   U32 precompileStmt(U32 loopCount) override;                                  \
   U32 compileStmt(U32* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override

#define DECLARE_EXPR_CODEGEN                                                      \
   U32 precompile(Compiler::TypeReq type) override;                             \
   U32 compile(U32* codeStream, U32 ip, Compiler::TypeReq type) override;       \
   Compiler::TypeReq getPreferredType() override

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
   DECLARE_STMT_CODEGEN;
};

struct ContinueStmtNode : StmtNode
{
   static ContinueStmtNode* alloc();
   DECLARE_STMT_CODEGEN;
};

struct ReturnStmtNode : StmtNode
{
   ExprNode* expr = nullptr; // null for a return without value

   static ReturnStmtNode* alloc(ExprNode* expr);
   DECLARE_STMT_CODEGEN;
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
   DECLARE_STMT_CODEGEN;
};

struct LoopStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr; // an IntNode of 1 when the source gives none
   ExprNode* initExpr = nullptr;
   ExprNode* endLoopExpr = nullptr;
   StmtNode* loopBlock = nullptr;
   bool isDoLoop = false;

   // Offsets from the loop's first ip, worked out by precompile: the loop block, the
   // end-of-loop expression (the continue target) and the end (the break target).
   U32 loopBlockStartOffset = 0;
   U32 continueOffset = 0;
   U32 breakOffset = 0;

   static LoopStmtNode* alloc(S32 lineNumber, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                              StmtNode* loopBlock, bool isDoLoop);
   DECLARE_STMT_CODEGEN;
};

// Sets a tag's value; the grammar knows it, but the scanner never produces a tag token.
struct TTagSetStmtNode : StmtNode
{
   StringTableEntry tag = nullptr;
   ExprNode* valueExpr = nullptr;
   ExprNode* stringExpr = nullptr;

   static TTagSetStmtNode* alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr);
   DECLARE_STMT_CODEGEN;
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
   DECLARE_STMT_CODEGEN;
};

// ---- Expressions -------------------------------------------------------------------------------

struct IntUnaryExprNode : ExprNode
{
   S32 op = 0; // '!' or '~'
   ExprNode* expr = nullptr;

   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
   DECLARE_EXPR_CODEGEN;
};

struct FloatUnaryExprNode : ExprNode
{
   S32 op = 0; // '-'
   ExprNode* expr = nullptr;

   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
   DECLARE_EXPR_CODEGEN;
};

struct VarNode : ExprNode
{
   StringTableEntry varName = nullptr; // with its '$' or '%'
   ExprNode* arrayIndex = nullptr;

   static VarNode* alloc(StringTableEntry varName, ExprNode* arrayIndex);
   DECLARE_EXPR_CODEGEN;
};

struct IntNode : ExprNode
{
   S32 value = 0;
   U32 index = 0; // of the value in the constant table its request uses

   static IntNode* alloc(S32 value);
   DECLARE_EXPR_CODEGEN;
};

struct FloatNode : ExprNode
{
   F64 value = 0;
   U32 index = 0; // of the value in the constant table its request uses

   static FloatNode* alloc(F64 value);
   DECLARE_EXPR_CODEGEN;
};

struct StrConstNode : ExprNode
{
   const char* str = nullptr; // in the compiler arena (or static storage)
   bool tag = false;
   bool doc = false;
   F64 fVal = 0; // the text's number, for a numeric request
   U32 index = 0; // of the text or number in the constant table its request uses

   static StrConstNode* alloc(const char* str, bool tag, bool doc = false);
   DECLARE_EXPR_CODEGEN;
};

struct ConstantNode : ExprNode
{
   StringTableEntry value = nullptr;
   F64 fVal = 0; // the name's number, for a numeric request
   U32 index = 0; // of that number in the constant table its request uses

   static ConstantNode* alloc(StringTableEntry value);
   DECLARE_EXPR_CODEGEN;
};

struct ConditionalExprNode : ExprNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* trueExpr = nullptr;
   ExprNode* falseExpr = nullptr;

   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
   DECLARE_EXPR_CODEGEN;
};

struct AssignExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;

   static AssignExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr);
   DECLARE_EXPR_CODEGEN;
};

struct AssignOpExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;
   S32 op = 0; // '+' '-' '*' '/' '%' '&' '^' '|' OpShl OpShr

   static AssignOpExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
   DECLARE_EXPR_CODEGEN;
};

// A tag dereference ("*" before an expression).
struct TTagDerefNode : ExprNode
{
   ExprNode* expr = nullptr;
   U32 index = 0; // of its value 0 in the constant table its request uses

   static TTagDerefNode* alloc(ExprNode* expr);
   DECLARE_EXPR_CODEGEN;
};

// A tag used as a value; the scanner never produces a tag token.
struct TTagExprNode : ExprNode
{
   StringTableEntry tag = nullptr;
   U32 index = 0; // of its value 0 in the constant table its request uses

   static TTagExprNode* alloc(StringTableEntry tag);
   DECLARE_EXPR_CODEGEN;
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
   DECLARE_EXPR_CODEGEN;
};

struct SlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;

   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName);
   DECLARE_EXPR_CODEGEN;
};

// "object->name" or "object-->name" (recursive): a member of a group by internal name.
struct InternalSlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* slotExpr = nullptr;
   bool recurse = false;

   static InternalSlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse);
   DECLARE_EXPR_CODEGEN;
};

struct SlotAssignNode : ExprNode
{
   ExprNode* objectExpr = nullptr; // null inside an object block
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   ExprNode* valueExpr = nullptr; // a list for the brace form

   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                ExprNode* valueExpr);
   DECLARE_EXPR_CODEGEN;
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
   DECLARE_EXPR_CODEGEN;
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
   DECLARE_EXPR_CODEGEN;
   // The object body: creation, field assignments, registration and sub-objects.
   U32 precompileSubObject(bool placeAtRoot);
   U32 compileSubObject(U32* codeStream, U32 ip, bool placeAtRoot);
};

struct FloatBinaryExprNode : BinaryExprNode
{
   // '+' '-' '*' '/'
   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   DECLARE_EXPR_CODEGEN;
};

struct IntBinaryExprNode : BinaryExprNode
{
   // '%' '&' '^' '|' '<' '>' OpLessEq OpGreaterEq OpEq OpNotEq OpAnd OpOr OpShl OpShr
   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   DECLARE_EXPR_CODEGEN;
};

struct StreqExprNode : BinaryExprNode
{
   bool eq = true; // "$=", or false for "!$="

   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
   DECLARE_EXPR_CODEGEN;
};

struct StrcatExprNode : BinaryExprNode
{
   S32 appendChar = 0; // 0 for "@", else line feed, tab or space

   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
   DECLARE_EXPR_CODEGEN;
};

// The parts of an index written with commas, joined by "_".
struct CommaCatExprNode : BinaryExprNode
{
   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
   DECLARE_EXPR_CODEGEN;
};

#undef DECLARE_STMT_CODEGEN
#undef DECLARE_EXPR_CODEGEN
