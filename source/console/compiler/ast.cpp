// Node makers of the syntax tree: each node comes from the node part of the compiler arena
// and records the scanner's current file and line.
#include "console/compiler/ast.h"

#include <new>

#include "console/compiler/compilerArena.h"
#include "console/compiler/scanner.h"
#include "platform/platformString.h"

namespace
{
// Shared by the alloc functions below, directly or through makeBinary. Since nodes are not
// destroyed one by one, a node type should hold only plain values and pointers, not members that
// rely on a destructor to release something.
template <class T>
T* makeNode()
{
   // The arena gives raw memory, and T() then runs the member initialisers. Fields an alloc
   // function does not set, such as next, constant-table indexes and jump offsets, therefore start
   // as null or 0.
   T* node = new (Compiler::nodeAlloc(sizeof(T))) T();
   // The position is the one the scanner has reached now, which may lie past the start of a
   // construct that spans several lines. The file name is kept as a pointer, not copied.
   node->fileName = Scanner::getCurrentFile();
   node->lineNumber = Scanner::getCurrentLine();
   return node;
}

// T has to derive from BinaryExprNode, which holds the three fields set here. Fields that T adds
// itself keep their initial values until the caller sets them.
template <class T>
T* makeBinary(S32 op, ExprNode* left, ExprNode* right)
{
   T* node = makeNode<T>();
   node->op = op;
   node->left = left;
   node->right = right;
   return node;
}
} // namespace

// Walks from this node to the last one and links there, so the time grows with the length of the
// list. Appending B->C to A gives A->B->C, and null leaves the list as it is. A node already in
// the list must not be appended again: the chain would become a ring and later walks would not
// end.
void StmtNode::append(StmtNode* node)
{
   StmtNode* walk = this;
   while (walk->next)
      walk = walk->next;
   walk->next = node;
}

void StmtNode::setPackage(StringTableEntry)
{
}

// Marks this declaration only and does not follow next, so a caller with a list has to visit each
// statement itself.
void FunctionDeclStmtNode::setPackage(StringTableEntry packageName)
{
   package = packageName;
}

BreakStmtNode* BreakStmtNode::alloc()
{
   return makeNode<BreakStmtNode>();
}

ContinueStmtNode* ContinueStmtNode::alloc()
{
   return makeNode<ContinueStmtNode>();
}

ReturnStmtNode* ReturnStmtNode::alloc(ExprNode* expr)
{
   ReturnStmtNode* node = makeNode<ReturnStmtNode>();
   node->expr = expr;
   return node;
}

IfStmtNode* IfStmtNode::alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                              bool propagate)
{
   IfStmtNode* node = makeNode<IfStmtNode>();
   node->lineNumber = lineNumber;
   node->testExpr = testExpr;
   node->ifBlock = ifBlock;
   node->elseBlock = elseBlock;
   node->propagate = propagate;
   return node;
}

LoopStmtNode* LoopStmtNode::alloc(S32 lineNumber, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                                  StmtNode* loopBlock, bool isDoLoop)
{
   // The three jump offsets are not parameters: they stay 0 until precompile works them out, so
   // compile must not run before it.
   LoopStmtNode* node = makeNode<LoopStmtNode>();
   // As for if-statements, the keyword's line replaces the scanner's later position.
   node->lineNumber = lineNumber;
   node->initExpr = initExpr;
   node->testExpr = testExpr;
   node->endLoopExpr = endLoopExpr;
   node->loopBlock = loopBlock;
   node->isDoLoop = isDoLoop;
   return node;
}

TTagSetStmtNode* TTagSetStmtNode::alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr)
{
   TTagSetStmtNode* node = makeNode<TTagSetStmtNode>();
   node->tag = tag;
   node->valueExpr = valueExpr;
   node->stringExpr = stringExpr;
   return node;
}

FunctionDeclStmtNode* FunctionDeclStmtNode::alloc(StringTableEntry fnName, StringTableEntry nameSpace,
                                                  VarNode* args, StmtNode* stmts)
{
   // The package is left null here; setPackage fills it in afterwards for a function declared
   // inside a package.
   FunctionDeclStmtNode* node = makeNode<FunctionDeclStmtNode>();
   node->fnName = fnName;
   node->nameSpace = nameSpace;
   node->args = args;
   node->stmts = stmts;
   return node;
}

IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   IntUnaryExprNode* node = makeNode<IntUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   return node;
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   FloatUnaryExprNode* node = makeNode<FloatUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   return node;
}

VarNode* VarNode::alloc(StringTableEntry varName, ExprNode* arrayIndex)
{
   VarNode* node = makeNode<VarNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   return node;
}

IntNode* IntNode::alloc(S32 value)
{
   IntNode* node = makeNode<IntNode>();
   node->value = value;
   return node;
}

FloatNode* FloatNode::alloc(F64 value)
{
   FloatNode* node = makeNode<FloatNode>();
   node->value = value;
   return node;
}

