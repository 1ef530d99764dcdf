// ActionMap's bindings and their dispatch: device maps of nodes, binding and unbinding, the
// shared break table, and the road of an input event through the active maps.
#include "sim/actionMap.h"

#include "console/console.h"
#include "console/stringStack.h"
#include "core/memory.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "sim/actionMapText.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

// Stores bindings per device and turns input events into script calls. processBind and
// processBindCmd parse their texts first, then fill the node that bindingNode finds or adds;
// processAction and the query methods look nodes up again with findNode. A press copies what its
// release will need into gBreakTable, which all maps share, and the release is served from there
// without looking at any node. handleEventGlobal offers an event to the first map of the active
// set, handleEvent to the others from the last one down.
IMPLEMENT_CONSOLE_CLASS(ActionMap);

namespace
{
// What a release needs from the binding that took the press. One entry per device and object
// code, shared by every map, so that the release reaches that binding even when the
// modifiers or the active maps changed in between.
struct BreakEntry
{
   // The first three fields are the key that findBreakEntry compares. Modifiers are not part of
   // it, so pressing shift and a, then letting go of shift first, still finds the entry when a
   // comes up.
   U32 deviceType;
   U32 deviceInst;
   U32 objInst;
   SimObjectId objectId; // the target, found again by id when the release comes
   StringTableEntry consoleFunction;
   char* breakConsoleCommand; // owned
   U8 flags;
   F32 deadZoneBegin;
   F32 deadZoneEnd;
   F32 scale;
};

// Entries are copied as plain structs, command pointer included, so code that erases or overwrites
// an entry must free that pointer or take it over.
Vector<BreakEntry> gBreakTable;

// Null becomes an empty text, so command bindings always hold two real strings. The caller
// releases the copy with Memory::free.
char* copyText(const char* text)
{
   return strDuplicate(text ? text : "", __FILE__, __LINE__);
}

// Runs before a node is rewritten, erased or destroyed. The pointers are reset because the node
// may live on as a function binding, which keeps both null, and a later call must not free the old
// texts again.
void freeCommands(ActionMap::Node& node)
{
   Memory::free(node.makeConsoleCommand);
   Memory::free(node.breakConsoleCommand);
   node.makeConsoleCommand = nullptr;
   node.breakConsoleCommand = nullptr;
}

// The key is unique in the table, because processAction overwrites an entry it finds here instead
// of adding a second one.
S32 findBreakEntry(U32 deviceType, U32 deviceInst, U32 objInst)
{
   for (U32 i = 0; i < gBreakTable.size(); i++)
   {
      const BreakEntry& entry = gBreakTable[i];
      if (entry.deviceType == deviceType && entry.deviceInst == deviceInst && entry.objInst == objInst)
         return S32(i);
   }
   return -1;
}

// The value a binding passes on: keys and buttons turn around 1 when inverted, axes around 0;
// then scaled; then zero inside the dead zone when it applies.
F32 shapeValue(F32 value, U8 flags, F32 deadZoneBegin, F32 deadZoneEnd, F32 scale, bool isMove, bool useDeadZone)
{
   // A key that reports 1 on press and 0 on release passes on 0 and 1 when inverted, while an axis
   // at 0.5 becomes -0.5.
   if (flags & ActionMap::Inverted)
      value = isMove ? -value : 1.0f - value;
   if (flags & ActionMap::HasScale)
      value *= scale;
   // The zone is compared with the scaled value, both ends included: with scale 2 and a zone from
   // -0.1 to 0.1, an input of 0.04 becomes 0.08 and passes on 0, while 0.06 becomes 0.12 and goes
   // through.
   if (useDeadZone && (flags & ActionMap::HasDeadZone) && value >= deadZoneBegin && value <= deadZoneEnd)
      value = 0.0f;
   return value;
}

// Calls the function with the value as its one argument: as a method of the target when the
// binding has one (no call when the target is gone), else as a global function.
void callBinding(SimObjectId objectId, StringTableEntry function, F32 value)
{
   if (!function || !function[0])
      return;
   char argument[32];
   // Script arguments are text; %g keeps up to six significant digits, which fits the buffer
   // easily.
   strFormat(argument, sizeof(argument), "%g", value);
   if (objectId == 0)
      Con::executef(2, function, argument);
   else if (SimObject* object = Sim::findObject(objectId))
      Con::executef(object, 2, function, argument);
}

// Runs a command text as script; a copy is run so that the command may rebind its own key.
void evaluateCommand(const char* command)
{
   if (!command || !command[0])
      return;
   char* copy = copyText(command);
   Con::evaluate(copy, false);
   Memory::free(copy);
}
} // namespace

