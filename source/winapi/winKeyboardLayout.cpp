// Keyboard layouts over xkbcommon: a layout is a compiled keymap; a key's scan code is its
// evdev code, and the Windows key state becomes xkb modifiers (control with alt is AltGr, the
// third shift level). Dead keys and what they combine with come from the locale's compose
// table.
#include "winapi/winKeyboardLayout.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "winapi/winKeyboard.h"
#include "winapi/x11Library.h"
#include "winapi/xkbLibrary.h"

struct WinKeyboardLayout
{
   std::string name;
   xkb_keymap* keymap = nullptr;
   xkb_state* state = nullptr;
   // The dead key waiting for the next key; XKB_KEY_NoSymbol when none.
   xkb_keysym_t pendingDeadKey = XKB_KEY_NoSymbol;

   ~WinKeyboardLayout()
   {
      Xkb::state_unref(state);
      Xkb::keymap_unref(keymap);
   }
};

namespace
{
// xkb keycodes are evdev codes plus 8.
constexpr uint32_t EvdevOffset = 8;

struct Layouts
{
   xkb_context* context = Xkb::context_new(XKB_CONTEXT_NO_FLAGS);
   xkb_compose_table* compose = context ? Xkb::compose_table_new_from_locale(context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS) : nullptr;
   std::vector<std::unique_ptr<WinKeyboardLayout>> loaded;
   HKL active = nullptr;

