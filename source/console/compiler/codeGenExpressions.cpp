// Code generation of expressions: constants, variables and fields, operators, assignments,
// calls and object creation. Each node's precompile returns exactly the number of words its
// compile writes for the same request, conversions included.
#include "console/compiler/ast.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "platform/numberConversion.h"
#include "console/compiler/tokens.h"
#include "platform/platformString.h"

using namespace Compiler;

namespace
{
// ---- Constants ---------------------------------------------------------------------------------

// The number of a text at compile time: its leading number, else 1 for "true", 0 for "false",
// and 0 with a warning for any other text.
F64 textNumber(const char* text, const StmtNode* node)
{
   F64 value = Con::textToFloat(text);
   // A nonzero leading number settles the value before either word is tried. The words are then
   // matched without regard to case, so "TRUE" gives 1.
   if (value != 0)
      return value;
   if (strCompareNoCase(text, "true") == 0)
      return 1;
   if (strCompareNoCase(text, "false") != 0)
      Compiler::warnf("%s (%d): string always evaluates to 0.", getNodeFileName(node), node->lineNumber);
   return 0;
}

// A numeric constant: an integer word, a float table entry, or the float's text.
U32 precompileNumber(F64 value, TypeReq type, U32& index)
{
   // Returns the words compileNumber will write, an opcode and its operand. Only float and string
   // requests set the index. An integer request leaves it alone because compileNumber puts the
   // value itself in the instruction, and an unwanted value adds no table entry and takes 0 words.
   if (type == TypeReqFloat)
      index = getCurrentFloatTable().add(value);
   else if (type == TypeReqString)
      index = getCurrentStringTable().addFloatString(value);
   return type == TypeReqNone ? 0 : 2;
}

// The index must come from a precompileNumber call (or the node's own table entry) for the same
// request: a float table index and a string table offset are both plain words here, and nothing in
// this function can tell them apart.
U32 compileNumber(F64 value, U32 index, TypeReq type, U32* codeStream, U32 ip)
{
   switch (type)
   {
   case TypeReqNone:
      return ip;
   // The integer needs no table, so this case writes both of its words and returns. For example,
   // 3.7 is stored as 3, and -2.9 as -2, which is the word 0xFFFFFFFE.
   case TypeReqInt:
      codeStream[ip++] = OpLoadImmInt;
      // The interpreter's truncation, its low 32 bits as the instruction word.
      codeStream[ip++] = U32(Number::floatToInt(value));
      return ip;
   case TypeReqFloat:
      codeStream[ip++] = OpLoadImmFloat;
      break;
   case TypeReqString:
      codeStream[ip++] = OpLoadImmStr;
      break;
   }
   // Float and string constants share this operand write; their cases above only choose the
   // opcode.
   codeStream[ip++] = index;
   return ip;
}

// ---- Operators ---------------------------------------------------------------------------------

struct Operation
{
   U32 opcode;
   // The type both operands are compiled in, which is not the result type for comparisons: "<"
   // takes floats, but the node that holds it converts its result from an integer. For the
   // compound assignments this type is also the type loaded and saved.
   TypeReq operandType;
};

// The opcode of a binary or assignment operator and the type of its operands: floats for
// arithmetic and comparisons, integers for the bit operations and the logical operators
// (whose opcodes are the short-circuit jumps).
Operation getOperation(S32 op)
{
   // Single-character operators arrive as their character and the others as a token value, so one
   // switch serves both. Compound assignments pass the plain operator here, without the "=".
   switch (op)
   {
   case '+':
      return {OpAdd, TypeReqFloat};
   case '-':
      return {OpSub, TypeReqFloat};
   case '*':
      return {OpMul, TypeReqFloat};
   case '/':
      return {OpDiv, TypeReqFloat};
   case '<':
      return {OpCmpLess, TypeReqFloat};
   case '>':
      return {OpCmpGreater, TypeReqFloat};
   case Token::OpLessEq:
      return {OpCmpLessEq, TypeReqFloat};
   case Token::OpGreaterEq:
      return {OpCmpGreaterEq, TypeReqFloat};
   case Token::OpEq:
      return {OpCmpEq, TypeReqFloat};
   case Token::OpNotEq:
      return {OpCmpNotEq, TypeReqFloat};
   case '%':
      return {OpMod, TypeReqInt};
   case '&':
      return {OpBitAnd, TypeReqInt};
   case '^':
      return {OpXor, TypeReqInt};
   case '|':
      return {OpBitOr, TypeReqInt};
   case Token::OpShl:
      return {OpShiftLeft, TypeReqInt};
   case Token::OpShr:
      return {OpShiftRight, TypeReqInt};
   case Token::OpAnd:
      return {OpJumpIfFalseKeep, TypeReqInt};
   case Token::OpOr:
      return {OpJumpIfTrueKeep, TypeReqInt};
   default:
      AssertFatal(false, "getOperation - unknown operator");
      return {OpAdd, TypeReqFloat};
   }
}

bool isShortCircuit(S32 op)
{
   return op == Token::OpAnd || op == Token::OpOr;
}

// The request a string-valued node answers with a conversion: only numeric requests convert,
// a node whose value is not wanted leaves its string as it is.
TypeReq numericRequest(TypeReq type)
{
   return type == TypeReqNone ? TypeReqString : type;
}

// ---- Variables and fields ----------------------------------------------------------------------

U32 loadVarOp(TypeReq type)
{
   // Every request other than integer or float gets the string opcode, TypeReqNone included.
   // Callers therefore deal with an unwanted value before they come here. The three selectors
   // below follow the same pattern.
   return type == TypeReqInt ? OpLoadVarInt : type == TypeReqFloat ? OpLoadVarFloat : OpLoadVarStr;
}

U32 saveVarOp(TypeReq type)
{
   return type == TypeReqInt ? OpSaveVarInt : type == TypeReqFloat ? OpSaveVarFloat : OpSaveVarStr;
}

U32 loadFieldOp(TypeReq type)
{
   return type == TypeReqInt ? OpLoadFieldInt : type == TypeReqFloat ? OpLoadFieldFloat : OpLoadFieldStr;
}

U32 saveFieldOp(TypeReq type)
{
   return type == TypeReqInt ? OpSaveFieldInt : type == TypeReqFloat ? OpSaveFieldFloat : OpSaveFieldStr;
}

// Selects a variable: by name, or for an element by the name with the index text appended.
U32 precompileVarSelection(StringTableEntry name, ExprNode* index)
{
   // Without an index the selection is an opcode and the name's word. With one, the 5 fixed words
   // are the load opcode, the name, the advance, the rewind and the final select. An index of 2
   // words, such as the constant 3, makes 7 words in all.
   precompileIdent(name);
   return index ? 5 + precompileExpr(index, TypeReqString) : 2;
}

// Assignments pass create as true and plain reads pass false. The flag only swaps one opcode for
// another, so the size from precompileVarSelection holds for both.
U32 compileVarSelection(StringTableEntry name, ExprNode* index, bool create, U32* codeStream, U32 ip)
{
   if (!index)
   {
      codeStream[ip++] = create ? OpSetCurVarCreate : OpSetCurVar;
      return emitIdent(name, codeStream, ip);
   }
   codeStream[ip++] = OpLoadImmIdent;
   ip = emitIdent(name, codeStream, ip);
   // The advance keeps the name in place while the index is evaluated after it, and the rewind
   // joins the two: name "a" with index 3 selects "a3". The select opcode comes last because the
   // index may itself read variables, which changes the current variable.
   codeStream[ip++] = OpAdvanceStr;
   ip = compileExpr(index, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpRewindStr;
   codeStream[ip++] = create ? OpSetCurVarArrayCreate : OpSetCurVarArray;
   return ip;
}

// Selects an object's field: the index text (kept aside while the object expression runs),
// the object (the one being created when there is no object expression), the field and its
// array index.
U32 precompileFieldSelection(ExprNode* object, ExprNode* index, StringTableEntry field)
{
   // Counts one advance after the index, one select for the object (written with or without an
   // object expression), two words for the field, and two more to bring the index back and apply
   // it. An object of 3 words with no index gives 3 + 1 + 2 = 6; a 2-word index raises that to 11.
   U32 size = index ? precompileExpr(index, TypeReqString) + 1 : 0;
   size += (object ? precompileExpr(object, TypeReqString) : 0) + 1;
   precompileIdent(field);
   return size + 2 + (index ? 2 : 0);
}

U32 compileFieldSelection(ExprNode* object, ExprNode* index, StringTableEntry field, U32* codeStream, U32 ip)
{
   if (index)
   {
      // The index is evaluated before the object is selected. An index that reads a field selects
      // an object of its own, and in the other order it would replace the one selected here.
      ip = compileExpr(index, codeStream, ip, TypeReqString);
      codeStream[ip++] = OpAdvanceStr;
   }
   if (object)
   {
      ip = compileExpr(object, codeStream, ip, TypeReqString);
      codeStream[ip++] = OpSetCurObject;
   }
   else
      codeStream[ip++] = OpSetCurObjectNew;
   codeStream[ip++] = OpSetCurField;
   ip = emitIdent(field, codeStream, ip);
   if (index)
   {
      // This rewind pairs with the advance written after the index. It has to come after the
      // object and field are selected, since the object expression also leaves a string.
      codeStream[ip++] = OpTerminateRewindStr;
      codeStream[ip++] = OpSetCurFieldArray;
   }
   return ip;
}

// An argument list: each argument as a string pushed into the open frame.
U32 precompileArguments(ExprNode* args)
{
   // An empty list takes 0 words. Otherwise each argument costs its own words plus one push, so
   // three 2-word constants take 9.
   U32 size = 0;
   for (ExprNode* walk = args; walk; walk = static_cast<ExprNode*>(walk->next))
      size += precompileExpr(walk, TypeReqString) + 1;
   return size;
}

U32 compileArguments(ExprNode* args, U32* codeStream, U32 ip)
{
   // Arguments are evaluated and pushed in list order. A call nested in an argument opens and uses
   // its own frame before this list's next push.
   for (ExprNode* walk = args; walk; walk = static_cast<ExprNode*>(walk->next))
   {
      ip = compileExpr(walk, codeStream, ip, TypeReqString);
      codeStream[ip++] = OpPush;
   }
   return ip;
}
} // namespace

// ---- Constants ---------------------------------------------------------------------------------

TypeReq IntNode::getPreferredType()
{
   return TypeReqInt;
}

U32 IntNode::precompile(TypeReq type)
{
   // The text is made from the integer rather than from a float, so precompileNumber's string case
   // is not used by this node. The offset goes into the same index field, and compileNumber loads
   // it as it would any string constant.
   if (type == TypeReqString)
   {
      index = getCurrentStringTable().addIntString(value);
      return 2;
   }
   return precompileNumber(value, type, index);
}

U32 IntNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   // This depends on precompile having run with the same request, because the index is whatever
   // that call left. A different request here would use an index for the wrong table and write a
   // different number of words.
   return compileNumber(value, index, type, codeStream, ip);
}

