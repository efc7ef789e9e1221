#include "win32/frm_help.h"

#include <shellapi.h>

#include <array>
#include <string>

#include "help/help_text.h"
#include "win32/dpi_layout.h"
#include "win32/monitors.h"
#include "win32/resource_ids.h"
#include "win32/window_support.h"

namespace vorel::win32 {
namespace {

constexpr wchar_t kHelpClass[] = L"VorelHelpWindow";
constexpr int kFirstControlId = 2001;

constexpr COLORREF linkColor() {
    return RGB((kLinkColorRgb >> 16) & 0xFF, (kLinkColorRgb >> 8) & 0xFF, kLinkColorRgb & 0xFF);
}

class HelpWindow final {
  public:
    HelpWindow(HINSTANCE instance, HWND owner, ShellExecuteFunction shellExecute)
        : instance_(instance), owner_(owner), shellExecute_(shellExecute) {}
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;
    ~HelpWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
    }

    void showModal() {
        registerDialogClass(instance_, kHelpClass, &windowProc<HelpWindow, Unhandled::Dialog>,
                            LoadIconW(instance_, MAKEINTRESOURCEW(IDI_VOREL)));
        handCursor_ = LoadCursorW(instance_, MAKEINTRESOURCEW(IDC_POINTING_HAND));
        // Sized for the system's resolution, which is the primary monitor's; should the window
        // still be given another, it is laid out and centred again for that one.
        layout_.setDpi(nullptr, systemDpi());
        const SIZE size = layout_.windowSize(kHelpClientArea, kStyle, kExStyle);
        const Point at = centredOnPrimary(currentDesktop(), size.cx, size.cy);
        CreateWindowExW(kExStyle, kHelpClass, widen(kHelpCaption).c_str(), kStyle, at.x, at.y,
                        size.cx, size.cy, owner_, nullptr, instance_, this);
        if (!hwnd_) return;
        if (layout_.dpi() != windowDpi(hwnd_)) openedAtAnotherDpi(windowDpi(hwnd_));
        icons_.apply(hwnd_, instance_);
        ShowWindow(hwnd_, SW_SHOW);
        // An address longer than its box is shown from its start.
        for (const char* link : {"txtHomepage", "txtEmail"}) {
            SendMessageW(box(link), EM_SETSEL, 0, 0);
            SendMessageW(box(link), EM_SCROLLCARET, 0, 0);
        }
        SetForegroundWindow(hwnd_);
        SetFocus(controls_[0]);
        runModalLoop(hwnd_, KeyHandling::Dialog, [this](const MSG& msg) { return preview(msg); });
        hwnd_ = nullptr;
    }

  private:
    static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    static constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

    friend LRESULT CALLBACK windowProc<HelpWindow, Unhandled::Dialog>(HWND, UINT, WPARAM, LPARAM);

