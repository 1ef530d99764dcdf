// ActionMap's names: devices, key names and characters, modifier prefixes, and the parser of
// event descriptors ("shift-ctrl a", "button0", "xaxis") that bindings and the GUI share.
#include "sim/actionMap.h"

#include "console/console.h"
#include "console/stringStack.h"
#include "platform/keyboardLayout.h"
#include "platform/platformString.h"

namespace
{
// Turns binding texts into numeric codes and codes back into texts. parseEventDescriptor splits
// the modifier words from the key part and hands the latter to parseOneCharacterKey or
// parseKeyName; getKeyString and getModifierText go the other way, and buildKeyText joins their
// results. For character keys both directions ask Input's keyboard mapping first and fall back on
// fixed ranges or the name table. Nodes, lookups and modifier texts all rely on widenModifiers, so
// left and right keys are treated alike.
enum NameType : U16
{
   Button = SI_BUTTON,
   AxisOrHat = ActionMap::AxisOrHatType,
   Key = SI_KEY,
};

struct KeyName
{
   const char* name;
   U16 type;
   U32 code;
};

// Every named key, button, axis and hat; where two names share a code the first is the one
// a code is shown by.
const KeyName KeyNames[] = {
   {"backspace", Key, 1},
   {"tab", Key, 2},
   {"return", Key, 3},
   {"enter", Key, 3},
   {"shift", Key, 6},
   {"ctrl", Key, 4},
   {"alt", Key, 5},
   {"pause", Key, 7},
   {"capslock", Key, 8},
   {"escape", Key, 9},
   {"space", Key, 10},
   {"pagedown", Key, 11},
   {"pageup", Key, 12},
   {"end", Key, 13},
   {"home", Key, 14},
   {"left", Key, 15},
   {"up", Key, 16},
   {"right", Key, 17},
   {"down", Key, 18},
   {"print", Key, 19},
   {"insert", Key, 20},
   {"delete", Key, 21},
   {"help", Key, 22},
   {"win_lwindow", Key, 119},
   {"win_rwindow", Key, 120},
   {"win_apps", Key, 121},
   {"cmd", Key, 5},
   {"opt", Key, 144},
   {"lopt", Key, 145},
   {"ropt", Key, 146},
   {"numpad0", Key, 70},
   {"numpad1", Key, 71},
   {"numpad2", Key, 72},
   {"numpad3", Key, 73},
   {"numpad4", Key, 74},
   {"numpad5", Key, 75},
   {"numpad6", Key, 76},
   {"numpad7", Key, 77},
   {"numpad8", Key, 78},
   {"numpad9", Key, 79},
   {"numpadmult", Key, 80},
   {"numpadadd", Key, 81},
   {"numpadsep", Key, 82},
   {"numpadminus", Key, 83},
   {"numpaddecimal", Key, 84},
   {"numpaddivide", Key, 85},
   {"numpadenter", Key, 86},
   {"f1", Key, 87},
   {"f2", Key, 88},
   {"f3", Key, 89},
   {"f4", Key, 90},
   {"f5", Key, 91},
   {"f6", Key, 92},
   {"f7", Key, 93},
   {"f8", Key, 94},
   {"f9", Key, 95},
   {"f10", Key, 96},
   {"f11", Key, 97},
   {"f12", Key, 98},
   {"f13", Key, 99},
   {"f14", Key, 100},
   {"f15", Key, 101},
   {"f16", Key, 102},
   {"f17", Key, 103},
   {"f18", Key, 104},
   {"f19", Key, 105},
   {"f20", Key, 106},
   {"f21", Key, 107},
   {"f22", Key, 108},
   {"f23", Key, 109},
   {"f24", Key, 110},
   {"numlock", Key, 111},
   {"scrolllock", Key, 112},
   {"lshift", Key, 117},
   {"rshift", Key, 118},
   {"lcontrol", Key, 113},
   {"rcontrol", Key, 114},
   {"lalt", Key, 115},
   {"ralt", Key, 116},
   {"tilde", Key, 59},
   {"minus", Key, 60},
   {"equals", Key, 61},
   {"lbracket", Key, 62},
   {"rbracket", Key, 63},
   {"backslash", Key, 64},
   {"semicolon", Key, 65},
   {"apostrophe", Key, 66},
   {"comma", Key, 67},
   {"period", Key, 68},
   {"slash", Key, 69},
   {"lessthan", Key, 128},
   {"button0", Button, 256},
   {"button1", Button, 257},
   {"button2", Button, 258},
   {"button3", Button, 259},
   {"button4", Button, 260},
   {"button5", Button, 261},
   {"button6", Button, 262},
   {"button7", Button, 263},
   {"button8", Button, 264},
   {"button9", Button, 265},
   {"button10", Button, 266},
   {"button11", Button, 267},
   {"button12", Button, 268},
   {"button13", Button, 269},
   {"button14", Button, 270},
   {"button15", Button, 271},
   {"button16", Button, 272},
   {"button17", Button, 273},
   {"button18", Button, 274},
   {"button19", Button, 275},
   {"button20", Button, 276},
   {"button21", Button, 277},
   {"button22", Button, 278},
   {"button23", Button, 279},
   {"button24", Button, 280},
   {"button25", Button, 281},
   {"button26", Button, 282},
   {"button27", Button, 283},
   {"button28", Button, 284},
   {"button29", Button, 285},
   {"button30", Button, 286},
   {"button31", Button, 287},
   {"xaxis", AxisOrHat, 523},
   {"yaxis", AxisOrHat, 524},
   {"zaxis", AxisOrHat, 525},
   {"rxaxis", AxisOrHat, 526},
   {"ryaxis", AxisOrHat, 527},
   {"rzaxis", AxisOrHat, 528},
   {"slider", AxisOrHat, 529},
   {"xpov", AxisOrHat, 516},
   {"ypov", AxisOrHat, 517},
   {"upov", AxisOrHat, 518},
   {"dpov", AxisOrHat, 519},
   {"lpov", AxisOrHat, 520},
   {"rpov", AxisOrHat, 521},
   {"xpov2", AxisOrHat, 530},
   {"ypov2", AxisOrHat, 531},
   {"upov2", AxisOrHat, 532},
   {"dpov2", AxisOrHat, 533},
   {"lpov2", AxisOrHat, 534},
   {"rpov2", AxisOrHat, 535},
   {"anykey", Key, 65534},
};

// The words stand for characters, not key codes, so parseKeyName has to ask Input which key
// carries the character.
struct CharacterName
{
   const char* name;
   U16 character;
};

// Characters whose name is a word rather than the character itself.
const CharacterName CharacterNames[] = {
   {"space", 0x20},  {"doublequote", 0x22}, {"apostrophe", 0x27}, {"comma", 0x2C},
   {"minus", 0x2D},  {"period", 0x2E},      {"backslash", 0x5C},  {"grave", 0x60},
   {"super2", 0xB2}, {"super3", 0xB3},      {"acute", 0xB4},
};

// The fallback codes run without gaps, a to z as 33 to 58 and 0 to 9 as 23 to 32, which lets the
// conversions work by adding an offset.
constexpr U32 LowestLetterKeyCode = 33;
constexpr U32 HighestLetterKeyCode = 58;
// This is also the smallest code from Input that the parsers accept as a character key; lower
// ones, such as 10 for space, are left to the name table.
constexpr U32 LowestDigitKeyCode = 23;
constexpr U32 HighestDigitKeyCode = 32;
// A descriptor's text is parsed in a buffer of this size; longer texts name nothing.
constexpr U32 DescriptorBufferSize = 256;

// Characters a one-character key part or key name may be.
bool isNameableCharacter(U32 c)
{
   return (c >= 0x21 && c <= 0x7E) || c == 0x91 || c == 0x92 || (c >= 0xA0 && c <= 0xFF);
}

// An unknown word gives 0, so it is ignored and not reported. As a modifier, cmd sets the same
// bits as alt.
U32 modifierOfWord(const char* word)
{
   if (strCompareNoCase(word, "shift") == 0)
      return SI_LSHIFT | SI_RSHIFT;
   if (strCompareNoCase(word, "ctrl") == 0)
      return SI_LCTRL | SI_RCTRL;
   if (strCompareNoCase(word, "alt") == 0 || strCompareNoCase(word, "cmd") == 0)
      return SI_LALT | SI_RALT;
   if (strCompareNoCase(word, "opt") == 0)
      return ActionMap::OptionModifiers;
   return 0;
}

// The modifier words of text separated by '-' (text is cut apart in place).
U32 parseModifierWords(char* text)
{
   U32 modifiers = 0;
   // For shift-ctrl the first pass ends the word at the dash and moves on to ctrl; the second
   // finds no dash, so word becomes null and the loop ends.
   for (char* word = text; word;)
   {
      char* dash = strFindChar(word, '-');
      if (dash)
         *dash++ = 0;
      modifiers |= modifierOfWord(word);
      word = dash;
   }
   return modifiers;
}

bool parseOneCharacterKey(U8 c, ActionMap::EventDescriptor& descriptor)
{
   if (!isNameableCharacter(c))
      return false;
   descriptor.objectType = SI_KEY;
   const U16 layoutCode = Input::getKeyCode(c);
   // Without a usable code from Input, letters and digits get fixed ones: setting bit 0x20 makes A
   // and a alike, so both give 97 - 64 = 33, and the digit 0 gives 48 - 25 = 23. Other characters
   // fail.
   if (layoutCode >= LowestDigitKeyCode)
      descriptor.objectCode = layoutCode;
   else if (isAlphaChar(c))
      descriptor.objectCode = U32((c | 0x20) - 64);
   else if (isDigitChar(c))
      descriptor.objectCode = U32(c - 25);
   else
      return false;
   return true;
}

// CharacterNames is searched first so that a word such as minus follows the keyboard mapping. The
// descriptor is written only when a name is found.
bool parseKeyName(const char* text, ActionMap::EventDescriptor& descriptor)
{
   for (const CharacterName& row : CharacterNames)
   {
      if (strCompareNoCase(text, row.name) != 0)
         continue;
      const U16 code = Input::getKeyCode(row.character);
      if (code >= LowestDigitKeyCode)
      {
         descriptor.objectType = SI_KEY;
         descriptor.objectCode = code;
         return true;
      }
      // Each word occurs once in this table, so the search can stop. The word may still be in
      // KeyNames, as minus is with code 60; grave is not, and then names nothing.
      break;
   }
   for (const KeyName& row : KeyNames)
   {
      if (strCompareNoCase(text, row.name) == 0)
      {
         descriptor.objectType = row.type;
         descriptor.objectCode = row.code;
         return true;
      }
   }
   return false;
}
} // namespace