TypeReq FloatNode::getPreferredType()
{
   return TypeReqFloat;
}

U32 FloatNode::precompile(TypeReq type)
{
   return precompileNumber(value, type, index);
}

U32 FloatNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   return compileNumber(value, index, type, codeStream, ip);
}

TypeReq StrConstNode::getPreferredType()
{
   return TypeReqString;
}

U32 StrConstNode::precompile(TypeReq type)
{
   // A doc block is emitted as a string whatever is requested, even when no value is wanted. That
   // is why this test precedes the one for TypeReqNone, and why compile must begin with the same
   // condition.
   if (doc || type == TypeReqString)
   {
      index = getCurrentStringTable().addLasting(str, true, tag && !doc);
      return 2;
   }
   if (type == TypeReqNone)
      return 0;
   // The number is kept in the node so that compile uses it without parsing the text again, and
   // any warning from textNumber is not repeated by compile.
   fVal = textNumber(str, this);
   return precompileNumber(fVal, type, index);
}

U32 StrConstNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   if (doc || type == TypeReqString)
   {
      // A doc block takes precedence over a tag, in step with precompile, which does not enter a
      // doc string as a tag.
      codeStream[ip++] = doc ? OpDocBlockStr : tag ? OpTagToStr : OpLoadImmStr;
      codeStream[ip++] = index;
      return ip;
   }
   return compileNumber(fVal, index, type, codeStream, ip);
}

