// Virtual keys to keysyms, the text each key press produced, and keysym names both ways.
#include "backend_win32/keyboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend_win32/internal.h"

namespace bkw {
namespace {

struct KeyRow {
    WPARAM vk;
    KeySym plain;
    KeySym shifted;  // 0: Shift does not change the key
};

// Punctuation follows the US key positions whatever layout is active; the recorded text follows
// the active layout.
const KeyRow kKeys[] = {
    {VK_BACK, XK_BackSpace, 0},
    {VK_TAB, XK_Tab, XK_ISO_Left_Tab},
    {VK_RETURN, XK_Return, 0},
    {VK_SHIFT, XK_Shift_L, 0},
    {VK_CONTROL, XK_Control_L, 0},
    {VK_MENU, XK_Alt_L, 0},
    {VK_CAPITAL, XK_Caps_Lock, 0},
    {VK_ESCAPE, XK_Escape, 0},
    {VK_SPACE, XK_space, 0},
    {VK_PRIOR, XK_Page_Up, 0},
    {VK_NEXT, XK_Page_Down, 0},
    {VK_END, XK_End, 0},
    {VK_HOME, XK_Home, 0},
    {VK_LEFT, XK_Left, 0},
    {VK_UP, XK_Up, 0},
    {VK_RIGHT, XK_Right, 0},
    {VK_DOWN, XK_Down, 0},
    {VK_INSERT, XK_Insert, 0},
    {VK_DELETE, XK_Delete, 0},
    {VK_MULTIPLY, XK_KP_Multiply, 0},
    {VK_ADD, XK_KP_Add, 0},
    {VK_SUBTRACT, XK_KP_Subtract, 0},
    {VK_DECIMAL, XK_KP_Decimal, 0},
    {VK_DIVIDE, XK_KP_Divide, 0},
    {VK_OEM_1, XK_semicolon, XK_colon},
    {VK_OEM_PLUS, XK_equal, XK_plus},
    {VK_OEM_COMMA, XK_comma, XK_less},
    {VK_OEM_MINUS, XK_minus, XK_underscore},
    {VK_OEM_PERIOD, XK_period, XK_greater},
    {VK_OEM_2, XK_slash, XK_question},
    {VK_OEM_3, XK_grave, XK_asciitilde},
    {VK_OEM_4, XK_bracketleft, XK_braceleft},
    {VK_OEM_5, XK_backslash, XK_bar},
    {VK_OEM_6, XK_bracketright, XK_braceright},
    {VK_OEM_7, XK_apostrophe, XK_quotedbl},
};

constexpr uint32_t kKeysymSlot = 0x80000000u;  // g_key_text[serial ^ this] holds the keysym

bool shift_down() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool caps_on() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }

// The text of a key press as the active layout gives it: control characters included, empty for
// dead keys and for any failure along the way.
std::string key_text(WPARAM vk, LPARAM lparam) {
    BYTE state[256];
    if (!GetKeyboardState(state)) return {};
    wchar_t units[7];
    UINT scan = (static_cast<UINT>(lparam) >> 16) & 0xff;
    int n = ToUnicodeEx(static_cast<UINT>(vk), scan, state, units, 7, 0, GetKeyboardLayout(0));
    if (n <= 0) return {};
    char utf8[32] = {};
    int len = WideCharToMultiByte(CP_UTF8, 0, units, n, utf8, 31, nullptr, nullptr);
    if (len <= 0) return {};
    return std::string(utf8, strnlen(utf8, static_cast<size_t>(len)));
}

const std::string* recorded(uint32_t slot) {
    auto it = g_key_text.find(slot);
    return it == g_key_text.end() ? nullptr : &it->second;
}

KeySym recorded_keysym(uint32_t serial) {
    const std::string* s = recorded(serial ^ kKeysymSlot);
    return s ? static_cast<KeySym>(std::strtoul(s->c_str(), nullptr, 10)) : NoSymbol;
}

}  // namespace