    bool handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_NCCREATE) hwnd_ = hwnd;
        switch (message) {
            case WM_CREATE:
                createControls();
                return false;
            case WM_COMMAND:
                if (LOWORD(wParam) == idOf("cmdClose") && HIWORD(wParam) == BN_CLICKED) {
                    cmdClose_Click();
                }
                return true;
            case WM_CLOSE:
                unload();
                return true;
            case WM_DPICHANGED:
                // Moved to a monitor of another resolution, or its scale was changed.
                layout_.setDpi(hwnd_, takeSuggestedRect(hwnd_, wParam, lParam));
                placeControls();
                return true;
            case WM_CTLCOLORSTATIC: {
                // Read-only boxes keep the white of a text box; the two links are blue on it.
                HDC dc = reinterpret_cast<HDC>(wParam);
                HWND box = reinterpret_cast<HWND>(lParam);
                if (isLink(box)) SetTextColor(dc, linkColor());
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
                return true;
            }
            case WM_SETCURSOR:
                if (isLink(reinterpret_cast<HWND>(wParam)) && handCursor_) {
                    SetCursor(handCursor_);
                    result = TRUE;
                    return true;
                }
                return false;
            case WM_NCDESTROY:
                SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
                hwnd_ = nullptr;
                return false;
            default:
                return false;
        }
    }

    int idOf(const char* name) const {
        for (std::size_t i = 0; i < kHelpTabOrder.size(); ++i) {
            if (std::string_view(kHelpTabOrder[i]) == name)
                return kFirstControlId + static_cast<int>(i);
        }
        return 0;
    }

    HWND box(const char* name) const {
        const int id = idOf(name);
        return id ? controls_[static_cast<std::size_t>(id - kFirstControlId)] : nullptr;
    }

    bool isLink(HWND window) const {
        return window && (window == box("txtHomepage") || window == box("txtEmail"));
    }

    void createControls() {
        // The link boxes lie on the about box and must be painted above it, so they are made
        // first (top of the z-order); the tab order is kept by the key preview instead.
        constexpr std::array kCreationOrder = {"txtHomepage", "txtEmail", "txtHelp", "cmdClose",
                                               "txtAbout"};
        for (const char* name : kCreationOrder) {
            const ControlPlace* place = findControl(kHelpControls, name);
            const int id = idOf(name);
            if (!place || !id) continue;
            HWND made = nullptr;
            const std::string_view which(name);
            const TwipsRect at = twipsOf(*place);
            if (place->kind == ControlKind::Button) {
                made = layout_.create(hwnd_, L"BUTTON", widen(place->caption).c_str(),
                                      BS_PUSHBUTTON | WS_TABSTOP, 0, at, id);
            } else if (place->kind == ControlKind::LinkBox) {
                const std::string shown = which == "txtHomepage" ? homepageText() : mailAddress();
                made = layout_.create(hwnd_, L"EDIT", widen(shown).c_str(),
                                      ES_READONLY | WS_TABSTOP, 0, at, id);
                watchClicks(made);
            } else {
                const std::string shown =
                    which == "txtHelp" ? helpText(HelpSystem::Windows) : aboutText();
                // The about box does not wrap: its "Homepage:" and "E-mail:" lines must stay
                // where the two link boxes sit, whatever the width of the system's font.
                const DWORD scroll = which == "txtHelp" ? WS_VSCROLL : ES_AUTOHSCROLL;
                made = layout_.create(hwnd_, L"EDIT", widen(shown).c_str(),
                                      ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | scroll |
                                          WS_TABSTOP | WS_CLIPSIBLINGS,
                                      WS_EX_CLIENTEDGE, at, id);
            }
            controls_[static_cast<std::size_t>(id - kFirstControlId)] = made;
        }
        alignLinksWithAboutLines();
    }

    static TwipsRect twipsOf(const ControlPlace& place) {
        return {place.left, place.top, place.width, place.height};
    }

    // At another resolution: every control to its place again, the links back on their lines.
    void placeControls() {
        for (std::size_t i = 0; i < kHelpTabOrder.size(); ++i) {
            const ControlPlace* place = findControl(kHelpControls, kHelpTabOrder[i]);
            if (place && controls_[i]) layout_.place(controls_[i], twipsOf(*place));
        }
        alignLinksWithAboutLines();
    }

    // The window opened on a monitor whose resolution is not the system's: laid out for it and
    // centred again.
    void openedAtAnotherDpi(int dpi) {
        layout_.setDpi(hwnd_, dpi);
        const SIZE size = layout_.windowSize(kHelpClientArea, kStyle, kExStyle);
        const Point at = centredOnPrimary(currentDesktop(), size.cx, size.cy);
        SetWindowPos(hwnd_, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        placeControls();
    }

    // The link boxes belong on the about text's "Homepage:" and "E-mail:" lines. Their places
    // assume the line height of the font the layout was made for; with another font the lines
    // move, so each box follows its line down or up (left, width and height stay).
    void alignLinksWithAboutLines() {
        HWND about = box("txtAbout");
        if (!about) return;
        const std::wstring text = windowText(about);
        const std::pair<const char*, const wchar_t*> links[] = {{"txtHomepage", L"Homepage:"},
                                                                {"txtEmail", L"E-mail:"}};
        for (const auto& [name, label] : links) {
            HWND link = box(name);
            const std::size_t at = text.find(label);
            if (!link || at == std::wstring::npos) continue;
            const LRESULT pos = SendMessageW(about, EM_POSFROMCHAR, at, 0);
            if (pos == -1) continue;
            POINT line{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
            MapWindowPoints(about, hwnd_, &line, 1);
            RECT rect;
            GetWindowRect(link, &rect);
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rect), 2);
            SetWindowPos(link, nullptr, rect.left, line.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    // txtHomepage_Click and txtEmail_Click: a read-only edit reports no clicks, so the link boxes
    // are watched for a mouse button released over them.
    void watchClicks(HWND link) {
        SetPropW(link, L"VorelHelpWindow", reinterpret_cast<HANDLE>(this));
        SetPropW(link, L"VorelEditProc",
                 reinterpret_cast<HANDLE>(GetWindowLongPtrW(link, GWLP_WNDPROC)));
        SetWindowLongPtrW(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&linkProc));
    }

    static LRESULT CALLBACK linkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
        auto previous = reinterpret_cast<WNDPROC>(GetPropW(link, L"VorelEditProc"));
        auto* self = static_cast<HelpWindow*>(GetPropW(link, L"VorelHelpWindow"));
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            RemovePropW(link, L"VorelEditProc");
            RemovePropW(link, L"VorelHelpWindow");
        }
        const LRESULT result = CallWindowProcW(previous, link, message, wParam, lParam);
        if (message == WM_LBUTTONUP && self) {
            if (link == self->box("txtHomepage")) self->txtHomepage_Click();
            if (link == self->box("txtEmail")) self->txtEmail_Click();
        }
        return result;
    }

    void open(const std::string& target) {
        // The address is the program's own text, never what the box happens to show.
        shellExecute_(hwnd_, nullptr, widen(target).c_str(), nullptr, L"c:\\", SW_SHOWNORMAL);
    }
    void txtHomepage_Click() { open(homepageUrl()); }
    void txtEmail_Click() { open(mailtoUrl()); }
    void cmdClose_Click() { unload(); }
    void unload() {
        if (!hwnd_) return;
        if (owner_) EnableWindow(owner_, TRUE);  // the owner takes the activation back at once
        DestroyWindow(hwnd_);
    }

    bool preview(const MSG& msg) {
        if (msg.message != WM_KEYDOWN) return false;
        if (msg.wParam == VK_ESCAPE) {  // Form_KeyDown
            unload();
            return true;
        }
        if (msg.wParam == VK_TAB) {
            moveFocus(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
            return true;
        }
        return false;
    }

    void moveFocus(int step) {
        const int count = static_cast<int>(controls_.size());
        int at = 0;
        for (int i = 0; i < count; ++i) {
            if (controls_[static_cast<std::size_t>(i)] == GetFocus()) at = i;
        }
        const int next = ((at + step) % count + count) % count;
        SendMessageW(hwnd_, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(controls_[static_cast<std::size_t>(next)]), TRUE);
    }

    HINSTANCE instance_;
    HWND owner_;
    ShellExecuteFunction shellExecute_;
    WindowIcons icons_;  // lives on after the window, which the destructor ends first
    HWND hwnd_ = nullptr;
    TwipsLayout layout_;
    HCURSOR handCursor_ = nullptr;
    std::array<HWND, kHelpTabOrder.size()> controls_{};  // in tab order
};

}  // namespace

void showHelpWindow(HINSTANCE instance, HWND owner, ShellExecuteFunction shellExecute) {
    HelpWindow window(instance, owner, shellExecute);
    window.showModal();
}

}  // namespace vorel::win32
