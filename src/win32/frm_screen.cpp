#include "win32/frm_screen.h"

#include <memory>
#include <new>
#include <optional>

#include "engine/randomness.h"
#include "saver/saver_run.h"
#include "win32/monitors.h"
#include "win32/password.h"
#include "win32/resource_ids.h"
#include "win32/screen_image.h"
#include "win32/window_support.h"

namespace vorel::win32 {
namespace {

constexpr wchar_t kScreenClass[] = L"VorelScreenSaverWindow";
constexpr UINT_PTR kTimer1 = 1;

class ScreenWindow final {
  public:
    ScreenWindow(HINSTANCE instance, const Settings& settings)
        : instance_(instance), settings_(settings) {}
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    int run() {
        if (!Form_Load()) return 1;
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        SetFocus(hwnd_);
        UpdateWindow(hwnd_);
        runModalLoop(hwnd_, KeyHandling::Plain, nullptr);
        return 0;
    }

  private:
    friend LRESULT CALLBACK windowProc<ScreenWindow, Unhandled::Plain>(HWND, UINT, WPARAM, LPARAM);

    // Messages of the creation itself, before CreateWindowExW has returned the window, are the
    // default's: the run does not exist yet.
    bool handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (hwnd != hwnd_) return false;
        switch (message) {
            case WM_TIMER:
                if (wParam == kTimer1) Timer1_Timer();
                return true;
            case WM_PAINT:
                PaintScreen();
                return true;
            case WM_ERASEBKGND:
                result = 1;  // the photograph covers every pixel
                return true;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                Form_KeyDown();
                return true;
            case WM_MOUSEMOVE:
                picScreen_MouseMove(static_cast<short>(LOWORD(lParam)),
                                    static_cast<short>(HIWORD(lParam)));
                return true;
            case WM_CLOSE:
                if (run_) act(run_->onCloseRequest());
                return true;
            case WM_SETCURSOR:
                SetCursor(invisibleCursor_);
                result = TRUE;
                return true;
            default:
                return false;
        }
    }

    bool Form_Load() {
        SetTaskKeysEnabled(false);
        taskKeysOff_ = true;

        invisibleCursor_ = LoadCursorW(instance_, MAKEINTRESOURCEW(IDC_INVISIBLE));
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &windowProc<ScreenWindow, Unhandled::Plain>;
        wc.hInstance = instance_;
        wc.hCursor = invisibleCursor_;
        wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_VOREL));
        wc.lpszClassName = kScreenClass;
        RegisterClassExW(&wc);

        // Every monitor: the saver photographs and covers the whole virtual screen, and the work
        // image is its picture, so the lights wander over all of it; client coordinates (the
        // mouse's) are the image's. Photographed before the window exists, so the photograph is
        // of the desktop as it was.
        const Rect screen = currentDesktop().virtualScreen;
        Picture picture = CaptureScreenImage(screen);
        if (!picture.bitmap) return fail();
        const int width = picture.surface.width;
        const int height = picture.surface.height;

        hwnd_ = nullptr;
        HWND created = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kScreenClass, L"Form1",
                                       WS_POPUP, screen.left, screen.top, width, height, nullptr,
                                       nullptr, instance_, this);
        hwnd_ = created;
        if (!hwnd_) {
            DeleteObject(picture.bitmap);
            if (picture.palette) DeleteObject(picture.palette);
            return fail();
        }
        SetTopmost(hwnd_, true);

        HDC windowDC = GetDC(hwnd_);
        hdcWork_ = workDCs_.CreateWorkDC(windowDC, picture);
        ReleaseDC(hwnd_, windowDC);
        if (!hdcWork_) return fail();

        try {
            run_.emplace(settings_, picture.surface, random_, IsPasswordProtected());
        } catch (const std::bad_alloc&) {
            return fail();
        }
        if (run_->ticks())
            SetTimer(hwnd_, kTimer1, static_cast<UINT>(run_->refreshInterval()), nullptr);
        return true;
    }

    // Not enough memory or GDI objects for a screen-sized picture: say so and end cleanly.
    bool fail() {
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
        workDCs_.ReleaseWorkDCs();
        endTaskKeys();
        MessageBoxW(nullptr, L"The screen could not be copied: not enough memory.",
                    L"Vorel Screensaver", MB_OK | MB_ICONERROR);
        return false;
    }

    void endTaskKeys() {
        if (taskKeysOff_) SetTaskKeysEnabled(true);
        taskKeysOff_ = false;
    }

    // Also while the password prompt is up: its message loop dispatches this window's timer, and
    // the picture goes on aging under the prompt.
    void Timer1_Timer() {
        if (run_) present(run_->StepLights());
    }

    // Only the rectangles the passes wrote are invalidated; WM_PAINT copies them from the work DC.
    void present(const std::vector<Rect>& changed) {
        if (changed.empty()) return;
        for (const Rect& rect : changed) {
            if (rect.empty()) continue;
            RECT area{rect.left, rect.top, rect.right, rect.bottom};
            InvalidateRect(hwnd_, &area, FALSE);
        }
        UpdateWindow(hwnd_);
    }

    void PaintScreen() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        const RECT& area = ps.rcPaint;
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, hdcWork_,
               area.left, area.top, SRCCOPY);
        EndPaint(hwnd_, &ps);
    }

    void Form_KeyDown() {
        if (run_) act(run_->onKeyDown());
    }

    void picScreen_MouseMove(int x, int y) {
        if (run_) act(run_->onMouseMove(x, y));
    }

    // Does what the run answered to an event.
    void act(EndStep step) {
        if (step == EndStep::AskPassword) {
            // password.cpl's prompt is modal and runs its own message loop, which goes on
            // dispatching this window's timer and input; the run answers that input with None.
            const bool accepted = VerifyScreenSavePwd(hwnd_) != PasswordCheck::Refused;
            step = run_->passwordAnswered(accepted);
        }
        if (step == EndStep::End) Form_Unload();
    }

    void Form_Unload() {
        KillTimer(hwnd_, kTimer1);
        endTaskKeys();
        HWND window = hwnd_;
        run_.reset();
        DestroyWindow(window);
        hwnd_ = nullptr;
        workDCs_.ReleaseWorkDCs();
    }

    HINSTANCE instance_;
    const Settings& settings_;
    HWND hwnd_ = nullptr;
    HCURSOR invisibleCursor_ = nullptr;
    WorkDCs workDCs_;
    HDC hdcWork_ = nullptr;
    SystemClock clock_;
    ClockSeededRandom random_{clock_};
    std::optional<SaverRun> run_;
    bool taskKeysOff_ = false;
};

}  // namespace

int runSaverRun(HINSTANCE instance, const Settings& settings) {
    ScreenWindow window(instance, settings);
    return window.run();
}

}  // namespace vorel::win32