// Left ctrl alone comes out as both ctrl bits, and bits outside the four pairs are dropped.
// Bindings and lookups must both pass through here, because findNode compares modifiers for
// equality.
U32 ActionMap::widenModifiers(U32 modifiers)
{
   constexpr U32 Sides[] = {SI_LSHIFT | SI_RSHIFT, SI_LCTRL | SI_RCTRL, SI_LALT | SI_RALT, OptionModifiers};
   U32 widened = 0;
   for (U32 both : Sides)
      if (modifiers & both)
         widened |= both;
   return widened;
}

bool ActionMap::parseDeviceName(const char* text, U32& deviceType, U32& deviceInst)
{
   struct DeviceWord
   {
      const char* word;
      U32 type;
   };
   static const DeviceWord Words[] = {
      {"keyboard", KeyboardDeviceType}, {"mouse", MouseDeviceType}, {"joystick", JoystickDeviceType}};
   for (const DeviceWord& row : Words)
   {
      // Only the start of the text is compared, and what follows is read as the instance: mouse1
      // gives 1, while mouse and mouse0 both give 0.
      const U32 length = strLength(row.word);
      if (strCompareNNoCase(text, row.word, length) != 0)
         continue;
      deviceType = row.type;
      const S32 instance = text[length] ? strToInt(text + length) : 0;
      // Negative numbers become 0, since the instance is unsigned.
      deviceInst = instance > 0 ? U32(instance) : 0;
      return true;
   }
   return false;
}