// In the key-name table these codes are xpov, ypov, the axes, slider, xpov2 and ypov2. Single hat
// directions, such as upov at 518, are left out and so count as presses that processBindCmd
// accepts.
bool ActionMap::isMoveCode(U32 code)
{
   return code == 516 || code == 517 || (code >= 523 && code <= 531);
}

// The vector holds raw pointers, so the device maps and the texts in their nodes must be freed by
// hand. Break entries made through this map stay in the table with their own copies, so a key
// still held keeps its release.
ActionMap::~ActionMap()
{
   for (DeviceMap* deviceMap : mDeviceMaps)
   {
      for (Node& node : deviceMap->nodeMap)
         freeCommands(node);
      delete deviceMap;
   }
}

bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = Sim::getActionMapGroup())
      group->addObject(this);
   return true;
}

ActionMap::DeviceMap* ActionMap::getDeviceMap(U32 deviceType, U32 deviceInst) const
{
   for (DeviceMap* deviceMap : mDeviceMaps)
      if (deviceMap->deviceType == deviceType && deviceMap->deviceInst == deviceInst)
         return deviceMap;
   return nullptr;
}

// Searching first keeps each pair of type and instance unique in mDeviceMaps. A device map stays
// in the list, possibly empty, until this object is destroyed.
ActionMap::DeviceMap* ActionMap::getOrCreateDeviceMap(U32 deviceType, U32 deviceInst)
{
   if (DeviceMap* existing = getDeviceMap(deviceType, deviceInst))
      return existing;
   DeviceMap* deviceMap = new DeviceMap;
   deviceMap->deviceType = deviceType;
   deviceMap->deviceInst = deviceInst;
   mDeviceMaps.push_back(deviceMap);
   return deviceMap;
}

// Without an object, the first node of the key is reused whatever its target; with one, only a
// node for that same target, so a key can have several nodes. The reference points into nodeMap
// and holds only until a node is added or erased, so callers fill it at once.
ActionMap::Node& ActionMap::bindingNode(U32 deviceType, U32 deviceInst, const EventDescriptor& descriptor,
                                        const SimObject* object)
{
   DeviceMap* deviceMap = getOrCreateDeviceMap(deviceType, deviceInst);
   const U32 modifiers = widenModifiers(descriptor.modifiers);
   for (Node& node : deviceMap->nodeMap)
      if (node.modifiers == modifiers && node.action == descriptor.objectCode &&
          (!object || node.objectId == object->getId()))
         return node;
   // The null command pointers matter: callers run freeCommands on the node without knowing
   // whether it is new.
   Node blank = {modifiers, descriptor.objectCode, 0, 0.0f, 0.0f, 1.0f, 0, nullptr, nullptr, nullptr};
   deviceMap->nodeMap.push_back(blank);
   return deviceMap->nodeMap.last();
}

