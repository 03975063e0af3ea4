/*
 * Translates by arithmetic for letters, digits, F1 to F12 and keypad digits, whose codes run
 * consecutively on both sides, and by searching one shared table for the other keys. Both
 * directions return 0 when neither step finds the key.
 */
#include "KeyMap.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdk.h>

namespace platform::window {

namespace {

// One row serves both directions. Several key symbols may share a virtual key, so the order of
// rows matters to KeyvalOf.
struct Pair {
    unsigned keyval;
    UINT vk;
};

// Keys outside the letter, digit, function-key and keypad-digit ranges.
constexpr Pair kKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END},
    {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},
    {GDK_KEY_Caps_Lock, VK_CAPITAL},
    {GDK_KEY_Pause, VK_PAUSE},
    {GDK_KEY_Super_L, VK_LWIN},
    {GDK_KEY_Num_Lock, VK_NUMLOCK},
    {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY},
    {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT},
    {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Divide, VK_DIVIDE},
    {GDK_KEY_semicolon, VK_OEM_1},
    {GDK_KEY_equal, VK_OEM_PLUS},
    {GDK_KEY_comma, VK_OEM_COMMA},
    {GDK_KEY_minus, VK_OEM_MINUS},
    {GDK_KEY_period, VK_OEM_PERIOD},
    {GDK_KEY_slash, VK_OEM_2},
    {GDK_KEY_grave, VK_OEM_3},
    {GDK_KEY_bracketleft, VK_OEM_4},
    {GDK_KEY_backslash, VK_OEM_5},
    {GDK_KEY_bracketright, VK_OEM_6},
    {GDK_KEY_apostrophe, VK_OEM_7},
};

}  // namespace

UINT VirtualKeyOf(unsigned keyval) {
    // Folding case first gives both letter forms one code: GDK_KEY_c and GDK_KEY_C each become 'A'
    // + 2, which is 'C'. The later tests use the unfolded keyval.
    unsigned upper = gdk_keyval_to_upper(keyval);
    if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z) return 'A' + (upper - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
    for (const Pair& p : kKeys) {
        if (p.keyval == keyval) return p.vk;
    }
    return 0;
}

unsigned KeyvalOf(UINT vk) {
    // Letters come back as lower-case symbols, so 'C' gives GDK_KEY_a + 2, GDK_KEY_c, and a round
    // trip through both functions does not keep the case.
    if (vk >= 'A' && vk <= 'Z') return GDK_KEY_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return GDK_KEY_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12) return GDK_KEY_F1 + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return GDK_KEY_KP_0 + (vk - VK_NUMPAD0);
    // The first row wins: VK_RETURN gives GDK_KEY_Return rather than the keypad's Enter, and
    // VK_SHIFT the left key. Moving rows changes which physical key a hot key is grabbed on.
    for (const Pair& p : kKeys) {
        if (p.vk == vk) return p.keyval;
    }
    return 0;
}

}  // namespace platform::window