StrConstNode* StrConstNode::alloc(const char* str, bool tag, bool doc)
{
   StrConstNode* node = makeNode<StrConstNode>();
   // Only the pointer is stored, so the text must live at least as long as the node.
   node->str = str;
   node->tag = tag;
   node->doc = doc;
   return node;
}

ConstantNode* ConstantNode::alloc(StringTableEntry value)
{
   ConstantNode* node = makeNode<ConstantNode>();
   node->value = value;
   return node;
}

ConditionalExprNode* ConditionalExprNode::alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr)
{
   ConditionalExprNode* node = makeNode<ConditionalExprNode>();
   node->testExpr = testExpr;
   node->trueExpr = trueExpr;
   node->falseExpr = falseExpr;
   return node;
}

// The index comes before the value in the parameters, but after it in the struct. Both are
// ExprNode pointers, so swapping them at a call still compiles.
AssignExprNode* AssignExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr)
{
   AssignExprNode* node = makeNode<AssignExprNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   node->expr = expr;
   return node;
}

AssignOpExprNode* AssignOpExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op)
{
   AssignOpExprNode* node = makeNode<AssignOpExprNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   node->expr = expr;
   node->op = op;
   return node;
}

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
   TTagDerefNode* node = makeNode<TTagDerefNode>();
   node->expr = expr;
   return node;
}

TTagExprNode* TTagExprNode::alloc(StringTableEntry tag)
{
   TTagExprNode* node = makeNode<TTagExprNode>();
   node->tag = tag;
   return node;
}

// Decides the kind of call once, from how it was written. "PARENT::onAdd()" becomes a ParentCall,
// a null namespace leaves the default FunctionCall, and the namespace is kept as written in each
// case.
FuncCallExprNode* FuncCallExprNode::alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args,
                                          bool isMethod)
{
   FuncCallExprNode* node = makeNode<FuncCallExprNode>();
   node->funcName = funcName;
   node->nameSpace = nameSpace;
   node->args = args;
   // Tested first, so a method call stays a MethodCall whatever namespace is passed with it.
   if (isMethod)
      node->callType = MethodCall;
   else if (nameSpace && strCompareNoCase(nameSpace, "Parent") == 0)
      node->callType = ParentCall;
   return node;
}

SlotAccessNode* SlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName)
{
   SlotAccessNode* node = makeNode<SlotAccessNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   return node;
}

InternalSlotAccessNode* InternalSlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse)
{
   InternalSlotAccessNode* node = makeNode<InternalSlotAccessNode>();
   node->objectExpr = objectExpr;
   node->slotExpr = slotExpr;
   node->recurse = recurse;
   return node;
}

SlotAssignNode* SlotAssignNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                      ExprNode* valueExpr)
{
   SlotAssignNode* node = makeNode<SlotAssignNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   node->valueExpr = valueExpr;
   return node;
}

SlotAssignOpNode* SlotAssignOpNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                          S32 op, ExprNode* valueExpr)
{
   SlotAssignOpNode* node = makeNode<SlotAssignOpNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   node->op = op;
   node->valueExpr = valueExpr;
   return node;
}

// The name and argument expressions, and likewise the three flags at the end, are neighbours of
// the same type, so a wrong order at a call compiles without complaint.
ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                      StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                      ObjectDeclNode* subObjects, bool isDatablock, bool isClassNameInternal,
                                      bool isMessage)
{
   ObjectDeclNode* node = makeNode<ObjectDeclNode>();
   node->classNameExpr = classNameExpr;
   node->objectNameExpr = objectNameExpr;
   node->argList = argList;
   node->parentObject = parentObject;
   // Field assignments and sub-objects are each stored as the head of a list, with the rest
   // reached through next.
   node->slotDecls = slotDecls;
   node->subObjects = subObjects;
   node->isDatablock = isDatablock;
   node->isClassNameInternal = isClassNameInternal;
   node->isMessage = isMessage;
   return node;
}

// The operator is not checked here. The caller chooses between this node and IntBinaryExprNode, so
// '+' belongs here and '%' there.
FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   return makeBinary<FloatBinaryExprNode>(op, left, right);
}

IntBinaryExprNode* IntBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   return makeBinary<IntBinaryExprNode>(op, left, right);
}

StreqExprNode* StreqExprNode::alloc(ExprNode* left, ExprNode* right, bool eq)
{
   // The operator and the eq flag hold the same fact, and both are set from one argument so that
   // they agree.
   StreqExprNode* node = makeBinary<StreqExprNode>(eq ? OpStrEq : OpStrNotEq, left, right);
   node->eq = eq;
   return node;
}

StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
   // Each joining operator gets the same token kind; only appendChar tells them apart. A join with
   // a space has TokConcat and 32, while "@" has TokConcat and 0.
   StrcatExprNode* node = makeBinary<StrcatExprNode>(TokConcat, left, right);
   node->appendChar = appendChar;
   return node;
}

// Holds two parts, so an index with three parts takes two of these nodes, one nested in the other.
CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
   return makeBinary<CommaCatExprNode>(',', left, right);
}