bool ActionMap::getDeviceName(U32 deviceType, U32 deviceInst, char* buffer, U32 size)
{
   switch (deviceType)
   {
   case MouseDeviceType:
      strFormat(buffer, size, "mouse%d", S32(deviceInst));
      return true;
   case KeyboardDeviceType:
      strFormat(buffer, size, "keyboard");
      return true;
   case JoystickDeviceType:
      strFormat(buffer, size, "joystick%d", S32(deviceInst));
      return true;
   default:
      Con::errorf("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)", S32(deviceType),
                  S32(deviceInst));
      return false;
   }
}

bool ActionMap::parseEventDescriptor(const char* text, EventDescriptor& descriptor)
{
   // Up to 255 characters pass, which leaves room for the terminator and makes the unbounded
   // strCopy below fit its buffer.
   if (!text || strLength(text) >= DescriptorBufferSize)
      return false;
   char copy[DescriptorBufferSize];
   strCopy(copy, text);

   // Filled separately so that the caller's descriptor keeps its contents when the key part names
   // nothing.
   EventDescriptor parsed;
   char* keyPart = copy;
   // Only the first space divides the text: "shift-ctrl a" is cut into shift-ctrl and a. The copy
   // is needed because the cutting writes into it.
   if (char* space = strFindChar(copy, ' '))
   {
      *space = 0;
      parsed.modifiers = parseModifierWords(copy);
      keyPart = space + 1;
   }
   if (!keyPart[0])
      return false;
   // A second character decides between a name and a single key. The cast to U8 keeps characters
   // above 0x7F from turning negative in the range tests.
   const bool named = keyPart[1] ? parseKeyName(keyPart, parsed) : parseOneCharacterKey(U8(keyPart[0]), parsed);
   if (named)
      descriptor = parsed;
   return named;
}

