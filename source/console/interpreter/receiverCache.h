// Finding the object a text names for the interpreter: method receivers and the objects of
// field accesses, which scripts nearly always name by id. Ids are read from the text and looked
// up through a small cache, valid while the id dictionary's sequence stays the same (it
// changes whenever an object is registered, removed or given another id).
#pragma once

#include "console/consoleDictionary.h"

class SimObject;

namespace Interpreter
{
// The object of an id, name or path, as Sim::findObject finds it; with wordOnly a text holding
// a space (a vector's components) names none.
SimObject* findReceiver(const char* text, bool wordOnly);
// The object of a whole number that stands for its text: true with the object (null when no
// object has that id) when the text is an id read here, false when the text must decide (a
// negative number, or more digits than an id read here has).
bool findReceiverByNumber(S64 value, SimObject*& object);
// The object whose id a variable holds as a number or as the text of a plain id, found without
// the variable's text; none when the variable holds anything else or no object has that id
// (the text then decides, through findReceiver).
SimObject* findReceiverById(Dictionary::Entry* variable);
} // namespace Interpreter
