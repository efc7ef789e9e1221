#pragma once
// The settings dialog and the help window are laid out in twips, converted with the resolution of
// the monitor each window is on, so that they keep their physical size and their text stays
// readable on a scaled display; at 96 dpi a twip is 1/15 pixel, as the layout was drawn.
#include <windows.h>

#include "settings/form_layout.h"

namespace vorel::win32 {

// The resolution the system gives windows before one exists: GetDpiForSystem where the system
// has it, else the screen's LOGPIXELSX (also the system's resolution in a DPI-aware process).
int systemDpi();

// The resolution of the monitor the window is on: GetDpiForWindow where the system has it
// (Windows 10 1607 on; looked up at run time, so the program still starts on older systems), else
// systemDpi().
int windowDpi(HWND window);

// The system's message font as it is at 96 dpi, scaled to `dpi` (scaleFontHeight). The caller
// deletes it.
HFONT createDialogFont(int dpi);

// WM_DPICHANGED: the window takes the rectangle the system suggests for the new resolution, which
// the message carries. Returns that resolution.
int takeSuggestedRect(HWND window, WPARAM wParam, LPARAM lParam);

struct TwipsRect {
    int left, top, width, height;
};

// The pixels and the font of a window laid out in twips, at one resolution.
class TwipsLayout final {
  public:
    TwipsLayout() = default;
    TwipsLayout(const TwipsLayout&) = delete;
    TwipsLayout& operator=(const TwipsLayout&) = delete;
    ~TwipsLayout();

    int dpi() const { return dpi_; }
    HFONT font() const { return font_; }

    // A new resolution: the font is made anew for it and given to every child of the window
    // (none when the window is null or has no children yet). Nothing changes when the resolution
    // and the font are already those.
    void setDpi(HWND window, int dpi);

    // Outer size of a window whose client area is `client`, with the window frame of this
    // resolution (AdjustWindowRectExForDpi where the system has it).
    SIZE windowSize(ClientArea client, DWORD style, DWORD exStyle) const;

    // A child control placed at twips relative to the parent's client area, with the font.
    HWND create(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                DWORD exStyle, TwipsRect place, int id) const;
    // An existing control moved to its place at this resolution.
    void place(HWND control, TwipsRect place) const;

  private:
    RECT pixels(TwipsRect place) const;

    int dpi_ = kLayoutDpi;
    HFONT font_ = nullptr;
};

}  // namespace vorel::win32
