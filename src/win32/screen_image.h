#pragma once
// The screen image services of the saver window: the desktop photographed with GDI into a 32-bit
// top-down DIB section, the work device contexts that hold it and the topmost switch.
#include <windows.h>

#include <vector>

#include "engine/pixel_surface.h"

namespace vorel::win32 {

// A captured picture. The DIB section's bits are the work image the core writes into directly.
struct Picture {
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;  // only on a 256-colour palette display
    PixelSurface surface;
};

// That part of the desktop as it is now, in desktop coordinates (every monitor when it is the
// virtual screen, also those at negative coordinates). An empty picture (no bitmap) when GDI
// cannot make one.
Picture CaptureScreenImage(const Rect& area);
// hWndSrc null: the whole screen's device context, in desktop coordinates.
Picture CaptureWindowImage(HWND hWndSrc, bool client, int leftSrc, int topSrc, int widthSrc,
                           int heightSrc);

// The work device contexts. Each holds one picture's bitmap until ReleaseWorkDCs, which frees
// every DC, bitmap and palette it was given, each once.
class WorkDCs {
  public:
    WorkDCs() = default;
    WorkDCs(const WorkDCs&) = delete;
    WorkDCs& operator=(const WorkDCs&) = delete;
    ~WorkDCs() { ReleaseWorkDCs(); }

    // A memory DC compatible with hdcRef with the picture selected into it; it now owns the
    // picture's bitmap and palette. nullptr when no DC can be made (the picture is then freed).
    HDC CreateWorkDC(HDC hdcRef, const Picture& picture);
    void ReleaseWorkDCs();
    std::size_t count() const { return entries_.size(); }

  private:
    struct Entry {
        HDC dc;
        HBITMAP bitmap;
        HGDIOBJ previousBitmap;
        HPALETTE palette;
    };
    std::vector<Entry> entries_;
};

void SetTopmost(HWND window, bool onTop);

}  // namespace vorel::win32
