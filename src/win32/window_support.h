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
