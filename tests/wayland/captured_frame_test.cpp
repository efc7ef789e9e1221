// A captured frame becomes the work image: every transform an output can have, the four byte
// orders, rows padded by the stride, rows upside down, and frames that do not add up.
#include "wayland/captured_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vorel::wayland {
namespace {

// The frame  a b c   in XRGB8888, a pixel's red channel holding its letter.
//            d e f
std::vector<std::uint32_t> letterFrame() {
    std::vector<std::uint32_t> words;
    for (char letter : std::string("abcdef")) words.push_back(packRgb(letter, 0, 0));
    return words;
}

// The work image's rows as letters, separated by '/'.
std::string shownLetters(const std::vector<std::uint32_t>& pixels, Size size) {
    std::string text;
    for (int y = 0; y < size.height; ++y) {
        if (y) text += '/';
        for (int x = 0; x < size.width; ++x)
            text += static_cast<char>(redOf(pixels[static_cast<std::size_t>(y * size.width + x)]));
    }
    return text;
}

struct TransformCase {
    int transform;
    const char* shown;
};

// What a compositor shows of a buffer with that transform (wl_surface.set_buffer_transform):
// 90 is a quarter turn clockwise of the buffer's content, and "flipped" mirrors it left to
// right first.
const TransformCase kTransforms[] = {
    {0, "abc/def"}, {1, "da/eb/fc"}, {2, "fed/cba"}, {3, "cf/be/ad"},
    {4, "cba/fed"}, {5, "ad/be/cf"}, {6, "def/abc"}, {7, "fc/eb/da"},
};

TEST(CapturedFrame, EveryTransformShowsTheFrameAsTheOutputDoes) {
    const auto frame = letterFrame();
    for (const auto& c : kTransforms) {
        const Size shown = shownSize({3, 2}, c.transform);
        std::vector<std::uint32_t> target(static_cast<std::size_t>(shown.width * shown.height));
        const CapturedFrame captured{reinterpret_cast<const std::uint8_t*>(frame.data()),
                                     3,
                                     2,
                                     12,
                                     shm_format::kXrgb8888,
                                     false,
                                     c.transform};
        ASSERT_TRUE(copyShown(captured, {target.data(), shown.width, shown.height, shown.width}))
            << c.transform;
        EXPECT_EQ(shownLetters(target, shown), c.shown) << "transform " << c.transform;
    }
}

TEST(CapturedFrame, UpsideDownRowsAreTurnedBeforeTheTransform) {
    const auto frame = letterFrame();
    for (const auto& [transform, expected] :
         {std::pair{0, "def/abc"}, std::pair{1, "ad/be/cf"}, std::pair{4, "fed/cba"}}) {
        const Size shown = shownSize({3, 2}, transform);
        std::vector<std::uint32_t> target(6);
        const CapturedFrame captured{reinterpret_cast<const std::uint8_t*>(frame.data()),
                                     3,
                                     2,
                                     12,
                                     shm_format::kXrgb8888,
                                     true,
                                     transform};
        ASSERT_TRUE(copyShown(captured, {target.data(), shown.width, shown.height, shown.width}));
        EXPECT_EQ(shownLetters(target, shown), expected) << "transform " << transform;
    }
}

TEST(CapturedFrame, ByteOrdersAndPaddedRows) {
    // One pixel (red 0x11, green 0x22, blue 0x33) in each format, in a row padded to 8 bytes
    // with bytes that must not show; two rows.
    struct FormatCase {
        std::uint32_t format;
        std::uint8_t bytes[4];  // in memory order
    };
    const FormatCase cases[] = {
        {shm_format::kXrgb8888, {0x33, 0x22, 0x11, 0x99}},
        {shm_format::kArgb8888, {0x33, 0x22, 0x11, 0x80}},
        {shm_format::kXbgr8888, {0x11, 0x22, 0x33, 0x99}},
        {shm_format::kAbgr8888, {0x11, 0x22, 0x33, 0x80}},
    };
    for (const auto& c : cases) {
        std::uint8_t data[16];
        std::memset(data, 0xEE, sizeof data);
        std::memcpy(data, c.bytes, 4);
        std::memcpy(data + 8, c.bytes, 4);
        std::uint32_t target[4] = {1, 1, 1, 1};  // stride 2: the second word of a row stays
        ASSERT_TRUE(copyShown({data, 1, 2, 8, c.format, false, 0}, {target, 1, 2, 2}))
            << formatName(c.format);
        EXPECT_EQ(target[0], 0x00112233u) << formatName(c.format);
        EXPECT_EQ(target[2], 0x00112233u) << formatName(c.format);
        EXPECT_EQ(target[1], 1u);
        EXPECT_EQ(target[3], 1u);
    }
}

TEST(CapturedFrame, FramesThatDoNotAddUpLeaveTheTargetAlone) {
    std::uint32_t data[6] = {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    std::uint32_t target[6] = {7, 7, 7, 7, 7, 7};
    const PixelSurface three{target, 3, 2, 3};
    struct Bad {
        const char* what;
        CapturedFrame frame;
        PixelSurface target;
    };
    const Bad cases[] = {
        {"16-bit format", {bytes, 3, 2, 12, 0x36314752 /* RG16 */, false, 0}, three},
        {"10-bit format", {bytes, 3, 2, 12, 0x30335258 /* XR30 */, false, 0}, three},
        {"stride shorter than a row", {bytes, 3, 2, 8, shm_format::kXrgb8888, false, 0}, three},
        {"target not turned", {bytes, 3, 2, 12, shm_format::kXrgb8888, false, 1}, three},
        {"target too small", {bytes, 3, 2, 12, shm_format::kXrgb8888, false, 0}, {target, 2, 2, 2}},
        {"no data", {nullptr, 3, 2, 12, shm_format::kXrgb8888, false, 0}, three},
        {"no pixels", {bytes, 0, 2, 12, shm_format::kXrgb8888, false, 0}, {target, 0, 2, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(copyShown(c.frame, c.target)) << c.what;
        for (std::uint32_t word : target) EXPECT_EQ(word, 7u) << c.what;
    }
}

TEST(CapturedFrame, NamesOfFormatsForMessages) {
    EXPECT_EQ(formatName(shm_format::kXrgb8888), "XRGB8888");
    EXPECT_EQ(formatName(shm_format::kArgb8888), "ARGB8888");
    EXPECT_EQ(formatName(shm_format::kXbgr8888), "XB24");
    EXPECT_EQ(formatName(0x30335258), "XR30");
    EXPECT_EQ(formatName(7), "7");
}

TEST(CapturedFrame, TransformsOutsideTheProtocolAreNormal) {
    EXPECT_EQ(shownSize({3, 2}, 9), (Size{3, 2}));
    EXPECT_EQ(shownSize({3, 2}, -1), (Size{3, 2}));
    EXPECT_EQ(shownSize({3, 2}, 7), (Size{2, 3}));
}

// A frame taken as the work image with no copy must be what the copy would have made of it (but
// for the top byte, which the work image ignores); every other frame is copied.
TEST(CapturedFrame, OnlyFramesAlreadyAsShownAreTakenAsTheyAre) {
    struct Case {
        std::uint32_t format;
        int strideBytes;
        bool yInverted;
        int transform;
        bool asIs;
    };
    const Case cases[] = {
        {shm_format::kXrgb8888, 12, false, 0, true},  {shm_format::kArgb8888, 12, false, 0, true},
        {shm_format::kXrgb8888, 12, false, 9, true},  {shm_format::kXbgr8888, 12, false, 0, false},
        {shm_format::kAbgr8888, 12, false, 0, false}, {shm_format::kXrgb8888, 16, false, 0, false},
        {shm_format::kXrgb8888, 12, true, 0, false},  {shm_format::kXrgb8888, 12, false, 1, false},
        {shm_format::kXrgb8888, 12, false, 2, false}, {shm_format::kXrgb8888, 12, false, 4, false},
        {0x36314752 /* RG16 */, 12, false, 0, false},
    };
    for (const Case& c : cases) {
        // Letters with an alpha byte above them, rows padded to the stride.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.strideBytes) * 2, 0x5A);
        const std::vector<std::uint32_t> letters = letterFrame();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const std::uint32_t word =
                    letters[static_cast<std::size_t>(y * 3 + x)] | 0xFF000000u;
                std::memcpy(bytes.data() + y * c.strideBytes + x * 4, &word, 4);
            }
        const CapturedFrame frame{bytes.data(), 3,           2,          c.strideBytes,
                                  c.format,     c.yInverted, c.transform};
        EXPECT_EQ(isShownAsIs(frame), c.asIs)
            << formatName(c.format) << " stride " << c.strideBytes << " inverted " << c.yInverted
            << " transform " << c.transform;
        if (!c.asIs) continue;
        std::vector<std::uint32_t> copied(6);
        ASSERT_TRUE(copyShown(frame, PixelSurface{copied.data(), 3, 2, 3}));
        for (std::size_t i = 0; i < copied.size(); ++i) {
            std::uint32_t word;
            std::memcpy(&word, bytes.data() + 4 * i, 4);
            EXPECT_EQ(word & 0x00FFFFFFu, copied[i]) << i;
        }
    }
    EXPECT_FALSE(isShownAsIs(CapturedFrame{}));
}

}  // namespace
}  // namespace vorel::wayland
