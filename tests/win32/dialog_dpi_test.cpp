// The settings dialog and the help window laid out for the resolution of their monitor: the
// client area and each control at their twips converted with the window's DPI, every label's and
// button's text whole in the window's font; after WM_DPICHANGED the window takes the rectangle the
// system suggests, is laid out again and its font follows. VOREL_EXPECTED_DPI, when set, is the
// resolution the system must report (the 144-dpi case, tests/e2e/wine/saver_dpi.sh, sets it).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "help/help_text.h"
#include "settings/form_layout.h"
#include "timed_steps.h"
#include "win32/dpi_layout.h"
#include "win32/frm_help.h"
#include "win32/frm_settings.h"
#include "win32/window_support.h"
#include "window_probe.h"

namespace vorel::win32 {
namespace {

using test::helpControls;
using test::ownWindow;
using test::rectInParent;
using test::textOverflow;
using test::TimedSteps;

void expectSystemsResolution(HWND window) {
    const char* expected = std::getenv("VOREL_EXPECTED_DPI");
    if (expected) {
        EXPECT_EQ(windowDpi(window), std::atoi(expected));
    }
}

void expectClientArea(HWND window, ClientArea area, int dpi) {
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, twipsToPixels(area.width, dpi)) << "client width at " << dpi;
    EXPECT_EQ(client.bottom, twipsToPixels(area.height, dpi)) << "client height at " << dpi;
}

void expectAt(HWND control, const ControlPlace& place, int dpi, bool checkHeight = true) {
    const RECT at = rectInParent(control);
    EXPECT_EQ(at.left, twipsToPixels(place.left, dpi)) << place.name;
    EXPECT_EQ(at.top, twipsToPixels(place.top, dpi)) << place.name;
    EXPECT_EQ(at.right - at.left, twipsToPixels(place.width, dpi)) << place.name;
    if (checkHeight) {
        EXPECT_EQ(at.bottom - at.top, twipsToPixels(place.height, dpi)) << place.name;
    }
}

int fontHeight(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    return font.lfHeight;
}

// The controls are the dialog's children in tab order (the dialog manager's order).
void expectSettingsLaidOutAt(HWND dialog, int dpi) {
    expectClientArea(dialog, kSettingsClientArea, dpi);
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const char* name : kSettingsTabOrder) {
        ASSERT_NE(child, nullptr) << "no control for " << name;
        const ControlPlace* place = findControl(kSettingsControls, name);
        ASSERT_NE(place, nullptr) << name;
        const bool label = place->kind == ControlKind::Label;
        const bool button = place->kind == ControlKind::Button;
        // A drop-down list's closed height is its font's, whatever it was given.
        expectAt(child, *place, dpi, place->kind != ControlKind::DropDownList);
        if (label || button) {
            EXPECT_EQ(textOverflow(child), "") << name << " at " << dpi << " dpi";
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }
}

// The suggested rectangle of a WM_DPICHANGED: somewhere else, sized for the new resolution.
RECT suggestedRect(HWND window, ClientArea area, int dpi) {
    RECT rect{0, 0, twipsToPixels(area.width, dpi), twipsToPixels(area.height, dpi)};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    OffsetRect(&rect, 40 - rect.left + dpi / 4, 30 - rect.top);
    return rect;
}

void expectTakes(HWND window, const RECT& suggested) {
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&now, &suggested))
        << "window at " << now.left << "," << now.top << "-" << now.right << "," << now.bottom
        << ", suggested " << suggested.left << "," << suggested.top << "-" << suggested.right << ","
        << suggested.bottom;
}

constexpr int kResolutions[] = {96, 144, 192, 120, 96};

