#include "help/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace vorel {
namespace {

// Splits at CR LF and insists that the text ends with one and holds no lone CR or LF.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end with CR LF";
            lines.push_back(text.substr(start));
            break;
        }
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "lone CR or LF in: " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

TEST(AboutText, HasSixLinesWithNameVersionAndTheTwoLinkLabels) {
    const std::string text = aboutText();
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const auto lines = crlfLines(text);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Vorel Screensaver version 1.0.2");
    EXPECT_FALSE(lines[1].empty());
    EXPECT_FALSE(lines[2].empty());
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Homepage:");
    EXPECT_EQ(lines[5], "E-mail:");
}

// Both systems' texts share their shape; what differs is checked per system below.
class HelpText : public ::testing::TestWithParam<HelpSystem> {};
INSTANTIATE_TEST_SUITE_P(BothSystems, HelpText,
                         ::testing::Values(HelpSystem::Windows, HelpSystem::Linux),
                         [](const auto& info) {
                             return info.param == HelpSystem::Windows ? "Windows" : "Linux";
                         });

TEST_P(HelpText, EndsWithCrLfAndHasNoLoneLineBreaks) {
    const std::string text = helpText(GetParam());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.back(), '\n');
    crlfLines(text);
}

// The lines from "*** Installation ***" on, after the free-worded contact section.
std::vector<std::string> linesAfterContact(HelpSystem system) {
    const auto lines = crlfLines(helpText(system));
    std::size_t install = 0;
    while (install < lines.size() && lines[install] != "*** Installation ***") ++install;
    EXPECT_LT(install, lines.size()) << "no installation section";
    return {lines.begin() + static_cast<std::ptrdiff_t>(install), lines.end()};
}

// One letter a line: H a heading, e empty, t a line with a leading tab, x any other text.
std::string shapeOf(const std::vector<std::string>& lines) {
    std::string shape;
    for (const std::string& line : lines) {
        if (line.empty())
            shape += 'e';
        else if (line.front() == '\t')
            shape += 't';
        else if (line.rfind("*** ", 0) == 0 && line.size() > 8 &&
                 line.compare(line.size() - 4, 4, " ***") == 0)
            shape += 'H';
        else
            shape += 'x';
    }
    return shape;
}

TEST_P(HelpText, OpensWithTheTitleAndAContactSectionEndedByAnEmptyLine) {
    const auto lines = crlfLines(helpText(GetParam()));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "*** Vorel screensaver ***");
    EXPECT_EQ(lines[1], "");
    const std::size_t contact = lines.size() - linesAfterContact(GetParam()).size();
    ASSERT_GE(contact, 4u) << "the contact section is missing";
    EXPECT_NE(lines[2], "") << "the contact section starts on the third line";
    EXPECT_EQ(lines[contact - 1], "");
}

TEST_P(HelpText, SectionsStandInTheirOrderWithTheirLineStructure) {
    const auto lines = linesAfterContact(GetParam());
    // The settings section: an empty line, the mode line and its seven tabbed mode lines, then
    // each further setting's line after an empty one.
    EXPECT_EQ(shapeOf(lines), std::string("HxeHxeHxeHxxe") + "Hex" + "ttttttt" + "exexexex");
    std::vector<std::string> headings;
    for (const std::string& line : lines)
        if (line.rfind("*** ", 0) == 0) headings.push_back(line);
    const std::vector<std::string> expected = {
        "*** Installation ***",
        "*** Uninstallation ***",
        "*** Use ***",
        "*** Things you need to know about the settings and the screensaver ***",
        "*** Settings ***",
    };
    EXPECT_EQ(headings, expected);
}

