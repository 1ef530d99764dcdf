// ActionMap: binds input events (device, modifier keys, key or object) to script functions,
// methods of an object, or pairs of script commands, and dispatches the game's input events
// through them. A break table shared by every map makes the release of a key or button reach
// the binding that took its press, whatever changed in between. Maps are saved as script.
#pragma once

#include "core/vector.h"
#include "platform/event.h"
#include "sim/simObject.h"

class ActionMap : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(ActionMap, SimObject);

   enum NodeFlags : U8
   {
      HasScale = 0x02,
      HasDeadZone = 0x04,
      Inverted = 0x08,
      BindCommand = 0x10,
   };

   // Object types of the key-name table besides those an InputEvent carries.
   enum NameObjectType : U16
   {
      NoMatchType = 1,
      AxisOrHatType = 3,
   };

   // Both option keys: no Windows source sets them, but descriptors can name them.
   static constexpr U32 OptionModifiers = 0xC0;
   // Room for any key name and its terminator.
   static constexpr U32 KeyNameSize = 16;

   // The "anykey" code: a node with it matches any printable key, 33 to 126.
   static constexpr U32 AnyKeyCode = 0xFFFE;

   struct Node
   {
      U32 modifiers; // widened: both sides of each modifier present
      U32 action;    // the object code (key, button, hat direction or axis)
      U8 flags;      // NodeFlags
      F32 deadZoneBegin;
      F32 deadZoneEnd;
      F32 scale;
      SimObjectId objectId; // the bindObj target, 0 for none
      StringTableEntry consoleFunction;
      char* makeConsoleCommand;  // owned; command bindings only
      char* breakConsoleCommand; // owned; command bindings only
   };

   struct DeviceMap
   {
      U32 deviceType;
      U32 deviceInst;
      Vector<Node> nodeMap;
   };

   // What the parsed texts of a binding name.
   struct EventDescriptor
   {
      U32 modifiers = 0;
      U32 objectType = 0;
      U32 objectCode = 0;
   };

   ActionMap() = default;
   ~ActionMap() override;

   bool onAdd() override;

   // ---- Descriptors and names ----------------------------------------------------------------
   // "keyboard", "mouse" or "joystick" (any case) followed by an optional instance number.
   static bool parseDeviceName(const char* text, U32& deviceType, U32& deviceInst);
   // "mouse%d", "keyboard" or "joystick%d" into buffer; false, with an error, for other types.
   static bool getDeviceName(U32 deviceType, U32 deviceInst, char* buffer, U32 size);
   // "[modifier-words ]key": false when the key part names nothing.
   static bool parseEventDescriptor(const char* text, EventDescriptor& descriptor);
   // The name of the key code into buffer; false, with an error, when it has none.
   static bool getKeyString(U32 code, char* buffer, U32 size);
   // "shift ", "ctrl-alt " ...: the prefix text of the modifier bits (widened first).
   static const char* getModifierText(U32 modifiers);
   // The modifier prefix and key name of the event in a return buffer; empty when unnamed.
   static const char* buildKeyText(const InputEvent& event);
   // Codes of axes and hats that report movement (and carry the code as their object type).
   static bool isMoveCode(U32 code);
   // Either side of a modifier counts as both.
   static U32 widenModifiers(U32 modifiers);

   // ---- Binding and lookup -------------------------------------------------------------------
   // argv: device, descriptor, [flags, [dead zone], [scale]], function; object for bindObj.
   bool processBind(S32 argc, const char** argv, SimObject* object);
   bool processBindCmd(const char* device, const char* descriptor, const char* makeCommand,
                       const char* breakCommand);
   // Removes the nodes of that descriptor (only those of the object, when one is given).
   bool removeNode(const char* device, const char* descriptor, SimObject* object);
   const Node* findNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const;
   // Every device and descriptor bound to the function, tab separated, in a return buffer.
   const char* getBinding(const char* function) const;
   const char* getCommand(const char* device, const char* descriptor) const;
   bool isInverted(const char* device, const char* descriptor) const;
   F32 getScale(const char* device, const char* descriptor) const;
   const char* getDeadZone(const char* device, const char* descriptor) const;

   // Writes the map as script to the file (appending when asked), or prints it to the console
   // without a file name. False when the file cannot be written or the map cannot be saved
   // as script.
   bool save(const char* fileName, bool append) const;

   // True when a binding of this map (or, for a release, the break table) took the event.
   bool processAction(const InputEvent& event);
   // The first active map, "GlobalActionMap".
   static bool handleEventGlobal(const InputEvent& event);
   // The other active maps, from the most recently pushed down.
   static bool handleEvent(const InputEvent& event);
   // Frees the pending releases (at shutdown, when no release can come any more).
   static void clearBreakTable();

   const Vector<DeviceMap*>& getDeviceMaps() const { return mDeviceMaps; }

private:
   DeviceMap* getDeviceMap(U32 deviceType, U32 deviceInst) const;
   DeviceMap* getOrCreateDeviceMap(U32 deviceType, U32 deviceInst);
   // The node a binding of these parsed texts writes to: the existing one of the same key
   // (and, for bindObj, target), else a new blank node.
   Node& bindingNode(U32 deviceType, U32 deviceInst, const EventDescriptor& descriptor, const SimObject* object);
   // The node of a device and descriptor, reporting an error when there is none.
   const Node* nodeOf(const char* device, const char* descriptor) const;

   Vector<DeviceMap*> mDeviceMaps;
};
