// frmHelp driven through its own modal loop: the tab order, and what a click on each link hands
// to the shell (through the window's ShellExecute stand-in, so no browser opens).
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "timed_steps.h"
#include "win32/frm_help.h"
#include "win32/window_support.h"
#include "window_probe.h"

namespace vorel::win32 {
namespace {

using test::helpControls;
using test::ownWindow;
using test::TimedSteps;

constexpr wchar_t kHelpCaption[] = L"Vorel Screensaver Help";
const std::wstring kHomepage = L"" VOREL_HOMEPAGE;
const std::wstring kEmail = L"" VOREL_EMAIL;

struct ShellCall {
    HWND window = nullptr;
    std::optional<std::wstring> operation, file, parameters, directory;
    INT show = 0;
    bool operator==(const ShellCall&) const = default;
};

void PrintTo(const ShellCall& call, std::ostream* out) {
    const auto text = [](const std::optional<std::wstring>& s) {
        return s ? "\"" + narrow(*s) + "\"" : std::string("null");
    };
    *out << "{window " << call.window << ", operation " << text(call.operation) << ", file "
         << text(call.file) << ", parameters " << text(call.parameters) << ", directory "
         << text(call.directory) << ", show " << call.show << "}";
}

std::vector<ShellCall> shellCalls;

std::optional<std::wstring> given(LPCWSTR text) {
    return text ? std::optional<std::wstring>(text) : std::nullopt;
}

HINSTANCE WINAPI recordShellCall(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                                 LPCWSTR directory, INT show) {
    shellCalls.push_back(
        {window, given(operation), given(file), given(parameters), given(directory), show});
    return reinterpret_cast<HINSTANCE>(33);  // above 32: success
}

HWND controlNamed(const std::map<HWND, std::string>& controls, const std::string& name) {
    for (const auto& [window, controlName] : controls) {
        if (controlName == name) return window;
    }
    return nullptr;
}

void setShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

void pressKey(WPARAM key) { PostMessageW(GetFocus(), WM_KEYDOWN, key, 0); }

void click(HWND control) {
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

class HelpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { shellCalls.clear(); }
    void TearDown() override { setShift(false); }

    // Shows the window; `steps` run while it is open and must end by closing it.
    void show(std::vector<std::function<void()>> steps) {
        TimedSteps timed(std::move(steps));
        showHelpWindow(GetModuleHandleW(nullptr), nullptr, &recordShellCall);
        EXPECT_TRUE(timed.allRan()) << "the window closed before the test was done";
    }

    // Finds the window and its controls; false when any of them is missing.
    bool findControls() {
        help_ = ownWindow(kHelpCaption);
        controls_ = help_ ? helpControls(help_) : std::map<HWND, std::string>{};
        EXPECT_NE(help_, nullptr) << "no help window";
        EXPECT_EQ(controls_.size(), 5u) << "not every control was found";
        return help_ && controls_.size() == 5;
    }

    std::string focused() const {
        const auto found = controls_.find(GetFocus());
        return found == controls_.end() ? "(none of the five)" : found->second;
    }

    HWND help_ = nullptr;
    std::map<HWND, std::string> controls_;
};

TEST_F(HelpWindowTest, TabAndShiftTabFollowTheTabOrder) {
    std::vector<std::string> forward, backward;
    const auto noteFocusThenTab = [this](std::vector<std::string>& seen, bool shift) {
        return [this, &seen, shift] {
            seen.push_back(focused());
            setShift(shift);
            pressKey(VK_TAB);
        };
    };
    std::vector<std::function<void()>> steps{[this] { findControls(); }};
    // Once round and one further, so that the wrap from the last control to the first shows.
    for (int i = 0; i < 6; ++i) steps.push_back(noteFocusThenTab(forward, false));
    for (int i = 0; i < 6; ++i) steps.push_back(noteFocusThenTab(backward, true));
    steps.push_back([] {
        setShift(false);
        pressKey(VK_ESCAPE);
    });
    show(std::move(steps));

    EXPECT_EQ(forward, (std::vector<std::string>{"txtHelp", "cmdClose", "txtAbout", "txtHomepage",
                                                 "txtEmail", "txtHelp"}));
    EXPECT_EQ(backward, (std::vector<std::string>{"cmdClose", "txtHelp", "txtEmail", "txtHomepage",
                                                  "txtAbout", "cmdClose"}));
}

TEST_F(HelpWindowTest, LinksHandTheProgramsAddressesToTheShell) {
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
        if (!findControls()) return;
        click(controlNamed(controls_, "txtHomepage"));
        click(controlNamed(controls_, "txtEmail"));
        // Clicks elsewhere open nothing.
        click(controlNamed(controls_, "txtAbout"));
        click(controlNamed(controls_, "txtHelp"));
    });
    steps.push_back([] { pressKey(VK_ESCAPE); });
    show(std::move(steps));

    ASSERT_NE(help_, nullptr);
    const std::vector<ShellCall> expected = {
        {help_, std::nullopt, kHomepage, std::nullopt, L"c:\\", SW_SHOWNORMAL},
        {help_, std::nullopt, L"mailto:" + kEmail, std::nullopt, L"c:\\", SW_SHOWNORMAL},
    };
    EXPECT_EQ(shellCalls, expected);
}

}  // namespace
}  // namespace vorel::win32