   ~Layouts()
   {
      loaded.clear();
      Xkb::compose_table_unref(compose);
      Xkb::context_unref(context);
   }
};

Layouts& layouts()
{
   static Layouts instance;
   return instance;
}

// Extended scan codes (0x80 and up, as keyboard devices report them) with their evdev codes.
struct ExtendedKey
{
   uint8_t scanCode;
   uint8_t evdevCode;
};
constexpr ExtendedKey ExtendedKeys[] = {
   {0x9C, 96},  {0x9D, 97},  {0xB3, 121}, {0xB5, 98},  {0xB7, 99},  {0xB8, 100}, {0xC5, 119}, {0xC7, 102},
   {0xC8, 103}, {0xC9, 104}, {0xCB, 105}, {0xCD, 106}, {0xCF, 107}, {0xD0, 108}, {0xD1, 109}, {0xD2, 110},
   {0xD3, 111}, {0xDB, 125}, {0xDC, 126}, {0xDD, 127},
};
// Below this, set-1 scan codes and evdev codes are the same.
constexpr uint32_t FirstUnmatchedScanCode = 0x59;

uint32_t evdevCodeOf(uint32_t scanCode)
{
   if (scanCode < FirstUnmatchedScanCode)
      return scanCode;
   for (const ExtendedKey& key : ExtendedKeys)
      if (key.scanCode == scanCode)
         return key.evdevCode;
   return 0;
}

// The accent a dead key types on its own.
struct DeadKey
{
   xkb_keysym_t keysym;
   WCHAR accent;
};
constexpr DeadKey DeadKeys[] = {
   {XKB_KEY_dead_grave, '`'},        {XKB_KEY_dead_acute, 0xB4},      {XKB_KEY_dead_circumflex, '^'},
   {XKB_KEY_dead_tilde, '~'},        {XKB_KEY_dead_macron, 0xAF},     {XKB_KEY_dead_breve, 0x2D8},
   {XKB_KEY_dead_abovedot, 0x2D9},   {XKB_KEY_dead_diaeresis, 0xA8},  {XKB_KEY_dead_abovering, 0xB0},
   {XKB_KEY_dead_doubleacute, 0x2DD}, {XKB_KEY_dead_caron, 0x2C7},    {XKB_KEY_dead_cedilla, 0xB8},
   {XKB_KEY_dead_ogonek, 0x2DB},
};

WCHAR deadKeyAccent(xkb_keysym_t keysym)
{
   for (const DeadKey& dead : DeadKeys)
      if (dead.keysym == keysym)
         return dead.accent;
   return 0;
}

bool isDown(const BYTE* keyState, BYTE virtualKey)
{
   return (keyState[virtualKey] & 0x80) != 0;
}

// The characters of the keypad keys, which no layout changes here.
WCHAR keypadCharacter(UINT virtualKey)
{
   if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
      return WCHAR('0' + virtualKey - VK_NUMPAD0);
   constexpr char Operators[] = "*+,-./"; // VK_MULTIPLY to VK_DIVIDE
   if (virtualKey >= VK_MULTIPLY && virtualKey <= VK_DIVIDE)
      return WCHAR(Operators[virtualKey - VK_MULTIPLY]);
   return 0;
}

xkb_mod_mask_t modifierMask(xkb_keymap* keymap, const char* name)
{
   const xkb_mod_index_t index = Xkb::keymap_mod_get_index(keymap, name);
   return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << index;
}

// Sets the layout's modifiers from the key state; true when AltGr (control with alt) is held.
bool applyKeyState(WinKeyboardLayout& layout, const BYTE* keyState)
{
   const bool shift = isDown(keyState, VK_SHIFT) || isDown(keyState, VK_LSHIFT) || isDown(keyState, VK_RSHIFT);
   const bool control = isDown(keyState, VK_CONTROL) || isDown(keyState, VK_LCONTROL) || isDown(keyState, VK_RCONTROL);
   const bool alt = isDown(keyState, VK_MENU) || isDown(keyState, VK_LMENU) || isDown(keyState, VK_RMENU);
   const bool altGr = control && alt;
   xkb_mod_mask_t depressed = 0;
   if (shift)
      depressed |= modifierMask(layout.keymap, XKB_MOD_NAME_SHIFT);
   if (altGr)
      depressed |= modifierMask(layout.keymap, "Mod5");
   else if (control)
      depressed |= modifierMask(layout.keymap, XKB_MOD_NAME_CTRL);
   const xkb_mod_mask_t locked = (keyState[VK_CAPITAL] & 0x01) ? modifierMask(layout.keymap, XKB_MOD_NAME_CAPS) : 0;
   Xkb::state_update_mask(layout.state, depressed, 0, locked, 0, 0, 0);
   return altGr;
}

// The dead key and the key after it as one character; 0 when they do not combine.
WCHAR composed(xkb_keysym_t deadKey, xkb_keysym_t keysym)
{
   xkb_compose_table* table = layouts().compose;
   if (!table)
      return 0;
   xkb_compose_state* state = Xkb::compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
   if (!state)
      return 0;
   Xkb::compose_state_feed(state, deadKey);
   Xkb::compose_state_feed(state, keysym);
   WCHAR result = 0;
   if (Xkb::compose_state_get_status(state) == XKB_COMPOSE_COMPOSED)
   {
      const uint32_t character = Xkb::keysym_to_utf32(Xkb::compose_state_get_one_sym(state));
      result = character <= 0xFFFF ? WCHAR(character) : 0;
   }
   Xkb::compose_state_unref(state);
   return result;
}

// The first layout named in the X server's keyboard description; empty without one.
std::string serverLayoutName()
{
   Display* display = Xlib::OpenDisplay(nullptr);
   if (!display)
      return std::string();
   std::string name;
   Atom rules = Xlib::InternAtom(display, "_XKB_RULES_NAMES", True);
   Atom type;
   int format;
   unsigned long count, remaining;
   unsigned char* data = nullptr;
   if (rules != None &&
       Xlib::GetWindowProperty(display, DefaultRootWindow(display), rules, 0, 1024, False, XA_STRING, &type, &format, &count,
                          &remaining, &data) == Success &&
       data && format == 8)
   {
      // Rules, model, layouts, variants and options, each ending with a NUL.
      const char* field = reinterpret_cast<const char*>(data);
      const char* end = field + count;
      for (int skip = 0; skip < 2 && field < end; skip++)
         field += std::strlen(field) + 1;
      if (field < end)
         name.assign(field, strcspn(field, ","));
   }
   if (data)
      Xlib::Free(data);
   Xlib::CloseDisplay(display);
   return name;
}
} // namespace

