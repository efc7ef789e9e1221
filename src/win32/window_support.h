#pragma once
// What the three windows share: text conversion, the dialog window class, the modal loop and the
// program's icon. The twips and the font of the two dialogs are in dpi_layout.h.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace vorel::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The arguments of a command line as the system hands it to a program, without the program path
// and the blanks after it: the text the switch is read from.
std::wstring commandArguments(std::wstring_view fullCommandLine);

// What a window procedure leaves unhandled goes to the dialog manager or to the plain default.
enum class Unhandled { Dialog, Plain };

// The one window procedure of the program's windows. The object passed to CreateWindowExW (its
// lpCreateParams) is kept on the window at WM_NCCREATE and from then on gets every message
// through `bool Owner::handle(HWND, UINT, WPARAM, LPARAM, LRESULT&)`, which returns true with the
// result when it answered; what it leaves (and what comes before WM_NCCREATE) goes to
// DefDlgProcW or DefWindowProcW.
template <typename Owner, Unhandled fallback>
LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    LRESULT result = 0;
    if (self && self->handle(hwnd, message, wParam, lParam, result)) return result;
    return fallback == Unhandled::Dialog ? DefDlgProcW(hwnd, message, wParam, lParam)
                                         : DefWindowProcW(hwnd, message, wParam, lParam);
}

// A window class that DefDlgProc drives (DLGWINDOWEXTRA), so that IsDialogMessage's tab and
// access-key handling, WM_NEXTDLGCTL included, work for windows built from code.
void registerDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC windowProc,
                         HICON icon);

// The program's icon on a window at both sizes the system shows: the large one (SM_CXICON x
// SM_CYICON, the task switcher) and the small one (SM_CXSMICON x SM_CYSMICON, the title bar), each
// loaded at its own size from the icon resource, so that the title bar never shows the large
// picture shrunk. The icons are the object's: it must outlive every window it was applied to.
class WindowIcons final {
  public:
    WindowIcons() = default;
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;
    ~WindowIcons();

    // Loads the icons when not yet loaded and sets both on the window (WM_SETICON).
    void apply(HWND window, HINSTANCE instance);

  private:
    HICON big_ = nullptr;
    HICON small_ = nullptr;
};

// Runs messages until `window` is destroyed. `preview` sees every key message meant for the
// window or one of its children first (the forms' key preview) and returns true to swallow it.
// A WM_QUIT met on the way is posted again for the outer loop. A dialog gets the dialog manager's
// keys (Tab, access keys); any other window sees every key itself.
enum class KeyHandling { Dialog, Plain };
void runModalLoop(HWND window, KeyHandling keys, const std::function<bool(const MSG&)>& preview);

std::wstring windowText(HWND window);

// The folder of the running executable, from GetModuleFileNameW, with its trailing separator.
std::wstring executableFolder();

}  // namespace vorel::win32
