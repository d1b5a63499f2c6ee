// The base of the program's top-level windows: one window class per form, its messages
// handed to the object that owns the window.
#pragma once

#include <windows.h>

#include <string>

#include "frontend/FormDesign.h"

namespace ardel::win {

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND handle() const { return FHandle; }

protected:
    // Registers `className` on first use and creates the window (hidden unless `style` says
    // otherwise). `owner` keeps it above its owner and minimised with it.
    void create(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle, HWND owner,
                HMENU menu = nullptr);

    // The default: WM_SIZE lays the children out; WM_DPICHANGED renews the font, lays the
    // children out and takes the suggested rectangle; the rest goes to DefWindowProc.
    virtual LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void layoutChildren() {}

    // The form's font, at the window's DPI, for the window and all its controls; renewed
    // when the DPI changes.
    void setFormFont(const form_design::FormFace& face);
    void renewFont();
    HFONT font() const { return FFont; }

    // Creates a child control with the given design-independent pixel rectangle.
    HWND createControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, const RECT& r,
                       DWORD exStyle = 0) const;

    HWND FHandle = nullptr;

private:
    std::wstring FFontFace;
    int FFontPixels = 0;
    HFONT FFont = nullptr;

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

void placeWindow(HWND hwnd, const RECT& r);

}  // namespace ardel::win
