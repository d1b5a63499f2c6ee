/*
 * Injects keyboard and mouse input with SendInput, which takes no target window: keys go to
 * whatever window has the focus at that moment. bringForward therefore has to succeed before
 * pressKeys is of use, and focusIn then tells where the focus landed. A failed send is counted
 * through fail() and the call still returns normally.
 */
#include "Keyboard.h"

#include <thread>
#include <vector>

#include "Probe.h"

namespace ardel::wintest {

namespace {
constexpr auto kKeyGap = 30ms;  // lets the program take each key before the next
}

bool bringForward(HWND window) {
    // Windows may refuse SetForegroundWindow, so its result is ignored: each poll first looks at
    // which window is really in front and asks again if it is another one.
    return waitFor(
        [&] {
            if (GetForegroundWindow() == window) return true;
            SetForegroundWindow(window);
            return false;
        },
        5s, "the program's window in front");
}

void pressKeys(std::initializer_list<WORD> chord) {
    std::vector<INPUT> inputs;
    for (WORD key : chord) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        inputs.push_back(in);
    }
    // {VK_SHIFT, VK_TAB} becomes Shift down, Tab down, Tab up, Shift up. All four go in one
    // SendInput call, so no other input can slip in between them.
    for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *key;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        fail("the keys " + keyName(chord) + " were not sent");
    std::this_thread::sleep_for(kKeyGap);
}

// The move goes with the click, so that the button comes down where the mouse was moved to.
void clickAt(POINT screen) {
    // Absolute mouse positions run from 0 to 65536 across the primary screen.
    const auto normalized = [](LONG pixel, int screenSize) {
        // Rounds up so that Windows' division back gives the same pixel: 100 of 1920 becomes 3414,
        // which maps back to 100, while 3413 would give 99. The product needs 64 bits, as LONG
        // overflows from pixel 32768 on.
        return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + screenSize - 1) / screenSize);
    };
    INPUT inputs[3] = {};
    for (INPUT& in : inputs) in.type = INPUT_MOUSE;
    inputs[0].mi.dx = normalized(screen.x, GetSystemMetrics(SM_CXSCREEN));
    inputs[0].mi.dy = normalized(screen.y, GetSystemMetrics(SM_CYSCREEN));
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    if (SendInput(3, inputs, sizeof(INPUT)) != 3) fail("the click was not sent");
    std::this_thread::sleep_for(kKeyGap);
}

HWND focusIn(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would see only the calling thread's focus; this call reads another thread's, and
    // needs cbSize filled in beforehand.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

std::string keyName(std::initializer_list<WORD> chord) {
    std::string name;
    for (WORD key : chord) {
        if (!name.empty()) name += "+";
        switch (key) {
            case VK_RETURN: name += "Enter"; break;
            case VK_ESCAPE: name += "Esc"; break;
            case VK_SPACE: name += "Space"; break;
            case VK_TAB: name += "Tab"; break;
            case VK_SHIFT: name += "Shift"; break;
            case VK_MENU: name += "Alt"; break;
            case VK_F4: name += "F4"; break;
            default: name += "key " + std::to_string(key);
        }
    }
    return name;
}

}  // namespace ardel::wintest
