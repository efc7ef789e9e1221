// The settings dialog and the help window opened from it carry the same icon at both sizes: the
// large one at the system's large icon size, the small one (the title bar's) at the small size,
// read back from each window with WM_GETICON and compared picture by picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "settings/settings.h"
#include "timed_steps.h"
#include "win32/frm_settings.h"

namespace vorel::win32 {
namespace {

using test::ownWindow;
using test::TimedSteps;

// An icon as the system draws it: its size, its colour pixels and its mask, row by row.
struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> color;
    std::vector<std::uint32_t> mask;
    bool operator==(const IconPicture&) const = default;
};

void PrintTo(const IconPicture& picture, std::ostream* out) {
    *out << picture.width << "x" << picture.height << " (" << picture.color.size()
         << " colour pixels)";
}

std::vector<std::uint32_t> pixelsOf(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) pixels.clear();
    return pixels;
}

IconPicture pictureOf(HICON icon) {
    IconPicture picture;
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return picture;
    BITMAP bitmap{};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) {
        picture.width = bitmap.bmWidth;
        picture.height = bitmap.bmHeight;
        picture.color = pixelsOf(info.hbmColor, picture.width, picture.height);
        picture.mask = pixelsOf(info.hbmMask, picture.width, picture.height);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return picture;
}

HICON iconOf(HWND window, WPARAM which) {
    return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
}

HWND childWithText(HWND parent, const wchar_t* text) {
    HWND found = nullptr;
    for (HWND child = GetWindow(parent, GW_CHILD); child && !found;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t shown[64] = {};
        GetWindowTextW(child, shown, 64);
        if (lstrcmpW(shown, text) == 0) found = child;
    }
    return found;
}

TEST(WindowIcons, HelpWindowCarriesTheSettingsDialogsIconAtBothSizes) {
    struct Sizes {
        WPARAM which;
        const char* name;
        int width, height;
    };
    const Sizes sizes[] = {
        {ICON_BIG, "large", GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
        {ICON_SMALL, "small", GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)},
    };
    IconPicture settingsIcons[2], helpIcons[2];
    HWND settings = nullptr;
    HWND help = nullptr;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
        settings = ownWindow(L"Settings");
        ASSERT_NE(settings, nullptr) << "no settings dialog";
        HWND button = childWithText(settings, L"&Help/about...");
        ASSERT_NE(button, nullptr) << "no Help/about button";
        // Posted: the help window's modal loop then runs the steps that follow.
        PostMessageW(settings, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    });
    steps.push_back([&] {
        help = ownWindow(L"Vorel Screensaver Help");
        ASSERT_NE(help, nullptr) << "the help window did not open";
        for (int i = 0; i < 2; ++i) {
            settingsIcons[i] = pictureOf(iconOf(settings, sizes[i].which));
            helpIcons[i] = pictureOf(iconOf(help, sizes[i].which));
        }
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    steps.push_back([&] { PostMessageW(settings, WM_CLOSE, 0, 0); });

    TimedSteps timed(std::move(steps));
    Settings shown;
    showSettingsDialog(GetModuleHandleW(nullptr), shown);
    EXPECT_TRUE(timed.allRan()) << "the dialog closed before the test was done";

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i].name);
        EXPECT_EQ(settingsIcons[i].width, sizes[i].width);
        EXPECT_EQ(settingsIcons[i].height, sizes[i].height);
        EXPECT_FALSE(settingsIcons[i].color.empty()) << "the settings dialog has no such icon";
        EXPECT_EQ(helpIcons[i], settingsIcons[i]);
    }
}

}  // namespace
}  // namespace vorel::win32
