#include "settings/form_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "help/help_text.h"

namespace vorel {
namespace {

TEST(SettingsLayout, ControlsFitTheClientAreaAndConvertToWholePixels) {
    for (const ControlPlace& c : kSettingsControls) {
        EXPECT_LE(c.left + c.width, kSettingsClientArea.width) << c.name;
        EXPECT_LE(c.top + c.height, kSettingsClientArea.height) << c.name;
        for (int twips : {c.left, c.top, c.width, c.height})
            EXPECT_EQ(twips % kTwipsPerPixel, 0) << c.name;
    }
    const ControlPlace* speed = findControl(kSettingsControls, "txtSpeed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(findControl(kSettingsControls, "txtNothing"), nullptr);
}

// The same twips at another display resolution: the window keeps its physical size. At 96 dpi the
// pixels are those of 15 twips a pixel, for every place of both windows.
TEST(SettingsLayout, TwipsFollowTheDisplaysResolution) {
    struct Case {
        int twips, dpi, pixels;
    };
    const Case cases[] = {
        {kSettingsClientArea.width, 96, 213},
        {kSettingsClientArea.width, 120, 266},
        {kSettingsClientArea.width, 144, 319},
        {kSettingsClientArea.width, 192, 426},
        {kSettingsClientArea.height, 144, 303},
        {1440, 168, 168},
        {14, 96, 0},
        {15, 96, 1},
        {0, 144, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
    using Table = std::span<const ControlPlace>;
    for (Table table : {Table(kSettingsControls), Table(kHelpControls)}) {
        for (const ControlPlace& c : table) {
            for (int twips : {c.left, c.top, c.width, c.height})
                EXPECT_EQ(twipsToPixels(twips, 96), twips / 15) << c.name;
        }
    }
}

TEST(SettingsLayout, FontHeightsScaleWithTheResolutionRoundedDown) {
    struct Case {
        int height, dpi, scaled;
    };
    const Case cases[] = {
        {-11, 96, -11},  {-11, 120, -13}, {-11, 144, -16}, {-11, 192, -22},
        {-12, 144, -18}, {13, 144, 19},   {0, 144, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleFontHeight(c.height, c.dpi), c.scaled) << c.height << " at " << c.dpi;
}

// The boxes show the settings they are loaded with; a text of their own would be a second place
// that writes the defaults.
TEST(SettingsLayout, TextBoxesHoldNoTextOfTheirOwn) {
    int boxes = 0;
    for (const ControlPlace& c : kSettingsControls) {
        if (c.kind != ControlKind::TextBox) continue;
        ++boxes;
        EXPECT_STREQ(c.caption, "") << c.name;
    }
    EXPECT_EQ(boxes, 3);
}

TEST(SettingsLayout, TabOrderNamesEveryControlOnce) {
    std::set<std::string> inOrder(kSettingsTabOrder.begin(), kSettingsTabOrder.end());
    EXPECT_EQ(inOrder.size(), kSettingsTabOrder.size());
    for (const ControlPlace& c : kSettingsControls) EXPECT_EQ(inOrder.count(c.name), 1u) << c.name;
    EXPECT_STREQ(kSettingsTabOrder.front(), "cmdOk");
}

TEST(AccessKeyTarget, LabelsSendTheFocusToTheNextFocusableControl) {
    const struct {
        const char* label;
        const char* target;
    } cases[] = {
        {"lblMaxDevPerc", "txtMaxDevPerc"},
        {"lblSpeed", "txtSpeed"},
        {"lblInterval", "txtInterval"},
        {"lblMode", "txtSpeed"},  // lblMode stands after cmbMode
    };
    for (const auto& c : cases) {
        const char* target = accessKeyTarget(c.label);
        ASSERT_NE(target, nullptr) << c.label;
        EXPECT_STREQ(target, c.target) << c.label;
    }
    EXPECT_EQ(accessKeyTarget("txtSpeed"), nullptr);
    EXPECT_EQ(accessKeyTarget("lblNothing"), nullptr);
}

TEST(ControlWithAccessKey, FindsLabelsAndButtonsByTheirMarkedLetterInEitherCase) {
    const struct {
        char32_t letter;
        const char* control;
    } cases[] = {
        {U'm', "lblMode"},      {U'D', "lblMaxDevPerc"}, {U's', "lblSpeed"}, {U'R', "lblInterval"},
        {U'h', "cmdHelpAbout"}, {U'e', "cmdDefault"},    {U'O', "cmdOk"},    {U'c', "cmdCancel"},
    };
    for (const auto& c : cases) {
        const ControlPlace* found = controlWithAccessKey(c.letter);
        ASSERT_NE(found, nullptr) << char(c.letter);
        EXPECT_STREQ(found->name, c.control);
    }
    // Letters no caption marks, and the list item's ampersand, which is no access key.
    for (char32_t letter : {U'x', U'l', U'a', U'&', U'\0', char32_t(0x00E9)})
        EXPECT_EQ(controlWithAccessKey(letter), nullptr) << unsigned(letter);
}

}  // namespace
}  // namespace vorel
