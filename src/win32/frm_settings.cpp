#include "win32/frm_settings.h"

#include <map>
#include <string>

#include "settings/form_layout.h"
#include "settings/settings_form.h"
#include "win32/dpi_layout.h"
#include "win32/frm_help.h"
#include "win32/resource_ids.h"
#include "win32/window_support.h"

namespace vorel::win32 {
namespace {

constexpr wchar_t kSettingsClass[] = L"VorelSettingsDialog";
// Control ids start above IDOK and IDCANCEL: no button here is the dialog's default or cancel
// button, Enter and Esc belong to Form_KeyDown alone.
constexpr int kFirstControlId = 1001;

class SettingsDialog final : private SettingsView {
  public:
    SettingsDialog(HINSTANCE instance, Settings& settings)
        : instance_(instance), form_(settings, *this) {}
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;
    ~SettingsDialog() {
        if (hwnd_) DestroyWindow(hwnd_);
    }

    void showModal() {
        registerDialogClass(instance_, kSettingsClass,
                            &windowProc<SettingsDialog, Unhandled::Dialog>,
                            LoadIconW(instance_, MAKEINTRESOURCEW(IDI_VOREL)));
        // Sized for the system's resolution; the monitor the window opens on decides in the end.
        layout_.setDpi(nullptr, systemDpi());
        const SIZE size = layout_.windowSize(kSettingsClientArea, kStyle, kExStyle);
        CreateWindowExW(kExStyle, kSettingsClass, widen(kSettingsCaption).c_str(), kStyle,
                        CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance_,
                        this);
        if (!hwnd_) return;
        if (layout_.dpi() != windowDpi(hwnd_)) openedAtAnotherDpi(windowDpi(hwnd_));
        icons_.apply(hwnd_, instance_);
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        // After the window is up, so that the dialog manager keeps the focus it gives to cmdOk.
        form_.Form_Load();
        runModalLoop(hwnd_, KeyHandling::Dialog, [this](const MSG& msg) { return preview(msg); });
        hwnd_ = nullptr;
    }

  private:
    static constexpr DWORD kStyle =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    static constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

    friend LRESULT CALLBACK windowProc<SettingsDialog, Unhandled::Dialog>(HWND, UINT, WPARAM,
                                                                          LPARAM);

    bool handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_NCCREATE) hwnd_ = hwnd;
        switch (message) {
            case WM_CREATE:
                createControls();
                return false;
            case WM_COMMAND:
                onCommand(LOWORD(wParam), HIWORD(wParam));
                return true;
            case WM_CLOSE:
                // The close box, like Cancel, leaves the settings as they were.
                form_.cmdCancel_Click();
                return true;
            case WM_DPICHANGED:
                // Moved to a monitor of another resolution, or its scale was changed.
                layout_.setDpi(hwnd_, takeSuggestedRect(hwnd_, wParam, lParam));
                placeControls();
                return true;
            case WM_NCDESTROY:
                SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
                hwnd_ = nullptr;
                return false;
            default:
                (void)result;
                return false;
        }
    }

    void createControls() {
        // Created in tab order: the dialog manager tabs through the children in creation order,
        // and a label's access key goes to the next control after it that can take the focus.
        int id = kFirstControlId;
        for (const char* name : kSettingsTabOrder) {
            const ControlPlace* place = findControl(kSettingsControls, name);
            if (!place) continue;
            const std::wstring caption = widen(place->caption);
            HWND made = nullptr;
            const TwipsRect at = twipsOf(*place);
            switch (place->kind) {
                case ControlKind::Label:
                    // A one-line label stays on one line even where the system's font is
                    // wider than the one the layout was made for.
                    made = layout_.create(
                        hwnd_, L"STATIC", caption.c_str(),
                        place->height < 2 * 255 - 15 ? SS_LEFTNOWORDWRAP : SS_LEFT, 0, at, id);
                    break;
                case ControlKind::DropDownList: {
                    made = layout_.create(hwnd_, L"COMBOBOX", L"",
                                          CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, at, id);
                    for (const char* item : kModeNames) {
                        SendMessageW(made, CB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(widen(item).c_str()));
                    }
                    break;
                }
                case ControlKind::TextBox:
                    made = layout_.create(hwnd_, L"EDIT", caption.c_str(),
                                          ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE,
                                          at, id);
                    filterTypedCharacters(made);
                    break;
                case ControlKind::Button:
                    made = layout_.create(hwnd_, L"BUTTON", caption.c_str(),
                                          BS_PUSHBUTTON | WS_TABSTOP, 0, at, id);
                    break;
                default:
                    break;
            }
            controls_[name] = made;
            names_[id] = name;
            ++id;
        }
    }

