// The saver window while the system's password prompt is up: the prompt is modal over it and runs
// its own message loop, which goes on dispatching the saver's timer, so the picture keeps aging;
// mouse moves that still reach the saver meanwhile are not the user's way to end it and do not
// count. The slow password.cpl stand-in plays that prompt for a second and a half and refuses.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "saver_harness.h"
#include "settings/settings.h"
#include "timed_steps.h"
#include "win32/frm_screen.h"

namespace vorel::win32 {
namespace {

using test::passwordFixtureCalls;
using test::pressKeyInSaver;
using test::saverWindow;
using test::TimedSteps;
using test::usePasswordFixture;

constexpr wchar_t kWhiteClass[] = L"VorelTestWhiteScreen";
constexpr POINT kProbe{40, 30};  // away from the pointer and from every move below
constexpr POINT kPointerStart{300, 200};
constexpr UINT kStepMs = 100;

// Wine's desktop is black, and darkening black changes nothing: for the length of a test a white
// window covers the screen, and the saver photographs that.
class WhiteScreen final {
  public:
    WhiteScreen() {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = instance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kWhiteClass;
        RegisterClassW(&wc);
        window_ =
            CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWhiteClass, L"",
                            WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
        UpdateWindow(window_);
        // Wine hands a window's pixels to the X server from the message loop, now and then.
        const ULONGLONG end = GetTickCount64() + 300;
        while (GetTickCount64() < end) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(10);
        }
    }
    WhiteScreen(const WhiteScreen&) = delete;
    WhiteScreen& operator=(const WhiteScreen&) = delete;
    ~WhiteScreen() {
        if (IsWindow(window_)) DestroyWindow(window_);
    }

  private:
    HWND window_ = nullptr;
};

COLORREF pixelOf(HWND window, POINT at) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    ReleaseDC(window, dc);
    return colour;
}

// A move as the system reports it: client coordinates, and the saver's client area is the screen.
void moveInSaver(POINT at) {
    HWND saver = saverWindow();
    ASSERT_NE(saver, nullptr) << "no saver window";
    PostMessageW(saver, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

bool promptIsUp() {
    HWND saver = saverWindow();
    return saver && !IsWindowEnabled(saver);
}

void idle(std::vector<std::function<void()>>& steps, int count) {
    steps.insert(steps.end(), count, [] {});
}

class PasswordPromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::resetPasswordFixtures();
        // The pointer is where the saver takes its reference from: the real one, which Wine may
        // report as moves of its own, and the first move this test posts are at the same place.
        SetCursorPos(kPointerStart.x, kPointerStart.y);
        ASSERT_TRUE(GetCursorPos(&reference_));
        ASSERT_FALSE(reference_.x == 0 && reference_.y == 0)
            << "a pointer at (0, 0) gives the saver no reference";
    }
    void TearDown() override { test::resetPasswordFixtures(); }

    POINT reference_{};
};

TEST_F(PasswordPromptTest, PictureAgesUnderThePromptAndMovesMeanwhileDoNotCount) {
    WhiteScreen white;
    ASSERT_EQ(pixelOf(nullptr, kProbe), RGB(255, 255, 255)) << "the white window is not shown";

    test::setProtection(true);
    usePasswordFixture(L"slow");
    // One light over the whole screen, a step of 1 % every 50 ms: it darkens for five seconds.
    Settings settings;
    settings.mode = kDarkenScreen;
    settings.speed = 1.0f;
    settings.maxDevPerc = 100.0f;
    settings.refreshInterval = 50;

    bool promptUpEarly = false, promptUpLate = false;
    COLORREF early = CLR_INVALID, late = CLR_INVALID;
    bool shownAfterRefusal = false, enabledAfterRefusal = false;
    std::string slowCallsAfterRefusal;
    bool shownAfterFiveMoves = false;
    std::string acceptCallsAfterFiveMoves = "not looked at";

    const POINT ref = reference_;
    std::vector<std::function<void()>> steps;
    // The reference, then a key: the slow prompt starts from this step's messages.
    steps.push_back([ref] {
        moveInSaver(ref);
        pressKeyInSaver();
    });
    // Under the prompt: the picture early on, and ten moves, each at a new place.
    for (int i = 0; i < 5; ++i) {
        steps.push_back([&, ref, i] {
            if (i == 0) {
                promptUpEarly = promptIsUp();
                early = pixelOf(saverWindow(), kProbe);
            }
            moveInSaver({ref.x + 10 + 2 * i, ref.y + 5});
            moveInSaver({ref.x + 11 + 2 * i, ref.y + 6});
        });
    }
    idle(steps, 3);
    // Still under the prompt, most of a second later.
    steps.push_back([&] {
        promptUpLate = promptIsUp();
        late = pixelOf(saverWindow(), kProbe);
    });
    // Well after the prompt refused: five moves away from the reference, with an accepting
    // password from now on, so that a sixth counted move would end the run at once.
    idle(steps, 15);
    steps.push_back([&, ref] {
        shownAfterRefusal = saverWindow() != nullptr;
        enabledAfterRefusal = shownAfterRefusal && IsWindowEnabled(saverWindow());
        slowCallsAfterRefusal = passwordFixtureCalls(L"slow");
        usePasswordFixture(L"accept");
        for (int i = 0; i < 5; ++i) moveInSaver({ref.x - 20 - i, ref.y - 10});
    });
    steps.push_back([&, ref] {
        shownAfterFiveMoves = saverWindow() != nullptr;
        acceptCallsAfterFiveMoves = passwordFixtureCalls(L"accept");
        moveInSaver({ref.x - 30, ref.y - 10});
    });

    TimedSteps timed(std::move(steps), kStepMs);
    EXPECT_EQ(runSaverRun(GetModuleHandleW(nullptr), settings), 0);

    EXPECT_TRUE(timed.allRan()) << "the saver ended before the sixth move after the prompt";
    ASSERT_TRUE(promptUpEarly && promptUpLate)
        << "the prompt was not up when the picture was read (early " << promptUpEarly << ", late "
        << promptUpLate << ")";
    EXPECT_LT(int{GetRValue(late)}, int{GetRValue(early)})
        << "the picture did not age under the prompt";
    EXPECT_EQ(slowCallsAfterRefusal, "refused\n");
    EXPECT_TRUE(shownAfterRefusal) << "a refused password ended the saver";
    EXPECT_TRUE(enabledAfterRefusal) << "the saver stayed disabled after the prompt";
    EXPECT_TRUE(shownAfterFiveMoves) << "five moves after the prompt ended the saver: the moves "
                                        "under the prompt counted";
    EXPECT_EQ(acceptCallsAfterFiveMoves, "") << "five moves after the prompt asked again";
    EXPECT_EQ(passwordFixtureCalls(L"accept"), "accepted\n") << "the sixth move did not end it";
}

}  // namespace
}  // namespace vorel::win32
