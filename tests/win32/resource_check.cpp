// Reads the saver's resources back the way Windows does: the version record (Explorer's
// properties page), the icon, the two cursors and the application manifest (per-monitor DPI
// awareness). Prints what it finds; exit status 1 on any difference from what the program
// promises.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/link_cursor.h"
#include "win32/resource_ids.h"

namespace {

int failures = 0;

void expect(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
}

std::wstring stringValue(const std::vector<BYTE>& info, const wchar_t* block, const wchar_t* name) {
    std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value) return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(value));
}

void checkString(const std::vector<BYTE>& info, const wchar_t* block, const wchar_t* name,
                 const wchar_t* expected) {
    const std::wstring got = stringValue(info, block, name);
    std::printf("  %ls = \"%ls\"\n", name, got.c_str());
    const std::string what = "version string " + std::string(name, name + wcslen(name));
    expect(got == expected, what.c_str());
}

void checkVersion(const wchar_t* file) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &handle);
    expect(size > 0, "version record present");
    if (size == 0) return;
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoW(file, 0, size, info.data())) {
        expect(false, "version record readable");
        return;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    expect(fixed && fixed->dwFileVersionMS == MAKELONG(0, 1) &&
               fixed->dwFileVersionLS == MAKELONG(2, 0),
           "file version 1.0.0.2");
    expect(fixed && fixed->dwProductVersionMS == MAKELONG(0, 1) &&
               fixed->dwProductVersionLS == MAKELONG(2, 0),
           "product version 1.0.0.2");

    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                   reinterpret_cast<void**>(&translation), &length);
    expect(translation && length >= sizeof *translation, "translation entry");
    if (!translation) return;
    wchar_t block[16];
    swprintf(block, 16, L"%04x%04x", translation->language, translation->codePage);
    checkString(info, block, L"ProductName", L"Vorel Screensaver");
    checkString(info, block, L"FileVersion", L"1.00.0002");
    checkString(info, block, L"ProductVersion", L"1.00.0002");
    checkString(info, block, L"InternalName", L"Vorel_Screensaver");
    checkString(info, block, L"OriginalFilename", L"Vorel_Screensaver.scr");
}

// The monochrome mask of a 32 x 32 cursor: the AND plane over the XOR plane, 4 bytes a row.
std::vector<BYTE> maskBits(HCURSOR cursor, ICONINFO& iconInfo) {
    std::vector<BYTE> bits;
    if (!GetIconInfo(cursor, &iconInfo)) return bits;
    BITMAP bitmap{};
    GetObjectW(iconInfo.hbmMask, sizeof bitmap, &bitmap);
    bits.resize(static_cast<std::size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight);
    GetBitmapBits(iconInfo.hbmMask, static_cast<LONG>(bits.size()), bits.data());
    if (bitmap.bmWidth != 32 || bitmap.bmHeight != 64 || bitmap.bmWidthBytes != 4) bits.clear();
    return bits;
}

void release(ICONINFO& iconInfo) {
    if (iconInfo.hbmMask) DeleteObject(iconInfo.hbmMask);
    if (iconInfo.hbmColor) DeleteObject(iconInfo.hbmColor);
}

