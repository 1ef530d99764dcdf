// The 16 curve-editing script methods that particle effects and emitters share. Each owner's
// methods file expands the macro once with its class; the methods forward to the owner's named
// curve list (getGraphList()), which prints the warnings naming the owner.
#pragma once

#include "H2D/base/h2dGraphFieldList.h"
#include "console/consoleConstructor.h"

#include "platform/platformString.h"

// Gives an owner class the script side of its curve list. Each body turns its text arguments into
// numbers and hands them to the method of the same name on object->getGraphList(), so the owner
// only has to supply that accessor. All state lives in the list: selectGraph chooses a curve, and
// the other fifteen methods act on that choice until it changes. A script therefore calls
// selectGraph first; without a selection the methods print the list's warning and answer -1,
// false, 0 or a pair of zeros.
#define H2D_GRAPH_FIELD_METHODS(OwnerClass)                                                                          \
   ConsoleMethod(OwnerClass, selectGraph, void, 3, 3,                                                                \
                 "(graphName) Select Graph by Name.\n@param graphName The curve's name.\n@return No return value.")   \
   {                                                                                                                 \
      object->getGraphList().selectGraph(argv[2]);                                                                   \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, addDataKey, S32, 4, 4,                                                                  \
                 "(time, value) Add Data-Key to Graph.\n@param time The key's time.\n@param value The key's value.\n" \
                 "@return The key's index, or -1.")                                                                  \
   {                                                                                                                 \
      return object->getGraphList().addDataKey(F32(strToFloat(argv[2])), F32(strToFloat(argv[3])));                   \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, removeDataKey, bool, 3, 3,                                                              \
                 "(keyIndex) Remove Data-Key from Graph.\n@param keyIndex The key.\n@return Success.")                \
   {                                                                                                                 \
      return object->getGraphList().removeDataKey(U32(strToInt(argv[2])));                                         \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, clearDataKeys, bool, 2, 2, "() Clears all Data-Key(s) from Graph.\n@return Success.")    \
   {                                                                                                                 \
      return object->getGraphList().clearDataKeys();                                                                 \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, setDataKeyValue, bool, 4, 4,                                                            \
                 "(keyIndex, value) Set Data-Key Value in Graph.\n@param keyIndex The key.\n@param value The value.\n" \
                 "@return Success.")                                                                                 \
   {                                                                                                                 \
      return object->getGraphList().setDataKeyValue(U32(strToInt(argv[2])), F32(strToFloat(argv[3])));              \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getDataKey, const char*, 3, 3,                                                          \
                 "(keyIndex) Get Data-Key Time/Value from Graph.\n@param keyIndex The key.\n"                         \
                 "@return The key's time and value.")                                                                \
   {                                                                                                                 \
      return object->getGraphList().getDataKey(U32(strToInt(argv[2])));                                            \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getDataKeyCount, S32, 2, 2, "()\n@return The number of keys.")                          \
   {                                                                                                                 \
      return object->getGraphList().getDataKeyCount();                                                               \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getMinValue, F64, 2, 2, "()\n@return The lowest value.")                                \
   {                                                                                                                 \
      return object->getGraphList().getMinValue();                                                                   \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getMaxValue, F64, 2, 2, "()\n@return The highest value.")                               \
   {                                                                                                                 \
      return object->getGraphList().getMaxValue();                                                                   \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getMinTime, F64, 2, 2, "()\n@return The first time.")                                   \
   {                                                                                                                 \
      return object->getGraphList().getMinTime();                                                                    \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getMaxTime, F64, 2, 2, "()\n@return The last time.")                                    \
   {                                                                                                                 \
      return object->getGraphList().getMaxTime();                                                                    \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getGraphValue, F64, 3, 3,                                                               \
                 "(time) Get value at given time from selected graph.\n@param time The time.\n@return The value.")    \
   {                                                                                                                 \
      return object->getGraphList().getGraphValue(F32(strToFloat(argv[2])));                                         \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, setTimeRepeat, bool, 3, 3,                                                              \
                 "(timeRepeat) Set Time-Repeat For Graph.\n@param timeRepeat The repeat count.\n@return Success.")    \
   {                                                                                                                 \
      return object->getGraphList().setTimeRepeat(F32(strToFloat(argv[2])));                                        \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getTimeRepeat, F64, 2, 2, "()\n@return The repeat count.")                              \
   {                                                                                                                 \
      return object->getGraphList().getTimeRepeat();                                                                 \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, setValueScale, bool, 3, 3,                                                              \
                 "(valueScale) - Set Value-Scale For Graph.\n@param valueScale The scale.\n@return Success.")         \
   {                                                                                                                 \
      return object->getGraphList().setValueScale(F32(strToFloat(argv[2])));                                        \
   }                                                                                                                 \
   ConsoleMethod(OwnerClass, getValueScale, F64, 2, 2, "()\n@return The value scale.")                               \
   {                                                                                                                 \
      return object->getGraphList().getValueScale();                                                                 \
   }
