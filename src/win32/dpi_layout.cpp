#include "win32/dpi_layout.h"

namespace vorel::win32 {
namespace {

// A function of user32 that older systems lack, or null.
template <typename Function>
Function user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
               : nullptr;
}

int screenLogPixels() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kLayoutDpi;
}

}  // namespace

int systemDpi() {
    static const auto getDpiForSystem = user32Function<UINT(WINAPI*)()>("GetDpiForSystem");
    const UINT dpi = getDpiForSystem ? getDpiForSystem() : 0;
    return dpi > 0 ? static_cast<int>(dpi) : screenLogPixels();
}

int windowDpi(HWND window) {
    static const auto getDpiForWindow = user32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const UINT dpi = window && getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : systemDpi();
}

HFONT createDialogFont(int dpi) {
    static const auto parametersForDpi =
        user32Function<BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT)>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (parametersForDpi &&
        parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, kLayoutDpi)) {
        font = metrics.lfMessageFont;
    } else if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // Given at the system's resolution: taken back to 96 dpi first.
        font = metrics.lfMessageFont;
        font.lfHeight = font.lfHeight * kLayoutDpi / systemDpi();
    } else {
        font.lfHeight = -11;
        font.lfWeight = FW_NORMAL;
        wcscpy(font.lfFaceName, L"MS Shell Dlg");
    }
    font.lfHeight = scaleFontHeight(font.lfHeight, dpi);
    return CreateFontIndirectW(&font);
}

int takeSuggestedRect(HWND window, WPARAM wParam, LPARAM lParam) {
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested) {
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int dpi = LOWORD(wParam);
    return dpi > 0 ? dpi : windowDpi(window);
}

TwipsLayout::~TwipsLayout() {
    if (font_) DeleteObject(font_);
}

void TwipsLayout::setDpi(HWND window, int dpi) {
    if (font_ && dpi == dpi_) return;
    HFONT previous = font_;
    dpi_ = dpi;
    font_ = createDialogFont(dpi);
    if (window) {
        for (HWND child = GetWindow(window, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        }
    }
    if (previous) DeleteObject(previous);
}

SIZE TwipsLayout::windowSize(ClientArea client, DWORD style, DWORD exStyle) const {
    static const auto adjustForDpi =
        user32Function<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, twipsToPixels(client.width, dpi_), twipsToPixels(client.height, dpi_)};
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi_)))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

RECT TwipsLayout::pixels(TwipsRect place) const {
    const int left = twipsToPixels(place.left, dpi_);
    const int top = twipsToPixels(place.top, dpi_);
    return {left, top, left + twipsToPixels(place.width, dpi_),
            top + twipsToPixels(place.height, dpi_)};
}

HWND TwipsLayout::create(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                         DWORD exStyle, TwipsRect place, int id) const {
    const RECT at = pixels(place);
    HWND control = CreateWindowExW(
        exStyle, className, text, WS_CHILD | WS_VISIBLE | style, at.left, at.top,
        at.right - at.left, at.bottom - at.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (control && font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
}

void TwipsLayout::place(HWND control, TwipsRect place) const {
    const RECT at = pixels(place);
    SetWindowPos(control, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace vorel::win32