TypeReq ConstantNode::getPreferredType()
{
   return TypeReqString;
}

U32 ConstantNode::precompile(TypeReq type)
{
   // As a string, the word is registered as an identifier and loaded through emitIdent, not
   // through the current string table as StrConstNode's text is. Only the numeric requests use
   // index and fVal.
   if (type == TypeReqString)
   {
      precompileIdent(value);
      return 2;
   }
   if (type == TypeReqNone)
      return 0;
   fVal = textNumber(value, this);
   return precompileNumber(fVal, type, index);
}

U32 ConstantNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   if (type == TypeReqString)
   {
      codeStream[ip++] = OpLoadImmIdent;
      return emitIdent(value, codeStream, ip);
   }
   return compileNumber(fVal, index, type, codeStream, ip);
}

// A tag dereference and a tag value have no meaning of their own; they evaluate to 0 (and
// leave their operand unevaluated), so that every request still gets the one value it
// expects on its stack.
TypeReq TTagDerefNode::getPreferredType()
{
   return TypeReqNone;
}

U32 TTagDerefNode::precompile(TypeReq type)
{
   return precompileNumber(0, type, index);
}

U32 TTagDerefNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   return compileNumber(0, index, type, codeStream, ip);
}

TypeReq TTagExprNode::getPreferredType()
{
   return TypeReqNone;
}