    // Where a control sits; the height given to a drop-down list includes its opened list.
    static TwipsRect twipsOf(const ControlPlace& place) {
        const int opened = place.kind == ControlKind::DropDownList ? 8 * 195 : 0;
        return {place.left, place.top, place.width, place.height + opened};
    }

    void placeControls() {
        for (const auto& [name, made] : controls_) {
            if (const ControlPlace* place = findControl(kSettingsControls, name))
                layout_.place(made, twipsOf(*place));
        }
    }

    // The window opened on a monitor whose resolution is not the system's: laid out for it.
    void openedAtAnotherDpi(int dpi) {
        layout_.setDpi(hwnd_, dpi);
        const SIZE size = layout_.windowSize(kSettingsClientArea, kStyle, kExStyle);
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        placeControls();
    }

    // The three boxes' typing filter (acceptTypedChar): the edit never sees a typed character the
    // filter discards (control characters such as Ctrl+V's included).
    static void filterTypedCharacters(HWND edit) {
        const auto previous = GetWindowLongPtrW(edit, GWLP_WNDPROC);
        SetPropW(edit, L"VorelEditProc", reinterpret_cast<HANDLE>(previous));
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&filteredEditProc));
    }

    static LRESULT CALLBACK filteredEditProc(HWND edit, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
        auto previous = reinterpret_cast<WNDPROC>(GetPropW(edit, L"VorelEditProc"));
        if (message == WM_CHAR && !acceptTypedChar(static_cast<char32_t>(wParam))) return 0;
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            RemovePropW(edit, L"VorelEditProc");
        }
        return CallWindowProcW(previous, edit, message, wParam, lParam);
    }

    HWND control(std::string_view name) const {
        const auto found = controls_.find(std::string(name));
        return found == controls_.end() ? nullptr : found->second;
    }

    std::string text(const char* name) const { return narrow(windowText(control(name))); }

    SettingsFields fields() const override {
        SettingsFields f;
        f.modeIndex = static_cast<int>(SendMessageW(control("cmbMode"), CB_GETCURSEL, 0, 0));
        f.maxDevPerc = text("txtMaxDevPerc");
        f.speed = text("txtSpeed");
        f.interval = text("txtInterval");
        return f;
    }

    void setModeIndex(int index) override {
        SendMessageW(control("cmbMode"), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }

    void setText(std::string_view box, std::string_view value) override {
        SetWindowTextW(control(box), widen(value).c_str());
    }

    // Through the dialog manager, which keeps its default-button state right; the edit that loses
    // the focus reports EN_KILLFOCUS before this returns.
    void setFocus(std::string_view name) override {
        if (HWND target = control(name))
            SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    }

    void unload() override {
        if (hwnd_) DestroyWindow(hwnd_);
    }

    void showHelp() override {
        EnableWindow(hwnd_, FALSE);
        showHelpWindow(instance_, hwnd_);
        EnableWindow(hwnd_, TRUE);
        SetForegroundWindow(hwnd_);
    }

    // Key preview: Esc and Enter act wherever the focus is; Alt with a letter is the form's
    // access key, so a button's key moves the focus to the button before clicking it.
    bool preview(const MSG& msg) {
        if (msg.message == WM_KEYDOWN) return form_.Form_KeyDown(static_cast<int>(msg.wParam));
        if (msg.message == WM_SYSCHAR) return form_.accessKey(static_cast<char32_t>(msg.wParam));
        return false;
    }

    void onCommand(int id, int code) {
        const auto found = names_.find(id);
        if (found == names_.end()) return;
        const std::string name = found->second;
        if (code == BN_CLICKED) {
            form_.click(name);
        } else if (code == EN_SETFOCUS) {
            // A box that takes the focus has its whole text selected.
            SendMessageW(control(name), EM_SETSEL, 0, -1);
        } else if (code == EN_KILLFOCUS) {
            form_.LostFocus(name);
        }
    }

    HINSTANCE instance_;
    SettingsForm form_;
    WindowIcons icons_;  // lives on after the window, which the destructor ends first
    HWND hwnd_ = nullptr;
    TwipsLayout layout_;
    std::map<std::string, HWND> controls_;
    std::map<int, std::string> names_;
};

}  // namespace

void showSettingsDialog(HINSTANCE instance, Settings& settings) {
    SettingsDialog dialog(instance, settings);
    dialog.showModal();
}

}  // namespace vorel::win32
