#include "win32/screen_image.h"

namespace vorel::win32 {

Picture CaptureScreenImage(const Rect& area) {
    // The screen's DC, not the desktop window's: the desktop window reports the primary
    // monitor's rectangle, the screen's DC addresses every monitor in desktop coordinates.
    return CaptureWindowImage(nullptr, true, area.left, area.top, area.width(), area.height());
}

Picture CaptureWindowImage(HWND hWndSrc, bool client, int leftSrc, int topSrc, int widthSrc,
                           int heightSrc) {
    Picture picture;
    if (widthSrc <= 0 || heightSrc <= 0) return picture;
    HDC hDCSrc = client ? GetDC(hWndSrc) : GetWindowDC(hWndSrc);
    HDC hDCMem = CreateCompatibleDC(hDCSrc);

    // A top-down 32-bit DIB section instead of a device-dependent bitmap: its bits are the
    // work image, 0x00RRGGBB per pixel, so the pass writes pixels without a call per pixel.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = widthSrc;
    info.bmiHeader.biHeight = -heightSrc;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP hBmp = CreateDIBSection(hDCSrc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hBmp || !bits) {
        if (hBmp) DeleteObject(hBmp);
        DeleteDC(hDCMem);
        ReleaseDC(hWndSrc, hDCSrc);
        return picture;
    }
    HGDIOBJ hBmpPrev = SelectObject(hDCMem, hBmp);

    // On a 256-colour display the system palette maps the screen's indices to colours.
    HPALETTE hPal = nullptr;
    HPALETTE hPalPrev = nullptr;
    const bool hasPalette = (GetDeviceCaps(hDCSrc, RASTERCAPS) & RC_PALETTE) != 0;
    const int paletteSize = GetDeviceCaps(hDCSrc, SIZEPALETTE);
    if (hasPalette && paletteSize == 256) {
        struct {
            WORD version;
            WORD count;
            PALETTEENTRY entries[256];
        } record{0x300, 256, {}};
        GetSystemPaletteEntries(hDCSrc, 0, 256, record.entries);
        hPal = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&record));
        hPalPrev = SelectPalette(hDCMem, hPal, FALSE);
        RealizePalette(hDCMem);
    }

    BitBlt(hDCMem, 0, 0, widthSrc, heightSrc, hDCSrc, leftSrc, topSrc, SRCCOPY);
    SelectObject(hDCMem, hBmpPrev);
    if (hPal) SelectPalette(hDCMem, hPalPrev, FALSE);
    DeleteDC(hDCMem);
    ReleaseDC(hWndSrc, hDCSrc);
    // The bits are read directly from here on: GDI must have finished writing them.
    GdiFlush();

    picture.bitmap = hBmp;
    picture.palette = hPal;
    picture.surface =
        PixelSurface{static_cast<std::uint32_t*>(bits), widthSrc, heightSrc, widthSrc};
    return picture;
}

HDC WorkDCs::CreateWorkDC(HDC hdcRef, const Picture& picture) {
    HDC dc = CreateCompatibleDC(hdcRef);
    if (!dc) {
        if (picture.bitmap) DeleteObject(picture.bitmap);
        if (picture.palette) DeleteObject(picture.palette);
        return nullptr;
    }
    HGDIOBJ previous = SelectObject(dc, picture.bitmap);
    entries_.push_back({dc, picture.bitmap, previous, picture.palette});
    return dc;
}

void WorkDCs::ReleaseWorkDCs() {
    // The picture's bitmap lives in its DC only; taking it out and deleting it here frees it once.
    for (const Entry& entry : entries_) {
        SelectObject(entry.dc, entry.previousBitmap);
        if (entry.bitmap) DeleteObject(entry.bitmap);
        if (entry.palette) DeleteObject(entry.palette);
        DeleteDC(entry.dc);
    }
    entries_.clear();
}

void SetTopmost(HWND window, bool onTop) {
    SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

}  // namespace vorel::win32