U32 TTagExprNode::precompile(TypeReq type)
{
   return precompileNumber(0, type, index);
}

U32 TTagExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   return compileNumber(0, index, type, codeStream, ip);
}

// ---- Variables and fields ----------------------------------------------------------------------

TypeReq VarNode::getPreferredType()
{
   // A variable has no type of its own and loads as whatever is requested. In "%a = %b;"
   // assignedType sees no preference and no request, so the value is copied as a string.
   return TypeReqNone;
}

U32 VarNode::precompile(TypeReq type)
{
   // An unwanted read generates nothing at all, so a call inside its array index is not generated
   // either. Otherwise the extra word is the load opcode after the selection.
   return type == TypeReqNone ? 0 : precompileVarSelection(varName, arrayIndex) + 1;
}

U32 VarNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   ip = compileVarSelection(varName, arrayIndex, false, codeStream, ip);
   codeStream[ip++] = loadVarOp(type);
   return ip;
}

TypeReq SlotAccessNode::getPreferredType()
{
   return TypeReqNone;
}

U32 SlotAccessNode::precompile(TypeReq type)
{
   // As with variables, an unwanted field read takes 0 words, and neither its object nor its index
   // expression is evaluated.
   return type == TypeReqNone ? 0 : precompileFieldSelection(objectExpr, arrayExpr, slotName) + 1;
}

U32 SlotAccessNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   ip = compileFieldSelection(objectExpr, arrayExpr, slotName, codeStream, ip);
   codeStream[ip++] = loadFieldOp(type);
   return ip;
}

TypeReq InternalSlotAccessNode::getPreferredType()
{
   return TypeReqInt;
}

U32 InternalSlotAccessNode::precompile(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   // The object is followed by one select word, the slot by the lookup opcode and its recurse
   // flag. The lookup yields an integer, so a string or float request needs the conversion counted
   // at the end.
   U32 size = precompileExpr(objectExpr, TypeReqString) + 1;
   size += precompileExpr(slotExpr, TypeReqString) + 2;
   return size + precompileConversion(TypeReqInt, type);
}

U32 InternalSlotAccessNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   ip = compileExpr(objectExpr, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpSetCurObject;
   ip = compileExpr(slotExpr, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpInternalLookup;
   codeStream[ip++] = recurse ? 1 : 0;
   return compileConversion(TypeReqInt, type, codeStream, ip);
}

// ---- Operators ---------------------------------------------------------------------------------

TypeReq FloatBinaryExprNode::getPreferredType()
{
   return TypeReqFloat;
}

// The right operand is evaluated before the left one.
U32 FloatBinaryExprNode::precompile(TypeReq type)
{
   // With the right value pushed first, the left one ends on top. "5 - 2" pushes 2, then 5, and
   // the subtraction takes the top value minus the one beneath. Swapping these evaluations would
   // reverse subtraction, division and the comparisons.
   U32 size = precompileExpr(right, TypeReqFloat);
   size += precompileExpr(left, TypeReqFloat) + 1;
   return size + precompileConversion(TypeReqFloat, type);
}

U32 FloatBinaryExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   ip = compileExpr(right, codeStream, ip, TypeReqFloat);
   ip = compileExpr(left, codeStream, ip, TypeReqFloat);
   codeStream[ip++] = getOperation(op).opcode;
   return compileConversion(TypeReqFloat, type, codeStream, ip);
}

TypeReq IntBinaryExprNode::getPreferredType()
{
   return TypeReqInt;
}

U32 IntBinaryExprNode::precompile(TypeReq type)
{
   U32 size;
   if (isShortCircuit(op))
   {
      // The 2 words are the jump opcode and its target; no operator word follows the right
      // operand, because whichever value was evaluated last is the result.
      size = precompileExpr(left, TypeReqInt) + 2;
      size += precompileExpr(right, TypeReqInt);
   }
   else
   {
      // The operand type comes from the operator, not from this node's integer result: "%a < %b"
      // loads both variables as floats, so 1.2 and 1.7 are not compared as 1 and 1.
      TypeReq operandType = getOperation(op).operandType;
      size = precompileExpr(right, operandType);
      size += precompileExpr(left, operandType) + 1;
   }
   return size + precompileConversion(TypeReqInt, type);
}