// The sentences users act on stand word for word, the original's "in you screen's" included.
TEST(WindowsHelpText, KeySentencesStandWordForWord) {
    const auto lines = linesAfterContact(HelpSystem::Windows);
    const struct {
        std::size_t line;  // counted from "*** Installation ***"
        const char* text;
    } cases[] = {
        {1, "Put the Vorel_Screensaver.scr file in your windows directory."},
        {7,
         "When installed, choose the Vorel_Screensaver from the list of screensavers in you "
         "screen's properties window."},
        {15,
         "Mode: Choose your desired mode from this list. Here's a short description of each mode:"},
        {26,
         "Speed: Specifies the amount of deviation that's added to the current deviation at each "
         "\"pass\" of the screen."},
        {28, "Refresh interval: The amount of milliseconds there are between two passes."},
        {30, "Press the default button to reset the values to the defaults."},
    };
    for (const auto& c : cases) {
        ASSERT_LT(c.line, lines.size());
        EXPECT_EQ(lines[c.line], c.text) << "line " << c.line << " after the contact section";
    }
}

// Linux users are told what works there: the package, the settings file's folder, an idle tool,
// and the licence the package states; the rest of the text is the same as on Windows.
TEST(LinuxHelpText, SpeaksOfThePackageTheIdleToolAndTheLicence) {
    const auto onLinux = crlfLines(helpText(HelpSystem::Linux));
    const auto windows = crlfLines(helpText(HelpSystem::Windows));
    ASSERT_EQ(onLinux.size(), windows.size());
    const auto after = linesAfterContact(HelpSystem::Linux);
    const std::size_t install = onLinux.size() - after.size();
    EXPECT_NE(onLinux[2].find("MIT licence"), std::string::npos) << onLinux[2];
    EXPECT_NE(onLinux[2].find("/usr/share/doc/vorel-screensaver/copyright"), std::string::npos);
    EXPECT_NE(after[1].find("sudo apt install ./vorel-screensaver_1.0.2_amd64.deb"),
              std::string::npos)
        << after[1];
    EXPECT_NE(after[4].find("sudo apt remove vorel-screensaver"), std::string::npos) << after[4];
    EXPECT_NE(after[4].find("~/.config/vorel-screensaver"), std::string::npos) << after[4];
    EXPECT_NE(after[7].find("xautolock -time 10 -locker vorel-screensaver"), std::string::npos)
        << after[7];
    EXPECT_NE(after[7].find("vorel-screensaver /c"), std::string::npos) << after[7];
    for (const std::string& line : onLinux) {
        EXPECT_EQ(line.find(".scr"), std::string::npos) << line;
        EXPECT_EQ(line.find("windows directory"), std::string::npos) << line;
        EXPECT_EQ(line.find("freeware"), std::string::npos) << line;
    }
    // Everything else stands as on Windows.
    const std::size_t differing[] = {2, install + 1, install + 4, install + 7};
    for (std::size_t i = 0; i < onLinux.size(); ++i) {
        if (std::find(std::begin(differing), std::end(differing), i) != std::end(differing))
            continue;
        EXPECT_EQ(onLinux[i], windows[i]) << "line " << i;
    }
}

TEST_P(HelpText, EachLineOfTheSettingsSectionNamesWhatItDescribes) {
    const auto lines = linesAfterContact(GetParam());
    ASSERT_GE(lines.size(), 25u);
    EXPECT_NE(lines[4].find(GetParam() == HelpSystem::Windows ? "Vorel_Screensaver.scr"
                                                              : "vorel-screensaver"),
              std::string::npos)
        << lines[4];
    EXPECT_NE(lines[4].find("Vorel_Screensaver_Config.cfg"), std::string::npos) << lines[4];
    const std::pair<std::size_t, const char*> prefixes[] = {
        {10, "-The screensaver works best at the default values."},
        {11, "-When you use the darken entire screen mode and lighten entire screen mode,"},
        {16, "\t-Fingerprints: "},
        {17, "\t-Burning: "},
        {18, "\t-Darken screen: "},
        {19, "\t-Lighten screen: "},
        {20, "\t-Darken random: "},
        {21, "\t-Lighten random: "},
        {22, "\t-Darken & lighten random: "},
        {24, "Maximum deviation from original: "},
    };
    for (const auto& [line, prefix] : prefixes)
        EXPECT_EQ(lines[line].rfind(prefix, 0), 0u) << "line " << line << ": " << lines[line];
}