KeySym keysym_for_vk(WPARAM vk, LPARAM lparam) {
    if (vk == VK_RETURN && (lparam & (1 << 24))) return XK_KP_Enter;
    if (vk >= 0x30 && vk <= 0x39) return vk;
    if (vk >= 0x41 && vk <= 0x5a) return shift_down() != caps_on() ? vk : vk + 0x20;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return XK_KP_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F24) return XK_F1 + (vk - VK_F1);
    for (const KeyRow& row : kKeys)
        if (row.vk == vk) return row.shifted && shift_down() ? row.shifted : row.plain;
    return NoSymbol;
}

void record_key(uint32_t serial, WPARAM vk, LPARAM lparam, KeySym keysym, bool press) {
    if (press) g_key_text[serial] = key_text(vk, lparam);
    g_key_text[serial ^ kKeysymSlot] = std::to_string(static_cast<unsigned long>(keysym));
}

}  // namespace bkw

using namespace bkw;

extern "C" int XLookupString(XKeyEvent* event, char* buffer, int nbytes, KeySym* keysym_return,
                             XComposeStatus*) {
    Lock lock(g_mu);
    uint32_t serial = event ? event->serial : 0;
    if (keysym_return) *keysym_return = event ? recorded_keysym(serial) : NoSymbol;
    const std::string* text = event ? recorded(serial) : nullptr;
    if (!text || !buffer || nbytes <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(nbytes), text->size());
    std::memcpy(buffer, text->data(), n);
    return static_cast<int>(n);
}

extern "C" KeySym XLookupKeysym(XKeyEvent* event, int) {
    Lock lock(g_mu);
    return event ? recorded_keysym(event->serial) : NoSymbol;
}

extern "C" char* XKeysymToString(KeySym keysym) {
    // clang-format off
    static const struct {
        KeySym keysym;
        const char* name;
    } kNames[] = {
        {XK_BackSpace, "BackSpace"}, {XK_Tab, "Tab"}, {XK_Return, "Return"}, {XK_Escape, "Escape"},
        {XK_Home, "Home"}, {XK_Left, "Left"}, {XK_Up, "Up"}, {XK_Right, "Right"},
        {XK_Down, "Down"}, {XK_Page_Up, "Page_Up"}, {XK_Page_Down, "Page_Down"}, {XK_End, "End"},
        {XK_Insert, "Insert"}, {XK_Delete, "Delete"},
    };
    // clang-format on
    thread_local std::string buf;
    if (keysym >= 32 && keysym <= 126) {
        buf.assign(1, static_cast<char>(keysym));
    } else if (keysym >= XK_F1 && keysym <= XK_F35) {
        buf = "F" + std::to_string(keysym - (XK_F1 - 1));
    } else {
        const char* name = nullptr;
        for (const auto& row : kNames)
            if (row.keysym == keysym) name = row.name;
        if (!name) return nullptr;
        buf = name;
    }
    return &buf[0];
}

extern "C" KeySym XStringToKeysym(const char* string) {
    // clang-format off
    static const struct {
        const char* name;
        KeySym keysym;
    } names[] = {
        {"BackSpace", XK_BackSpace}, {"Tab", XK_Tab}, {"Return", XK_Return}, {"Escape", XK_Escape},
        {"Delete", XK_Delete}, {"Home", XK_Home}, {"Left", XK_Left}, {"Up", XK_Up},
        {"Right", XK_Right}, {"Down", XK_Down}, {"Page_Up", XK_Page_Up},
        {"Page_Down", XK_Page_Down}, {"End", XK_End}, {"Insert", XK_Insert}, {"space", XK_space},
    };
    // clang-format on
    if (!string || !*string) return NoSymbol;
    if (!string[1]) return static_cast<unsigned char>(string[0]);
    for (const auto& row : names)
        if (std::strcmp(row.name, string) == 0) return row.keysym;
    return NoSymbol;
}