U32 IntBinaryExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   Operation operation = getOperation(op);
   if (isShortCircuit(op))
   {
      // The left value decides alone when it is 0 ("&&") or not 0 ("||"), and stays.
      ip = compileExpr(left, codeStream, ip, TypeReqInt);
      codeStream[ip++] = operation.opcode;
      // The target's place is reserved now and filled once the right operand's length is known.
      // With 3-word operands starting at 10, the jump is at 13, its target at 14, the right
      // operand at 15 to 17, and the target becomes 18. The conversion follows that point, so it
      // applies whether or not the jump is taken.
      U32 endTarget = ip++;
      ip = compileExpr(right, codeStream, ip, TypeReqInt);
      codeStream[endTarget] = ip;
   }
   else
   {
      ip = compileExpr(right, codeStream, ip, operation.operandType);
      ip = compileExpr(left, codeStream, ip, operation.operandType);
      codeStream[ip++] = operation.opcode;
   }
   return compileConversion(TypeReqInt, type, codeStream, ip);
}

TypeReq StreqExprNode::getPreferredType()
{
   return TypeReqInt;
}

U32 StreqExprNode::precompile(TypeReq type)
{
   // Besides the operands there is the advance after the left text and the compare; "not equal"
   // adds one word that inverts the compare's integer result.
   U32 size = precompileExpr(left, TypeReqString) + 1;
   size += precompileExpr(right, TypeReqString) + 1 + (eq ? 0 : 1);
   return size + precompileConversion(TypeReqInt, type);
}

U32 StreqExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   ip = compileExpr(left, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpAdvanceStrNul;
   ip = compileExpr(right, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpCompareStr;
   if (!eq)
      codeStream[ip++] = OpNot;
   return compileConversion(TypeReqInt, type, codeStream, ip);
}

TypeReq StrcatExprNode::getPreferredType()
{
   return TypeReqString;
}

U32 StrcatExprNode::precompile(TypeReq type)
{
   // A plain join needs one word between the operands. A separator needs two, the opcode and the
   // character: a space is stored as 32. The right operand then adds its own words and the rewind
   // that makes one string of both.
   U32 size = precompileExpr(left, TypeReqString) + (appendChar ? 2 : 1);
   size += precompileExpr(right, TypeReqString) + 1;
   return size + precompileConversion(TypeReqString, numericRequest(type));
}

// The left operand is evaluated first.
U32 StrcatExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   ip = compileExpr(left, codeStream, ip, TypeReqString);
   if (appendChar)
   {
      codeStream[ip++] = OpAdvanceStrAppendChar;
      codeStream[ip++] = U32(appendChar);
   }
   else
      codeStream[ip++] = OpAdvanceStr;
   ip = compileExpr(right, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpRewindStr;
   return compileConversion(TypeReqString, numericRequest(type), codeStream, ip);
}

TypeReq CommaCatExprNode::getPreferredType()
{
   return TypeReqString;
}

U32 CommaCatExprNode::precompile(TypeReq type)
{
   // The warning belongs to this pass alone; compile handles the same request silently.
   if (type == TypeReqInt || type == TypeReqFloat)
      Compiler::warnf("%s (%d): converting comma string to a number... probably wrong.", getNodeFileName(this),
                      lineNumber);
   U32 size = precompileExpr(left, TypeReqString) + 1;
   size += precompileExpr(right, TypeReqString) + 1;
   return size + precompileConversion(TypeReqString, numericRequest(type));
}

U32 CommaCatExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   ip = compileExpr(left, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpAdvanceStrUnderscore;
   ip = compileExpr(right, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpRewindStr;
   return compileConversion(TypeReqString, numericRequest(type), codeStream, ip);
}

TypeReq IntUnaryExprNode::getPreferredType()
{
   return TypeReqInt;
}

namespace
{
// "!" tests a float or string operand as a float, anything else as an integer.
TypeReq unaryOperandType(const IntUnaryExprNode* node)
{
   // The choice matters for fractions: !"0.5" tested as a float is 0, but as an integer the
   // operand would become 0 and the result 1. Both passes ask this function, so operand size and
   // opcode agree.
   TypeReq preferred = node->expr->getPreferredType();
   if (node->op == '!' && (preferred == TypeReqFloat || preferred == TypeReqString))
      return TypeReqFloat;
   return TypeReqInt;
}
} // namespace

U32 IntUnaryExprNode::precompile(TypeReq type)
{
   return precompileExpr(expr, unaryOperandType(this)) + 1 + precompileConversion(TypeReqInt, type);
}

U32 IntUnaryExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   TypeReq operandType = unaryOperandType(this);
   ip = compileExpr(expr, codeStream, ip, operandType);
   if (op == '!')
      codeStream[ip++] = operandType == TypeReqFloat ? OpNotFloat : OpNot;
   else
      codeStream[ip++] = OpComplement;
   return compileConversion(TypeReqInt, type, codeStream, ip);
}

TypeReq FloatUnaryExprNode::getPreferredType()
{
   return TypeReqFloat;
}

U32 FloatUnaryExprNode::precompile(TypeReq type)
{
   return precompileExpr(expr, TypeReqFloat) + 1 + precompileConversion(TypeReqFloat, type);
}

U32 FloatUnaryExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   ip = compileExpr(expr, codeStream, ip, TypeReqFloat);
   codeStream[ip++] = OpNeg;
   return compileConversion(TypeReqFloat, type, codeStream, ip);
}

