#include "win32/window_support.h"

#include <vector>

#include "win32/resource_ids.h"

namespace vorel::win32 {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(),
                        length);
    return result;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), result.data(),
                        length, nullptr, nullptr);
    return result;
}

std::wstring commandArguments(std::wstring_view line) {
    std::size_t i = 0;
    // The program path ends at the closing quote when it is quoted, else at the first blank; this
    // is the rule the C runtime applies to argv[0].
    if (!line.empty() && line[0] == L'"') {
        const std::size_t close = line.find(L'"', 1);
        i = close == std::wstring_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
    return std::wstring(line.substr(i));
}

void registerDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC windowProc,
                         HICON icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);  // a second registration in one process fails harmlessly
}

WindowIcons::~WindowIcons() {
    if (big_) DestroyIcon(big_);
    if (small_) DestroyIcon(small_);
}

void WindowIcons::apply(HWND window, HINSTANCE instance) {
    const auto load = [instance](int width, int height) {
        return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_VOREL), IMAGE_ICON,
                                             width, height, LR_DEFAULTCOLOR));
    };
    if (!big_) big_ = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    if (!small_) small_ = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
}

void runModalLoop(HWND window, KeyHandling keys, const std::function<bool(const MSG&)>& preview) {
    MSG msg;
    while (IsWindow(window)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (got < 0) return;
        const bool forWindow = msg.hwnd == window || IsChild(window, msg.hwnd);
        const bool isKey = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
        if (forWindow && isKey && preview && preview(msg)) continue;
        if (forWindow && keys == KeyHandling::Dialog && IsDialogMessageW(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

std::wstring executableFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got == 0) return L".";
        if (got < path.size()) {
            std::wstring full(path.data(), got);
            const std::size_t slash = full.find_last_of(L"\\/");
            // The separator stays, so that a file in a drive's root folder is C:\name, never
            // the drive-relative C:name.
            return slash == std::wstring::npos ? std::wstring(L".\\") : full.substr(0, slash + 1);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace vorel::win32