bool ActionMap::getKeyString(U32 code, char* buffer, U32 size)
{
   // Larger codes skip the lookup, as the cast to U16 would cut them down to the code of some
   // other key.
   const U32 c = code <= 0xFFFF ? Input::getAscii(U16(code), Input::PlainColumn) : 0;
   if (c != 0 && isNameableCharacter(c & 0xFF))
   {
      // A character that has a word is shown by it, so a comma reads as comma. A space does not
      // get this far, being outside the nameable characters, and takes its name from KeyNames.
      for (const CharacterName& row : CharacterNames)
      {
         if (row.character == c)
         {
            strFormat(buffer, size, "%s", row.name);
            return true;
         }
      }
      strFormat(buffer, size, "%c", char(c & 0xFF));
      return true;
   }
   // Reached when Input gives no nameable character for the code; 35, for example, is two past 33
   // and so becomes c.
   if (code >= LowestLetterKeyCode && code <= HighestLetterKeyCode)
   {
      strFormat(buffer, size, "%c", char('a' + (code - LowestLetterKeyCode)));
      return true;
   }
   if (code >= LowestDigitKeyCode && code <= HighestDigitKeyCode)
   {
      strFormat(buffer, size, "%c", char('0' + (code - LowestDigitKeyCode)));
      return true;
   }
   // The first row with the code wins, so 3 is shown as return although enter parses to it too.
   // The longest name, numpaddecimal, takes 14 bytes with its terminator and fits KeyNameSize.
   for (const KeyName& row : KeyNames)
   {
      if (row.code == code)
      {
         strFormat(buffer, size, "%s", row.name);
         return true;
      }
   }
   Con::errorf("ActionMap::getKeyString: no string for action %d", S32(code));
   return false;
}

const char* ActionMap::getModifierText(U32 modifiers)
{
   // Indexed by shift 1, ctrl 2, alt 4, option 8; alt with option is shown as cmd.
   static const char* const Texts[16] = {
      "",         "shift ",         "ctrl ",         "shift-ctrl ",         "alt ",         "shift-alt ",
      "ctrl-alt ", "shift-ctrl-alt ", "opt ",          "shift-opt ",          "ctrl-opt ",    "shift-ctrl-opt ",
      "cmd-opt ", "cmd-shift-opt ", "cmd-ctrl-opt ", "cmd-shift-ctrl-opt ",
   };
   // After widening, testing the left bit of a pair is enough even if only the right key was down.
   // Shift with alt gives index 1 + 4 = 5, the text "shift-alt ".
   const U32 widened = widenModifiers(modifiers);
   U32 index = 0;
   if (widened & SI_LSHIFT)
      index |= 1;
   if (widened & SI_LCTRL)
      index |= 2;
   if (widened & SI_LALT)
      index |= 4;
   if (widened & OptionModifiers)
      index |= 8;
   return Texts[index];
}

// The result needs a return buffer because keyName lives on the stack. For shift and a the size is
// 6 + 1 + 1 = 8, the last byte for the terminator; the prefix brings its own trailing space.
const char* ActionMap::buildKeyText(const InputEvent& event)
{
   char keyName[KeyNameSize];
   if (!getKeyString(event.objInst, keyName, sizeof(keyName)))
      return "";
   const char* prefix = getModifierText(event.modifier);
   const U32 size = strLength(prefix) + strLength(keyName) + 1;
   char* text = Con::getReturnBuffer(size);
   strFormat(text, size, "%s%s", prefix, keyName);
   return text;
}