TypeReq ConditionalExprNode::getPreferredType()
{
   // Only the true branch is consulted for the preference. That is enough because both branches
   // are later compiled for the same request, which leaves one type of value where they meet.
   return trueExpr->getPreferredType();
}

U32 ConditionalExprNode::precompile(TypeReq type)
{
   // Each jump takes two words, an opcode and a target. With a 3-word test and 2-word branches
   // from 0, the false jump is at 3 and 4, the true branch at 5 and 6, the end jump at 7 and 8,
   // and the false branch at 9 and 10. The targets are 9 and 11, and the size is 11.
   U32 size = precompileExpr(testExpr, getTestType(testExpr)) + 2;
   size += precompileExpr(trueExpr, type) + 2;
   return size + precompileExpr(falseExpr, type);
}

U32 ConditionalExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   TypeReq testType = getTestType(testExpr);
   ip = compileExpr(testExpr, codeStream, ip, testType);
   codeStream[ip++] = getJumpIfFalseOp(testType);
   U32 falseTarget = ip++;
   ip = compileExpr(trueExpr, codeStream, ip, type);
   codeStream[ip++] = OpJump;
   U32 endTarget = ip++;
   codeStream[falseTarget] = ip;
   ip = compileExpr(falseExpr, codeStream, ip, type);
   codeStream[endTarget] = ip;
   return ip;
}

// ---- Assignments -------------------------------------------------------------------------------

namespace
{
// The type an assigned value is computed in: its own preferred type, else the request, else
// string.
TypeReq assignedType(ExprNode* value, TypeReq request)
{
   // "%x = 5;" is computed as an integer although the statement wants no value, since the value's
   // own preference comes first. The result is never TypeReqNone, so there is a value to save.
   TypeReq type = value->getPreferredType();
   if (type == TypeReqNone)
      type = request;
   return type == TypeReqNone ? TypeReqString : type;
}
} // namespace

TypeReq AssignExprNode::getPreferredType()
{
   // The preference passes through a chain: in "%a = %b = 3" the inner assignment prefers an
   // integer, so both variables are saved as integers.
   return expr->getPreferredType();
}

U32 AssignExprNode::precompile(TypeReq type)
{
   TypeReq valueType = assignedType(expr, type);
   // A string value is kept aside while an element's name is built after it.
   U32 keepString = arrayIndex && valueType == TypeReqString ? 2 : 0;
   // For an element set to a 2-word string with a 2-word index, this gives 2 + 2 for the value and
   // its keeping, 7 for the selection and 1 for the save, 12 in all. Numeric values and plain
   // variables need no keeping, as no string is built over them.
   U32 size = precompileExpr(expr, valueType) + keepString;
   size += precompileVarSelection(varName, arrayIndex) + 1;
   return size + precompileConversion(valueType, type);
}

