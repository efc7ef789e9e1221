#include "help/link_cursor.h"

#include <gtest/gtest.h>

namespace vorel {
namespace {

// A black outline round a white fill: no white pixel has a transparent one or the edge beside it
// (a one-pixel outline may round a corner diagonally), and every black one borders the fill,
// the outline's corners across a corner.
TEST(LinkCursor, WhiteFillInsideAClosedBlackOutline) {
    int white = 0;
    for (int y = 0; y < kLinkCursorSize; ++y) {
        for (int x = 0; x < kLinkCursorSize; ++x) {
            const CursorPixel pixel = linkCursorPixel(x, y);
            if (pixel == CursorPixel::Transparent) continue;
            bool bordersWhite = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const CursorPixel next = linkCursorPixel(x + dx, y + dy);
                    const bool side = dx == 0 || dy == 0;
                    if (side && pixel == CursorPixel::White && next == CursorPixel::Transparent) {
                        ADD_FAILURE() << "fill leaks out at " << x << "," << y;
                    }
                    bordersWhite = bordersWhite || next == CursorPixel::White;
                }
            }
            if (pixel == CursorPixel::White) ++white;
            if (pixel == CursorPixel::Black) {
                EXPECT_TRUE(bordersWhite) << "stray black " << x << "," << y;
            }
        }
    }
    EXPECT_GT(white, 0);
}

// The hot spot is the fingertip: on the topmost drawn row, black, with the finger's fill below.
TEST(LinkCursor, HotSpotIsTheTopOfTheFinger) {
    int top = 0;
    while (top < kLinkCursorSize &&
           kLinkCursorRows[static_cast<std::size_t>(top)].find_first_not_of('.') ==
               std::string_view::npos)
        ++top;
    EXPECT_EQ(kLinkCursorHotSpotY, top);
    EXPECT_EQ(linkCursorPixel(kLinkCursorHotSpotX, kLinkCursorHotSpotY), CursorPixel::Black);
    EXPECT_EQ(linkCursorPixel(kLinkCursorHotSpotX, kLinkCursorHotSpotY + 1), CursorPixel::White);
}

}  // namespace
}  // namespace vorel
