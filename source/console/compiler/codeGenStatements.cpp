// Code generation of statements: expressions used as statements, break and continue, return,
// if, loops, function declarations and tag statements.
#include <initializer_list>

#include "console/compiler/ast.h"
#include "console/console.h"

using namespace Compiler;

namespace
{
// break and continue: a jump to the innermost loop's target, or nothing (with a warning)
// outside any loop.
U32 precompileLoopJump(const StmtNode* node, U32 loopCount, const char* warning)
{
   if (loopCount)
   {
      addBreakCount();
      return 2;
   }
   Compiler::warnf(warning, getNodeFileName(node), node->lineNumber);
   return 0;
}

U32 compileLoopJump(const StmtNode* node, U32* codeStream, U32 ip, U32 target)
{
   // Targets lie after a loop's first words, so 0 means outside any loop.
   if (!target)
      return ip;
   addBreakLine(node->lineNumber, ip);
   codeStream[ip++] = OpJump;
   codeStream[ip++] = target;
   return ip;
}

U32 countParameters(const VarNode* args)
{
   U32 count = 0;
   for (const StmtNode* walk = args; walk; walk = walk->next)
      count++;
   return count;
}
} // namespace

U32 ExprNode::precompileStmt(U32)
{
   addBreakCount();
   return precompile(TypeReqNone);
}

U32 ExprNode::compileStmt(U32* codeStream, U32 ip, U32, U32)
{
   addBreakLine(lineNumber, ip);
   return compile(codeStream, ip, TypeReqNone);
}

U32 BreakStmtNode::precompileStmt(U32 loopCount)
{
   return precompileLoopJump(this, loopCount, "%s (%d): break outside of loop... ignoring.");
}

U32 BreakStmtNode::compileStmt(U32* codeStream, U32 ip, U32, U32 breakPoint)
{
   return compileLoopJump(this, codeStream, ip, breakPoint);
}

U32 ContinueStmtNode::precompileStmt(U32 loopCount)
{
   return precompileLoopJump(this, loopCount, "%s (%d): continue outside of loop... ignoring.");
}

U32 ContinueStmtNode::compileStmt(U32* codeStream, U32 ip, U32 continuePoint, U32)
{
   return compileLoopJump(this, codeStream, ip, continuePoint);
}

U32 ReturnStmtNode::precompileStmt(U32)
{
   addBreakCount();
   return 1 + (expr ? precompileExpr(expr, TypeReqString) : 0);
}

U32 ReturnStmtNode::compileStmt(U32* codeStream, U32 ip, U32, U32)
{
   addBreakLine(lineNumber, ip);
   if (expr)
      ip = compileExpr(expr, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpReturn;
   return ip;
}

U32 IfStmtNode::precompileStmt(U32 loopCount)
{
   addBreakCount();
   U32 size = precompileExpr(testExpr, getTestType(testExpr)) + 2;
   size += precompileBlock(ifBlock, loopCount);
   if (elseBlock)
      size += 2 + precompileBlock(elseBlock, loopCount);
   return size;
}

U32 IfStmtNode::compileStmt(U32* codeStream, U32 ip, U32 continuePoint, U32 breakPoint)
{
   addBreakLine(lineNumber, ip);
   TypeReq testType = getTestType(testExpr);
   ip = compileExpr(testExpr, codeStream, ip, testType);
   codeStream[ip++] = getJumpIfFalseOp(testType);
   U32 falseTarget = ip++;
   ip = compileBlock(ifBlock, codeStream, ip, continuePoint, breakPoint);
   if (elseBlock)
   {
      codeStream[ip++] = OpJump;
      U32 endTarget = ip++;
      codeStream[falseTarget] = ip;
      ip = compileBlock(elseBlock, codeStream, ip, continuePoint, breakPoint);
      codeStream[endTarget] = ip;
   }
   else
      codeStream[falseTarget] = ip;
   return ip;
}

// The loop is rotated: the test (skipped for a do-loop) guards the first pass, and the test
// at the bottom jumps back to the loop block.
U32 LoopStmtNode::precompileStmt(U32 loopCount)
{
   addBreakCount();
   U32 initSize = initExpr ? precompileExpr(initExpr, TypeReqNone) : 0;
   U32 testSize = precompileExpr(testExpr, getTestType(testExpr));
   U32 blockSize = precompileBlock(loopBlock, loopCount + 1);
   U32 endLoopSize = endLoopExpr ? precompileExpr(endLoopExpr, TypeReqNone) : 0;

   loopBlockStartOffset = initSize + (isDoLoop ? 0 : testSize + 2);
   continueOffset = loopBlockStartOffset + blockSize;
   breakOffset = continueOffset + endLoopSize + testSize + 2;
   return breakOffset;
}

U32 LoopStmtNode::compileStmt(U32* codeStream, U32 ip, U32, U32)
{
   U32 start = ip;
   addBreakLine(lineNumber, ip);
   TypeReq testType = getTestType(testExpr);
   if (initExpr)
      ip = compileExpr(initExpr, codeStream, ip, TypeReqNone);
   if (!isDoLoop)
   {
      ip = compileExpr(testExpr, codeStream, ip, testType);
      codeStream[ip++] = getJumpIfFalseOp(testType);
      codeStream[ip++] = start + breakOffset;
   }
   ip = compileBlock(loopBlock, codeStream, ip, start + continueOffset, start + breakOffset);
   if (endLoopExpr)
      ip = compileExpr(endLoopExpr, codeStream, ip, TypeReqNone);
   ip = compileExpr(testExpr, codeStream, ip, testType);
   codeStream[ip++] = getJumpIfTrueOp(testType);
   codeStream[ip++] = start + loopBlockStartOffset;
   return ip;
}

U32 TTagSetStmtNode::precompileStmt(U32)
{
   return 0;
}

U32 TTagSetStmtNode::compileStmt(U32*, U32 ip, U32, U32)
{
   return ip;
}

// OpFuncDecl name, namespace, package, has-body flag, end ip, parameter count, parameter
// names; then the body (compiled with the function's constant tables) and OpReturn.
U32 FunctionDeclStmtNode::precompileStmt(U32)
{
   precompileIdent(fnName);
   precompileIdent(nameSpace);
   precompileIdent(package);
   for (VarNode* walk = args; walk; walk = static_cast<VarNode*>(walk->next))
      precompileIdent(walk->varName);

   useFunctionTables(true);
   U32 bodySize = precompileBlock(stmts, 0);
   useFunctionTables(false);
   addBreakCount();
   return 1 + FuncDeclFixedOperands + countParameters(args) + bodySize + 1;
}

U32 FunctionDeclStmtNode::compileStmt(U32* codeStream, U32 ip, U32, U32)
{
   codeStream[ip++] = OpFuncDecl;
   for (StringTableEntry ident : {fnName, nameSpace, package})
      ip = emitIdent(ident, codeStream, ip);
   codeStream[ip++] = stmts ? 1 : 0;
   U32 endTarget = ip++;
   codeStream[ip++] = countParameters(args);
   for (VarNode* walk = args; walk; walk = static_cast<VarNode*>(walk->next))
      ip = emitIdent(walk->varName, codeStream, ip);
   // Constants of the body were placed in the function tables by precompile; the compile
   // pass only writes their positions.
   ip = compileBlock(stmts, codeStream, ip, 0, 0);
   addBreakLine(lineNumber, ip);
   codeStream[ip++] = OpReturn;
   codeStream[endTarget] = ip;
   return ip;
}