U32 AssignExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   TypeReq valueType = assignedType(expr, type);
   bool keepString = arrayIndex && valueType == TypeReqString;
   // The value is evaluated before the variable is selected, because loading variables inside it
   // changes the current variable and the save would go to the wrong one.
   ip = compileExpr(expr, codeStream, ip, valueType);
   if (keepString)
      codeStream[ip++] = OpAdvanceStr;
   ip = compileVarSelection(varName, arrayIndex, true, codeStream, ip);
   if (keepString)
      codeStream[ip++] = OpTerminateRewindStr;
   codeStream[ip++] = saveVarOp(valueType);
   return compileConversion(valueType, type, codeStream, ip);
}

TypeReq AssignOpExprNode::getPreferredType()
{
   return getOperation(op).operandType;
}

U32 AssignOpExprNode::precompile(TypeReq type)
{
   TypeReq valueType = getOperation(op).operandType;
   U32 size = precompileExpr(expr, valueType);
   // The 3 words are the load, the operation and the save.
   size += precompileVarSelection(varName, arrayIndex) + 3;
   return size + precompileConversion(valueType, type);
}

// The variable's value ends on top of the operand, so the operation works on (variable,
// operand) in that order.
U32 AssignOpExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   Operation operation = getOperation(op);
   ip = compileExpr(expr, codeStream, ip, operation.operandType);
   // One selection serves both the load and the save, so an index expression runs once:
   // "%a[next()] += 1" calls next once. Nothing that selects another variable may be placed
   // between them.
   ip = compileVarSelection(varName, arrayIndex, true, codeStream, ip);
   codeStream[ip++] = loadVarOp(operation.operandType);
   codeStream[ip++] = operation.opcode;
   codeStream[ip++] = saveVarOp(operation.operandType);
   return compileConversion(operation.operandType, type, codeStream, ip);
}

TypeReq SlotAssignNode::getPreferredType()
{
   return TypeReqString;
}

// For the brace form only the first value of the list is assigned.
U32 SlotAssignNode::precompile(TypeReq type)
{
   // The value is a string whatever its own preference, so it is kept aside even without an index:
   // the object expression is evaluated as a string too. A 2-word value and a 6-word selection
   // give 2 + 1 + 6 + 2 = 11.
   U32 size = precompileExpr(valueExpr, TypeReqString) + 1;
   size += precompileFieldSelection(objectExpr, arrayExpr, slotName) + 2;
   return size + precompileConversion(TypeReqString, type);
}

U32 SlotAssignNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   ip = compileExpr(valueExpr, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpAdvanceStr;
   ip = compileFieldSelection(objectExpr, arrayExpr, slotName, codeStream, ip);
   // Kept strings are taken back innermost first. With an index, compileFieldSelection has already
   // rewound to the index text, and this rewind then returns to the value.
   codeStream[ip++] = OpTerminateRewindStr;
   codeStream[ip++] = OpSaveFieldStr;
   return compileConversion(TypeReqString, type, codeStream, ip);
}

TypeReq SlotAssignOpNode::getPreferredType()
{
   return getOperation(op).operandType;
}

U32 SlotAssignOpNode::precompile(TypeReq type)
{
   // The type is integer or float for every operator, so the operand is not a string and needs no
   // advance and rewind around the selection, unlike in SlotAssignNode.
   TypeReq valueType = getOperation(op).operandType;
   U32 size = precompileExpr(valueExpr, valueType);
   size += precompileFieldSelection(objectExpr, arrayExpr, slotName) + 3;
   return size + precompileConversion(valueType, type);
}

U32 SlotAssignOpNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   Operation operation = getOperation(op);
   ip = compileExpr(valueExpr, codeStream, ip, operation.operandType);
   // The object and index expressions are evaluated once, and the load and save below both use the
   // field selected here.
   ip = compileFieldSelection(objectExpr, arrayExpr, slotName, codeStream, ip);
   codeStream[ip++] = loadFieldOp(operation.operandType);
   codeStream[ip++] = operation.opcode;
   codeStream[ip++] = saveFieldOp(operation.operandType);
   return compileConversion(operation.operandType, type, codeStream, ip);
}

// ---- Calls and objects -------------------------------------------------------------------------

TypeReq FuncCallExprNode::getPreferredType()
{
   return TypeReqString;
}

U32 FuncCallExprNode::precompile(TypeReq type)
{
   // The 1 is the frame opcode and the 4 are the call opcode, function name, namespace and call
   // type. All call types have this layout; a call with two 2-word arguments takes 1 + 6 + 4 = 11
   // words.
   U32 size = 1 + precompileArguments(args) + 4;
   precompileIdent(funcName);
   precompileIdent(nameSpace);
   return size + precompileConversion(TypeReqString, type);
}