TEST_P(HelpText, OnlyTheSevenModeLinesBeginWithATab) {
    int tabbed = 0;
    for (const auto& line : crlfLines(helpText(GetParam()))) {
        if (line.empty() || line[0] != '\t') continue;
        ++tabbed;
        EXPECT_EQ(line.rfind("\t-", 0), 0u) << line;
        EXPECT_NE(line[1], '\t') << "one tab only: " << line;
    }
    EXPECT_EQ(tabbed, 7);
}

TEST_P(HelpText, PassIsInDoubleQuotes) {
    const std::string text = helpText(GetParam());
    EXPECT_NE(text.find("at each \"pass\" of the screen."), std::string::npos);
    EXPECT_EQ(text.find("'pass'"), std::string::npos);
}

TEST(HelpLinks, TheHomepageBoxShowsTheAddressWithoutItsScheme) {
    const std::string url = homepageUrl();
    const std::string text = homepageText();
    EXPECT_EQ(text.find("://"), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '/');
    EXPECT_NE(url.find(text), std::string::npos) << "the box must show the address it opens";
}

TEST_P(HelpText, ContactSectionNamesTheMailAddressAndHomepage) {
    const auto lines = crlfLines(helpText(GetParam()));
    bool mail = false;
    bool home = false;
    for (const auto& line : lines) {
        if (line == "*** Installation ***") break;
        mail = mail || line.find(mailAddress()) != std::string::npos;
        home = home || line.find(homepageUrl()) != std::string::npos;
    }
    EXPECT_TRUE(mail);
    EXPECT_TRUE(home);
}

TEST(Links, AreAWebAddressAndTheMailtoFormOfTheMailAddress) {
    const std::string home = homepageUrl();
    const std::string mail = mailAddress();
    EXPECT_TRUE(home.rfind("https://", 0) == 0 || home.rfind("http://", 0) == 0) << home;
    EXPECT_EQ(home.find_first_of(" \t\r\n"), std::string::npos) << home;
    const std::size_t at = mail.find('@');
    ASSERT_NE(at, std::string::npos) << mail;
    EXPECT_GT(at, 0u);
    EXPECT_LT(at + 1, mail.size());
    EXPECT_EQ(mail.find('@', at + 1), std::string::npos) << mail;
    EXPECT_EQ(mailtoUrl(), "mailto:" + mail);
}

TEST(HelpLayout, ControlsFitAndLinksSitOnTheirAboutLines) {
    for (const ControlPlace& c : kHelpControls) {
        EXPECT_LE(c.left + c.width, kHelpClientArea.width) << c.name;
        EXPECT_LE(c.top + c.height, kHelpClientArea.height) << c.name;
        for (int twips : {c.left, c.top, c.width, c.height})
            EXPECT_EQ(twips % kTwipsPerPixel, 0) << c.name;
    }
    const ControlPlace* about = findControl(kHelpControls, "txtAbout");
    const ControlPlace* homepage = findControl(kHelpControls, "txtHomepage");
    const ControlPlace* email = findControl(kHelpControls, "txtEmail");
    ASSERT_TRUE(about && homepage && email);
    // Both links lie inside the about box, the mail link one line below the homepage link.
    for (const ControlPlace* link : {homepage, email}) {
        EXPECT_GE(link->top, about->top);
        EXPECT_LE(link->top + link->height, about->top + about->height);
        EXPECT_EQ(link->kind, ControlKind::LinkBox);
    }
    EXPECT_GT(email->top, homepage->top);
    EXPECT_STREQ(kHelpTabOrder.front(), "txtHelp");
    EXPECT_EQ(std::string(kHelpCaption), "Vorel Screensaver Help");
}

}  // namespace
}  // namespace vorel