// Everything is parsed into locals before the map is touched, so a bad device, descriptor or
// argument count leaves an existing binding as it was.
bool ActionMap::processBind(S32 argc, const char** argv, SimObject* object)
{
   U32 deviceType = 0;
   U32 deviceInst = 0;
   if (!parseDeviceName(argv[0], deviceType, deviceInst))
   {
      Con::printf("processBind: unknown device: %s", argv[0]);
      return false;
   }
   EventDescriptor descriptor;
   if (!parseEventDescriptor(argv[1], descriptor))
   {
      Con::printf("Could not create a description for binding: %s", argv[1]);
      return false;
   }

   U8 flags = 0;
   F32 deadZoneBegin = 0.0f;
   F32 deadZoneEnd = 0.0f;
   F32 scale = 1.0f;
   S32 next = 2;
   if (argc != 3)
   {
      // Upper and lower case are alike, R means the same as S, and unknown letters are skipped
      // without an error.
      for (const char* letter = argv[2]; *letter; letter++)
      {
         switch (*letter)
         {
         case 'D':
         case 'd':
            flags |= HasDeadZone;
            break;
         case 'I':
         case 'i':
            flags |= Inverted;
            break;
         case 'S':
         case 's':
         case 'R':
         case 'r':
            flags |= HasScale;
            break;
         default:
            break;
         }
      }
      // For the arguments mouse, xaxis, SD, "-0.1 0.1", 2 and a function, argc is 6: next goes
      // from 3 to 4 with the dead zone and to 5 with the scale, leaving the function. The dead
      // zone is read first whatever the order of the letters.
      next = 3;
      // Each value the flags ask for is read when it is there; a missing one leaves too few
      // arguments for the function name below.
      if ((flags & HasDeadZone) && next < argc)
         strScan(argv[next++], "%g %g", &deadZoneBegin, &deadZoneEnd);
      if ((flags & HasScale) && next < argc)
         scale = strToFloat(argv[next++]);
   }
   // With S and a function but no scale, the function is read as the scale, nothing remains and
   // the bind is refused here.
   if (argc - next != 1)
   {
      Con::printf("Improperly specified bind for key: %s", argv[2]);
      return false;
   }

   Node& node = bindingNode(deviceType, deviceInst, descriptor, object);
   freeCommands(node);
   node.flags = flags;
   node.deadZoneBegin = (flags & HasDeadZone) ? deadZoneBegin : 0.0f;
   node.deadZoneEnd = (flags & HasDeadZone) ? deadZoneEnd : 0.0f;
   node.scale = (flags & HasScale) ? scale : 1.0f;
   node.objectId = object ? object->getId() : 0;
   // The node keeps the string table's pointer instead of the caller's argument, and break entries
   // can share it without owning it.
   node.consoleFunction = StringTable::insert(argv[next]);
   return true;
}