// A method call's object expression is the first argument; functions are looked up once and
// the instruction patched, methods and parent calls are looked up at every call.
U32 FuncCallExprNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   // The frame must be open before the first argument is pushed. Calls among the arguments open
   // their own frames inside it.
   codeStream[ip++] = OpPushFrame;
   ip = compileArguments(args, codeStream, ip);
   codeStream[ip++] = callType == FunctionCall ? OpCallFuncResolve : OpCallFunc;
   ip = emitIdent(funcName, codeStream, ip);
   ip = emitIdent(nameSpace, codeStream, ip);
   codeStream[ip++] = U32(callType);
   return compileConversion(TypeReqString, type, codeStream, ip);
}

TypeReq ObjectDeclNode::getPreferredType()
{
   return TypeReqInt;
}

// The expression's value is the new object's id: the 0 pushed first stays when creation
// fails, and is replaced by the id once the object is registered.
U32 ObjectDeclNode::precompile(TypeReq type)
{
   return 2 + precompileSubObject(true) + precompileConversion(TypeReqInt, type);
}

U32 ObjectDeclNode::compile(U32* codeStream, U32 ip, TypeReq type)
{
   codeStream[ip++] = OpLoadImmInt;
   codeStream[ip++] = 0;
   ip = compileSubObject(codeStream, ip, true);
   return compileConversion(TypeReqInt, type, codeStream, ip);
}

// The placement flag does not affect the size, as compileSubObject writes a word for it either
// way.
U32 ObjectDeclNode::precompileSubObject(bool)
{
   U32 size = 1 + precompileExpr(classNameExpr, TypeReqString) + 1;
   size += precompileExpr(objectNameExpr, TypeReqString) + 1;
   // The 6 words are the create opcode, the parent's name, three flags and the failure target.
   // With the add and end pairs, an object with 2-word class and object names, and no arguments,
   // slots or sub-objects, takes 17 words.
   size += precompileArguments(argList) + 6;
   precompileIdent(parentObject);
   for (SlotAssignNode* slot = slotDecls; slot; slot = static_cast<SlotAssignNode*>(slot->next))
      size += precompileExpr(slot, TypeReqNone);
   size += 2;
   // Both passes stop at the same sub-object only if roomToNest answers alike in each; otherwise
   // the size would not match the code. When it refuses one, its later siblings are left out too.
   for (ObjectDeclNode* sub = subObjects; sub && roomToNest(sub); sub = static_cast<ObjectDeclNode*>(sub->next))
      size += sub->precompileSubObject(false);
   return size + 2;
}

U32 ObjectDeclNode::compileSubObject(U32* codeStream, U32 ip, bool placeAtRoot)
{
   codeStream[ip++] = OpPushFrame;
   // The class name and object name are the first two entries of the frame, ahead of the
   // constructor arguments, so this order is part of what the create instruction receives.
   ip = compileExpr(classNameExpr, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpPush;
   ip = compileExpr(objectNameExpr, codeStream, ip, TypeReqString);
   codeStream[ip++] = OpPush;
   ip = compileArguments(argList, codeStream, ip);

   codeStream[ip++] = OpCreateObject;
   ip = emitIdent(parentObject, codeStream, ip);
   codeStream[ip++] = isDatablock ? 1 : 0;
   codeStream[ip++] = isClassNameInternal ? 1 : 0;
   codeStream[ip++] = isMessage ? 1 : 0;
   U32 failTarget = ip++;

   // Slots are assigned between creation and OpAddObject, so the fields hold their values by the
   // time the object is added. Sub-objects come after that, once their parent has been added.
   for (SlotAssignNode* slot = slotDecls; slot; slot = static_cast<SlotAssignNode*>(slot->next))
      ip = compileExpr(slot, codeStream, ip, TypeReqNone);
   codeStream[ip++] = OpAddObject;
   codeStream[ip++] = placeAtRoot ? 1 : 0;
   for (ObjectDeclNode* sub = subObjects; sub && roomToNest(sub); sub = static_cast<ObjectDeclNode*>(sub->next))
      ip = sub->compileSubObject(codeStream, ip, false);
   // A sub-object's failure target lies just past its own end instruction. If only it fails,
   // execution goes on with the next sibling or with this instruction, and the parent is still
   // completed.
   codeStream[ip++] = OpEndObject;
   codeStream[ip++] = placeAtRoot || isDatablock ? 1 : 0;
   // A failed creation skips the whole body, its sub-objects included.
   codeStream[failTarget] = ip;
   return ip;
}