// The steps of a case: the window as it opened, then after a WM_DPICHANGED to each resolution
// (the window where the system suggests, laid out again; `then` sees it), then closed.
using LayoutCheck = std::function<void(HWND, int)>;
std::vector<std::function<void()>> dpiSteps(const wchar_t* caption, ClientArea area,
                                            LayoutCheck expectLaidOut, LayoutCheck then = {}) {
    auto window = std::make_shared<HWND>(nullptr);
    std::vector<std::function<void()>> steps;
    steps.push_back([=] {
        *window = ownWindow(caption);
        ASSERT_NE(*window, nullptr);
        expectSystemsResolution(*window);
        SCOPED_TRACE("as opened");
        expectLaidOut(*window, windowDpi(*window));
    });
    for (int dpi : kResolutions) {
        steps.push_back([=] {
            ASSERT_NE(*window, nullptr);
            SCOPED_TRACE("WM_DPICHANGED to " + std::to_string(dpi));
            RECT suggested = suggestedRect(*window, area, dpi);
            SendMessageW(*window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            expectTakes(*window, suggested);
            expectLaidOut(*window, dpi);
            if (then) then(*window, dpi);
        });
    }
    steps.push_back([=] { PostMessageW(*window, WM_CLOSE, 0, 0); });
    return steps;
}

TEST(DialogDpi, SettingsDialogAtItsMonitorsResolutionAndAfterWmDpiChanged) {
    std::map<int, int> heights;
    TimedSteps timed(dpiSteps(L"Settings", kSettingsClientArea, &expectSettingsLaidOutAt,
                              [&heights](HWND dialog, int dpi) {
                                  heights[dpi] = fontHeight(GetWindow(dialog, GW_CHILD));
                              }));
    Settings shown;
    showSettingsDialog(GetModuleHandleW(nullptr), shown);
    EXPECT_TRUE(timed.allRan()) << "the dialog closed before the test was done";

    ASSERT_NE(heights[96], 0);
    for (int dpi : kResolutions)
        EXPECT_EQ(heights[dpi], scaleFontHeight(heights[96], dpi)) << "font at " << dpi << " dpi";
}

HINSTANCE WINAPI openNothing(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
    return reinterpret_cast<HINSTANCE>(33);
}

// The link boxes stay on the about text's "Homepage:" and "E-mail:" lines.
void expectHelpLaidOutAt(HWND help, int dpi) {
    expectClientArea(help, kHelpClientArea, dpi);
    const std::map<HWND, std::string> controls = helpControls(help);
    ASSERT_EQ(controls.size(), 5u);
    HWND about = nullptr;
    for (const auto& [control, name] : controls)
        if (name == "txtAbout") about = control;
    ASSERT_NE(about, nullptr);
    const std::wstring aboutText = windowText(about);
    for (const auto& [control, name] : controls) {
        const ControlPlace* place = findControl(kHelpControls, name);
        ASSERT_NE(place, nullptr) << name;
        const bool link = place->kind == ControlKind::LinkBox;
        if (!link) {
            expectAt(control, *place, dpi);
            continue;
        }
        const RECT at = rectInParent(control);
        EXPECT_EQ(at.left, twipsToPixels(place->left, dpi)) << name;
        EXPECT_EQ(at.right - at.left, twipsToPixels(place->width, dpi)) << name;
        const std::size_t line = aboutText.find(name == "txtHomepage" ? L"Homepage:" : L"E-mail:");
        ASSERT_NE(line, std::wstring::npos);
        const LRESULT pos = SendMessageW(about, EM_POSFROMCHAR, line, 0);
        POINT start{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
        MapWindowPoints(about, help, &start, 1);
        EXPECT_EQ(at.top, start.y) << name << " is not on its line at " << dpi << " dpi";
    }
    for (const auto& [control, name] : controls) {
        if (name == "cmdClose") {
            EXPECT_EQ(textOverflow(control), "") << "at " << dpi << " dpi";
        }
    }
}

TEST(DialogDpi, HelpWindowAtItsMonitorsResolutionAndAfterWmDpiChanged) {
    TimedSteps timed(dpiSteps(L"Vorel Screensaver Help", kHelpClientArea, &expectHelpLaidOutAt));
    showHelpWindow(GetModuleHandleW(nullptr), nullptr, &openNothing);
    EXPECT_TRUE(timed.allRan()) << "the window closed before the test was done";
}

}  // namespace
}  // namespace vorel::win32
