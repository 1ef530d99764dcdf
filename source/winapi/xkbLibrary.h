// The xkbcommon functions keyboard layouts call (winKeyboardLayout.cpp): slots of one table
// (platform/lazyLibrary.h), filled from the system's xkbcommon library when first called. A run
// that never asks for a keyboard layout never loads it.
// Nothing outside source/winapi includes this header.
#pragma once

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/lazyLibrary.h"

// Every xkbcommon function the layouts call, with its prefix.
#define XKB_LIBRARY_FUNCTIONS(ENTRY)                                                                        \
   ENTRY(xkb_, compose_state_feed) ENTRY(xkb_, compose_state_get_one_sym)                                   \
   ENTRY(xkb_, compose_state_get_status) ENTRY(xkb_, compose_state_new) ENTRY(xkb_, compose_state_unref)   \
   ENTRY(xkb_, compose_table_new_from_locale) ENTRY(xkb_, compose_table_unref) ENTRY(xkb_, context_new)    \
   ENTRY(xkb_, context_unref) ENTRY(xkb_, keymap_mod_get_index) ENTRY(xkb_, keymap_new_from_names)         \
   ENTRY(xkb_, keymap_unref) ENTRY(xkb_, keysym_to_utf32) ENTRY(xkb_, state_key_get_layout)                \
   ENTRY(xkb_, state_key_get_level) ENTRY(xkb_, state_key_get_one_sym) ENTRY(xkb_, state_key_get_utf32)    \
   ENTRY(xkb_, state_new) ENTRY(xkb_, state_unref) ENTRY(xkb_, state_update_mask)                          \
   ENTRY(xkb_, utf32_to_keysym)

namespace Xkb
{
LAZY_LIBRARY_DECLARE_TABLE(XKB_LIBRARY_FUNCTIONS)
} // namespace Xkb
