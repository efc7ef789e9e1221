#include "window_probe.h"

#include <algorithm>
#include <cstdint>

#include "win32/window_support.h"

namespace vorel::win32::test {

RECT rectInParent(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::map<HWND, std::string> helpControls(HWND help) {
    const std::wstring homepage = L"" VOREL_HOMEPAGE;
    const std::wstring email = L"" VOREL_EMAIL;
    std::map<HWND, std::string> names;
    for (HWND child = GetWindow(help, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        const std::wstring text = windowText(child);
        const bool multiLine = (GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE) != 0;
        if (lstrcmpiW(className, L"Button") == 0 && text == L"&Close") {
            names[child] = "cmdClose";
        } else if (lstrcmpiW(className, L"Edit") != 0) {
            continue;
        } else if (multiLine && text.starts_with(L"*** Vorel screensaver ***\r\n")) {
            names[child] = "txtHelp";
        } else if (multiLine && text.starts_with(L"Vorel Screensaver version 1.0.2\r\n")) {
            names[child] = "txtAbout";
        } else if (!multiLine && text == email) {
            names[child] = "txtEmail";
        } else if (!multiLine && !text.empty() && homepage.find(text) != std::wstring::npos) {
            names[child] = "txtHomepage";
        }
    }
    return names;
}

namespace {

// The pixels the text's glyphs cover when drawn as a control draws it, from (0, 0), lines broken
// at `width` when it wraps; nothing is clipped, so text that overflows shows as such.
RECT inkOf(const std::wstring& text, HFONT font, int width, bool wraps) {
    const int canvasWidth = 4 * width + 64;
    const int canvasHeight = 512;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = canvasWidth;
    info.bmiHeader.biHeight = -canvasHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    RECT ink{canvasWidth, canvasHeight, 0, 0};
    if (canvas && bits) {
        HGDIOBJ previousBitmap = SelectObject(dc, canvas);
        HGDIOBJ previousFont = SelectObject(dc, font);
        RECT all{0, 0, canvasWidth, canvasHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        RECT area{0, 0, width, canvasHeight};
        DrawTextW(dc, text.c_str(), -1, &area,
                  DT_NOCLIP | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int y = 0; y < canvasHeight; ++y) {
            for (int x = 0; x < canvasWidth; ++x) {
                if ((pixels[y * canvasWidth + x] & 0xFFFFFF) == 0xFFFFFF) continue;
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                       std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
            }
        }
        SelectObject(dc, previousFont);
        SelectObject(dc, previousBitmap);
    }
    if (canvas) DeleteObject(canvas);
    DeleteDC(dc);
    return ink;
}

}  // namespace

std::string textOverflow(HWND control) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    const bool button = lstrcmpiW(className, L"Button") == 0;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const bool wraps = !button && (style & SS_TYPEMASK) == SS_LEFT;
    RECT client{};
    GetClientRect(control, &client);
    const std::wstring text = windowText(control);
    const RECT ink = inkOf(text, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                           client.right, wraps);
    if (ink.right <= ink.left) return "\"" + narrow(text) + "\" draws nothing";
    // A label draws from its top-left corner; a button centres its text inside its edges.
    const int width = button ? client.right - 2 * GetSystemMetrics(SM_CXEDGE) : client.right;
    const int height = button ? client.bottom - 2 * GetSystemMetrics(SM_CYEDGE) : client.bottom;
    const int needWidth = button ? ink.right - ink.left : ink.right;
    const int needHeight = button ? ink.bottom - ink.top : ink.bottom;
    if (needWidth <= width && needHeight <= height) return {};
    return "\"" + narrow(text) + "\" needs " + std::to_string(needWidth) + "x" +
           std::to_string(needHeight) + " pixels, has " + std::to_string(width) + "x" +
           std::to_string(height);
}

}  // namespace vorel::win32::test