void checkImages(const wchar_t* file) {
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    expect(module != nullptr, "program loads as a resource module");
    if (!module) return;

    HICON icon =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_VOREL), IMAGE_ICON, 32, 32, 0));
    expect(icon != nullptr, "icon");
    if (icon) DestroyIcon(icon);

    HCURSOR invisible = static_cast<HCURSOR>(
        LoadImageW(module, MAKEINTRESOURCEW(IDC_INVISIBLE), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    expect(invisible != nullptr, "invisible cursor");
    if (invisible) {
        ICONINFO iconInfo{};
        const std::vector<BYTE> bits = maskBits(invisible, iconInfo);
        bool transparent = bits.size() == 256;
        for (std::size_t i = 0; transparent && i < bits.size(); ++i) {
            transparent = bits[i] == (i < 128 ? 0xFF : 0x00);
        }
        expect(transparent, "invisible cursor: every pixel transparent (32 x 32)");
        release(iconInfo);
        DestroyCursor(invisible);
    }

    HCURSOR hand = static_cast<HCURSOR>(LoadImageW(module, MAKEINTRESOURCEW(IDC_POINTING_HAND),
                                                   IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    expect(hand != nullptr, "pointing-hand cursor");
    if (hand) {
        ICONINFO iconInfo{};
        const std::vector<BYTE> bits = maskBits(hand, iconInfo);
        std::printf("  hot spot %lu,%lu\n", iconInfo.xHotspot, iconInfo.yHotspot);
        expect(!iconInfo.fIcon && iconInfo.xHotspot == 5 && iconInfo.yHotspot == 0,
               "hand cursor hot spot at the fingertip (5, 0)");
        // The AND plane is set where the screen shows through, the XOR plane where the hand is
        // white: the same picture as the Qt build's pointer.
        const vorel::CursorPlane screen = vorel::linkCursorPlane({vorel::CursorPixel::Transparent});
        const vorel::CursorPlane white = vorel::linkCursorPlane({vorel::CursorPixel::White});
        const bool same = bits.size() == 2 * screen.size() &&
                          std::equal(screen.begin(), screen.end(), bits.begin()) &&
                          std::equal(white.begin(), white.end(), bits.begin() + screen.size());
        expect(same, "hand cursor: every pixel as the link pointer's picture");
        release(iconInfo);
        DestroyCursor(hand);
    }
    FreeLibrary(module);
}

// One element of the manifest: its start tag's attributes and its text. A plain reader for the
// few elements checked here, which hold text only.
struct Element {
    std::string_view attributes;
    std::string_view text;
    std::size_t at = 0;   // where its start tag begins
    std::size_t end = 0;  // where its end tag begins
};

std::optional<Element> findElement(std::string_view xml, std::string_view name) {
    const std::string open = "<" + std::string(name);
    for (std::size_t at = xml.find(open); at != std::string_view::npos;
         at = xml.find(open, at + 1)) {
        const std::size_t afterName = at + open.size();
        if (afterName >= xml.size() || (xml[afterName] != ' ' && xml[afterName] != '>')) continue;
        const std::size_t tagEnd = xml.find('>', afterName);
        const std::size_t close = xml.find("</" + std::string(name) + ">", afterName);
        if (tagEnd == std::string_view::npos || close == std::string_view::npos) return {};
        return Element{xml.substr(afterName, tagEnd - afterName),
                       xml.substr(tagEnd + 1, close - tagEnd - 1), at, close};
    }
    return {};
}

bool declaresNamespace(const Element& element, std::string_view uri) {
    return element.attributes.find("xmlns=\"" + std::string(uri) + "\"") != std::string_view::npos;
}

int countNames(HMODULE module, LPCWSTR type) {
    int count = 0;
    EnumResourceNamesW(
        module, type,
        [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR counter) -> BOOL {
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&count));
    return count;
}

int countLanguages(HMODULE module, LPCWSTR type, LPCWSTR name) {
    int count = 0;
    EnumResourceLanguagesW(
        module, type, name,
        [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR counter) -> BOOL {
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&count));
    return count;
}

void checkManifest(const wchar_t* file) {
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return;  // said by checkImages
    const LPCWSTR type = MAKEINTRESOURCEW(RT_MANIFEST_NUMBER);
    const LPCWSTR name = MAKEINTRESOURCEW(IDR_MANIFEST);
    // A second manifest (another id, or the toolchain's own in another language) would leave it
    // to the loader which one counts.
    expect(countNames(module, type) == 1, "one manifest resource");
    expect(countLanguages(module, type, name) == 1, "the manifest in one language only");
    HRSRC found = FindResourceW(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    expect(bytes != nullptr, "the program's manifest (RT_MANIFEST, id 1)");
    if (!bytes) {
        FreeLibrary(module);
        return;
    }
    const std::string xml(bytes, SizeofResource(module, found));
    const auto application = findElement(xml, "application");
    const auto settings = findElement(xml, "windowsSettings");
    const auto awareness = findElement(xml, "dpiAwareness");
    const auto aware = findElement(xml, "dpiAware");
    expect(application && declaresNamespace(*application, "urn:schemas-microsoft-com:asm.v3"),
           "manifest: <application> in the asm.v3 namespace");
    expect(settings && application && settings->at > application->at,
           "manifest: <windowsSettings> inside <application>");
    const auto inSettings = [&](const std::optional<Element>& element) {
        return element && settings && element->at > settings->at && element->end < settings->end;
    };
    if (awareness)
        std::printf("  dpiAwareness = \"%.*s\"\n", static_cast<int>(awareness->text.size()),
                    awareness->text.data());
    expect(
        inSettings(awareness) && awareness->text == "PerMonitorV2, PerMonitor" &&
            declaresNamespace(*awareness, "http://schemas.microsoft.com/SMI/2016/WindowsSettings"),
        "manifest: dpiAwareness PerMonitorV2, PerMonitor (2016 namespace)");
    if (aware)
        std::printf("  dpiAware = \"%.*s\"\n", static_cast<int>(aware->text.size()),
                    aware->text.data());
    expect(inSettings(aware) && aware->text == "true/pm" &&
               declaresNamespace(*aware, "http://schemas.microsoft.com/SMI/2005/WindowsSettings"),
           "manifest: dpiAware true/pm (2005 namespace) for systems before dpiAwareness");
    FreeLibrary(module);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorel_resource_check PROGRAM\n");
        return 2;
    }
    checkVersion(argv[1]);
    checkImages(argv[1]);
    checkManifest(argv[1]);
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