HKL LoadKeyboardLayout(const char* name, UINT)
{
   Layouts& all = layouts();
   if (!name || !*name || !all.context)
      return nullptr;
   for (const auto& layout : all.loaded)
      if (layout->name == name)
         return layout.get();
   // "layout(variant)" names a variant.
   std::string layoutName = name, variant;
   const size_t open = layoutName.find('(');
   if (open != std::string::npos && layoutName.back() == ')')
   {
      variant = layoutName.substr(open + 1, layoutName.size() - open - 2);
      layoutName.resize(open);
   }
   xkb_rule_names names = {};
   names.layout = layoutName.c_str();
   names.variant = variant.c_str();
   xkb_keymap* keymap = Xkb::keymap_new_from_names(all.context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
   if (!keymap)
      return nullptr;
   auto layout = std::make_unique<WinKeyboardLayout>();
   layout->name = name;
   layout->keymap = keymap;
   layout->state = Xkb::state_new(keymap);
   if (!layout->state)
      return nullptr;
   all.loaded.push_back(std::move(layout));
   return all.loaded.back().get();
}

HKL ActivateKeyboardLayout(HKL layout, UINT)
{
   HKL previous = GetKeyboardLayout(0);
   if (layout)
      layouts().active = layout;
   return previous;
}

HKL GetKeyboardLayout(DWORD)
{
   Layouts& all = layouts();
   if (!all.active)
   {
      const std::string serverName = serverLayoutName();
      if (!serverName.empty())
         all.active = LoadKeyboardLayout(serverName.c_str(), 0);
      if (!all.active)
         all.active = LoadKeyboardLayout("us", 0);
   }
   return all.active;
}

int32_t ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, WCHAR* buffer, int32_t bufferSize, UINT)
{
   HKL layout = GetKeyboardLayout(0);
   if (!layout || !keyState || !buffer || bufferSize < 1 || virtualKey > 255)
      return 0;
   // A released key is translated without touching the waiting dead key.
   const bool keyUp = (scanCode & KeyUpScanCodeBit) != 0;
   scanCode &= ~KeyUpScanCodeBit;
   const bool altGr = applyKeyState(*layout, keyState);
   WCHAR character = keypadCharacter(virtualKey);
   xkb_keysym_t keysym = XKB_KEY_NoSymbol;
   if (!character)
   {
      if (scanCode == 0)
         scanCode = MapVirtualKey(virtualKey, MAPVK_VK_TO_VSC);
      const uint32_t evdevCode = evdevCodeOf(scanCode & 0xFF);
      if (!evdevCode)
         return 0;
      const xkb_keycode_t key = evdevCode + EvdevOffset;
      // A key without a third level types nothing with AltGr.
      if (altGr && Xkb::state_key_get_level(layout->state, key, Xkb::state_key_get_layout(layout->state, key)) < 2)
         return 0;
      keysym = Xkb::state_key_get_one_sym(layout->state, key);
      const WCHAR accent = deadKeyAccent(keysym);
      if (accent)
      {
         buffer[0] = accent;
         if (keyUp)
            return -1;
         if (layout->pendingDeadKey == XKB_KEY_NoSymbol)
         {
            layout->pendingDeadKey = keysym;
            return -1;
         }
         // A dead key after a dead key types both accents.
         if (bufferSize < 2)
            return 0;
         buffer[0] = deadKeyAccent(layout->pendingDeadKey);
         buffer[1] = accent;
         layout->pendingDeadKey = XKB_KEY_NoSymbol;
         return 2;
      }
      const uint32_t utf32 = Xkb::state_key_get_utf32(layout->state, key);
      character = utf32 <= 0xFFFF ? WCHAR(utf32) : 0;
   }
   // Keys that type nothing (the modifiers among them) leave a waiting dead key waiting.
   if (!character)
      return 0;
   if (keyUp || layout->pendingDeadKey == XKB_KEY_NoSymbol)
   {
      buffer[0] = character;
      return 1;
   }
   const xkb_keysym_t deadKey = layout->pendingDeadKey;
   layout->pendingDeadKey = XKB_KEY_NoSymbol;
   const WCHAR combined = composed(deadKey, keysym != XKB_KEY_NoSymbol ? keysym : Xkb::utf32_to_keysym(character));
   if (combined)
   {
      buffer[0] = combined;
      return 1;
   }
   if (bufferSize < 2)
      return 0;
   buffer[0] = deadKeyAccent(deadKey);
   buffer[1] = character;
   return 2;
}