bool ActionMap::processBindCmd(const char* device, const char* descriptorText, const char* makeCommand,
                               const char* breakCommand)
{
   U32 deviceType = 0;
   U32 deviceInst = 0;
   if (!parseDeviceName(device, deviceType, deviceInst))
   {
      Con::printf("processBindCmd: unknown device: %s", device);
      return false;
   }
   EventDescriptor descriptor;
   if (!parseEventDescriptor(descriptorText, descriptor))
   {
      Con::printf("Could not create a description for binding: %s", descriptorText);
      return false;
   }
   // A move has no press or release, so neither command would have a moment to run. Testing before
   // bindingNode keeps a refused call from adding a blank node.
   if (isMoveCode(descriptor.objectCode))
   {
      Con::warnf("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
      return false;
   }

   Node& node = bindingNode(deviceType, deviceInst, descriptor, nullptr);
   freeCommands(node);
   node.flags = BindCommand;
   node.deadZoneBegin = 0.0f;
   node.deadZoneEnd = 0.0f;
   node.scale = 1.0f;
   node.objectId = 0;
   node.consoleFunction = nullptr;
   node.makeConsoleCommand = copyText(makeCommand);
   node.breakConsoleCommand = copyText(breakCommand);
   return true;
}

// False means only that the texts could not be parsed; removing an event that was not bound counts
// as success.
bool ActionMap::removeNode(const char* device, const char* descriptorText, SimObject* object)
{
   U32 deviceType = 0;
   U32 deviceInst = 0;
   EventDescriptor descriptor;
   if (!parseDeviceName(device, deviceType, deviceInst) || !parseEventDescriptor(descriptorText, descriptor))
      return false;
   DeviceMap* deviceMap = getDeviceMap(deviceType, deviceInst);
   if (!deviceMap)
      return true;
   const U32 modifiers = widenModifiers(descriptor.modifiers);
   Vector<Node>& nodes = deviceMap->nodeMap;
   // Walking down means an erase moves only elements that were already looked at, so none is
   // skipped.
   for (U32 i = nodes.size(); i-- > 0;)
   {
      Node& node = nodes[i];
      if (node.modifiers == modifiers && node.action == descriptor.objectCode &&
          (!object || node.objectId == object->getId()))
      {
         freeCommands(node);
         nodes.erase(i);
      }
   }
   return true;
}

// Modifiers must be equal after widening: left shift finds a node bound as shift a, but shift with
// ctrl does not. The first match in list order wins, so an anykey node placed before one for a
// single key hides it. The pointer holds only until the map's nodes change.
const ActionMap::Node* ActionMap::findNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const
{
   const DeviceMap* deviceMap = getDeviceMap(deviceType, deviceInst);
   if (!deviceMap)
      return nullptr;
   const U32 widened = widenModifiers(modifiers);
   const bool printable = action >= 33 && action <= 126;
   for (const Node& node : deviceMap->nodeMap)
      if (node.modifiers == widened && (node.action == action || (node.action == AnyKeyCode && printable)))
         return &node;
   return nullptr;
}

// Names are compared without regard to case; command bindings and codes without a name are passed
// over. A function on shift a and then on a mouse button gives keyboard, shift a, mouse0 and
// button0.
const char* ActionMap::getBinding(const char* function) const
{
   Vector<char> text;
   for (const DeviceMap* deviceMap : mDeviceMaps)
   {
      char deviceName[32];
      if (!getDeviceName(deviceMap->deviceType, deviceMap->deviceInst, deviceName, sizeof(deviceName)))
         continue;
      for (const Node& node : deviceMap->nodeMap)
      {
         char keyName[KeyNameSize];
         if ((node.flags & BindCommand) || !node.consoleFunction ||
             strCompareNoCase(node.consoleFunction, function) != 0 ||
             !getKeyString(node.action, keyName, sizeof(keyName)))
            continue;
         if (!text.empty())
            ActionMapText::append(text, "\t");
         ActionMapText::append(text, deviceName);
         ActionMapText::append(text, "\t");
         ActionMapText::append(text, getModifierText(node.modifiers));
         ActionMapText::append(text, keyName);
      }
   }
   return Con::getReturnCopy(ActionMapText::finish(text));
}

const ActionMap::Node* ActionMap::nodeOf(const char* device, const char* descriptorText) const
{
   U32 deviceType = 0;
   U32 deviceInst = 0;
   EventDescriptor descriptor;
   const Node* node = nullptr;
   if (parseDeviceName(device, deviceType, deviceInst) && parseEventDescriptor(descriptorText, descriptor))
      node = findNode(deviceType, deviceInst, descriptor.modifiers, descriptor.objectCode);
   if (!node)
      Con::errorf("The input event specified by %s %s is not in this action map!", device, descriptorText);
   return node;
}

// Looks the node up without nodeOf, so asking about an unbound event logs no error. It finds only
// a match on the modifiers given; the fallback to the plain key belongs to processAction.
const char* ActionMap::getCommand(const char* device, const char* descriptorText) const
{
   U32 deviceType = 0;
   U32 deviceInst = 0;
   EventDescriptor descriptor;
   if (!parseDeviceName(device, deviceType, deviceInst) || !parseEventDescriptor(descriptorText, descriptor))
      return "";
   const Node* node = findNode(deviceType, deviceInst, descriptor.modifiers, descriptor.objectCode);
   if (!node)
      return "";
   if (!(node->flags & BindCommand))
      return node->consoleFunction ? node->consoleFunction : "";
   Vector<char> text;
   ActionMapText::append(text, node->makeConsoleCommand ? node->makeConsoleCommand : "");
   ActionMapText::append(text, "\t");
   ActionMapText::append(text, node->breakConsoleCommand ? node->breakConsoleCommand : "");
   return Con::getReturnCopy(ActionMapText::finish(text));
}

bool ActionMap::isInverted(const char* device, const char* descriptor) const
{
   const Node* node = nodeOf(device, descriptor);
   return node && (node->flags & Inverted);
}

F32 ActionMap::getScale(const char* device, const char* descriptor) const
{
   const Node* node = nodeOf(device, descriptor);
   return node && (node->flags & HasScale) ? node->scale : 1.0f;
}

const char* ActionMap::getDeadZone(const char* device, const char* descriptor) const
{
   const Node* node = nodeOf(device, descriptor);
   if (!node)
      return "";
   if (!(node->flags & HasDeadZone))
      return "0 0";
   char text[64];
   strFormat(text, sizeof(text), "%g %g", node->deadZoneBegin, node->deadZoneEnd);
   return Con::getReturnCopy(text);
}

bool ActionMap::processAction(const InputEvent& event)
{
   const bool isMove = event.action == SI_MOVE;
   if (event.action == SI_MAKE || event.action == SI_MOVE)
   {
      // A move is bound by its axis, which moving objects carry as their object type.
      const U32 code = event.action == SI_MOVE ? event.objType : event.objInst;
      const Node* node = findNode(event.deviceType, event.deviceInst, event.modifier, code);
      // Modifiers without a node of their own fall back to the plain key, so holding shift does
      // not stop a binding on w unless shift w is bound as well.
      if (!node && event.modifier != 0)
         node = findNode(event.deviceType, event.deviceInst, 0, code);
      if (!node)
         return false;
      const bool useDeadZone = !(isMove && event.deviceType == MouseDeviceType);
      const F32 value = shapeValue(event.fValue, node->flags, node->deadZoneBegin, node->deadZoneEnd, node->scale,
                                   isMove, useDeadZone);
      // A move has no release, so it returns before any break entry is made.
      if (isMove)
      {
         callBinding(node->objectId, node->consoleFunction, value);
         return true;
      }
      // What the release will need is taken now: the call may rebind or delete this map.
      BreakEntry entry = {event.deviceType, event.deviceInst, event.objInst, node->objectId,
                          node->consoleFunction, nullptr, node->flags, node->deadZoneBegin, node->deadZoneEnd,
                          node->scale};
      if (node->flags & BindCommand)
      {
         entry.breakConsoleCommand = copyText(node->breakConsoleCommand);
         evaluateCommand(node->makeConsoleCommand);
      }
      else
         callBinding(node->objectId, node->consoleFunction, value);
      // The search comes after the call because the script may have changed the table. An entry
      // found now belongs to a press whose release has not come, so its command is freed before
      // the entry is overwritten.
      const S32 existing = findBreakEntry(entry.deviceType, entry.deviceInst, entry.objInst);
      if (existing >= 0)
      {
         Memory::free(gBreakTable[existing].breakConsoleCommand);
         gBreakTable[existing] = entry;
      }
      else
         gBreakTable.push_back(entry);
      return true;
   }
   if (event.action == SI_BREAK)
   {
      // This map's nodes play no part here: the first map offered the release consumes it, even
      // when another map took the press.
      const S32 index = findBreakEntry(event.deviceType, event.deviceInst, event.objInst);
      if (index < 0)
         return false;
      // The entry leaves the table before its binding runs, which may press or release keys.
      const BreakEntry entry = gBreakTable[index];
      gBreakTable.erase(U32(index));
      // The release is shaped as a key value, so an inverted binding gets 1 when the event carries
      // 0.
      if (entry.flags & BindCommand)
         evaluateCommand(entry.breakConsoleCommand);
      else
         callBinding(entry.objectId, entry.consoleFunction,
                     shapeValue(event.fValue, entry.flags, entry.deadZoneBegin, entry.deadZoneEnd, entry.scale,
                                false, true));
      Memory::free(entry.breakConsoleCommand);
      return true;
   }
   // Repeats of a held key are not bound: its function runs once on press and once on release.
   return false;
}

bool ActionMap::handleEventGlobal(const InputEvent& event)
{
   SimSet* active = Sim::getActiveActionMapSet();
   if (!active || active->empty())
      return false;
   ActionMap* global = dynamic_cast<ActionMap*>(active->first());
   return global && global->processAction(event);
}

bool ActionMap::handleEvent(const InputEvent& event)
{
   SimSet* active = Sim::getActiveActionMapSet();
   if (!active)
      return false;
   // A binding may push or pop maps: each step looks at the set as it is then.
   for (U32 i = active->size(); i-- > 1;)
   {
      if (i >= active->size())
         continue;
      ActionMap* map = dynamic_cast<ActionMap*>(active->at(i));
      if (map && map->processAction(event))
         return true;
   }
   return false;
}

void ActionMap::clearBreakTable()
{
   for (BreakEntry& entry : gBreakTable)
      Memory::free(entry.breakConsoleCommand);
   gBreakTable.clear();
}
