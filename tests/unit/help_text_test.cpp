#include "help/help_text.h"

#include <gtest/gtest.h>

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

TEST(HelpText, EndsWithCrLfAndHasNoLoneLineBreaks) {
    const std::string text = helpText();
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.back(), '\n');
    crlfLines(text);
}

TEST(HelpText, ListedLinesFollowTheContactSectionExactly) {
    const auto lines = crlfLines(helpText());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "*** Vorel screensaver ***");
    EXPECT_EQ(lines[1], "");
    // The contact section runs from line 3 up to the empty line before "*** Installation ***".
    std::size_t install = 0;
    while (install < lines.size() && lines[install] != "*** Installation ***") ++install;
    ASSERT_LT(install, lines.size());
    ASSERT_GE(install, 4u) << "the contact section is missing";
    EXPECT_EQ(lines[install - 1], "");

    const std::vector<std::string> rest = {
        "*** Installation ***",
        "Put the Vorel_Screensaver.scr file in your windows directory.",
        "",
        "*** Uninstallation ***",
        "Remove the Vorel_Screensaver.scr file from your windows directory. The screensaver also "
        "creates a file called Vorel_Screensaver_Config.cfg to store the settings. You may remove "
        "this file as well.",
        "",
        "*** Use ***",
        "When installed, choose the Vorel_Screensaver from the list of screensavers in you "
        "screen's properties window.",
        "",
        "*** Things you need to know about the settings and the screensaver ***",
        "-The screensaver works best at the default values. It'll sometimes take some time before "
        "you see any result.",
        "-When you use the darken entire screen mode and lighten entire screen mode, there are "
        "made "
        "a lot of calculations, and it will take some time for the screensaver to finish when you "
        "move your mouse.",
        "",
        "*** Settings ***",
        "",
        "Mode: Choose your desired mode from this list. Here's a short description of each mode:",
        "\t-Fingerprints: Darkens the screen in certain places, so that it seems there are "
        "fingerprints on your screen.",
        "\t-Burning: Darkens the screen along the edges.",
        "\t-Darken screen: Darkens the entire screen.",
        "\t-Lighten screen: Lightens the entire screen.",
        "\t-Darken random: Darkens the screen at random places",
        "\t-Lighten random: Lightens the screen at random places",
        "\t-Darken & lighten random: Either darkens and lightens the screen at random places",
        "",
        "Maximum deviation from original: Indicates the percentage which the color may deviate "
        "from "
        "the original. For example: if you use 100%, the screen might get black or white at "
        "certain "
        "places. If you use e.g. 30%, the screen is at the most grayed somewhat.",
        "",
        "Speed: Specifies the amount of deviation that's added to the current deviation at each "
        "\"pass\" of the screen.",
        "",
        "Refresh interval: The amount of milliseconds there are between two passes.",
        "",
        "Press the default button to reset the values to the defaults.",
    };
    ASSERT_EQ(lines.size() - install, rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(lines[install + i], rest[i]) << "line " << install + i + 1;
}

TEST(HelpText, OnlyTheSevenModeLinesBeginWithATab) {
    int tabbed = 0;
    for (const auto& line : crlfLines(helpText())) {
        if (line.empty() || line[0] != '\t') continue;
        ++tabbed;
        EXPECT_EQ(line.rfind("\t-", 0), 0u) << line;
        EXPECT_NE(line[1], '\t') << "one tab only: " << line;
    }
    EXPECT_EQ(tabbed, 7);
}

TEST(HelpText, PassIsInDoubleQuotes) {
    const std::string text = helpText();
    EXPECT_NE(text.find("at each \"pass\" of the screen."), std::string::npos);
    EXPECT_EQ(text.find("'pass'"), std::string::npos);
}

TEST(HelpText, TheHomepageBoxShowsTheAddressWithoutItsScheme) {
    const std::string url = homepageUrl();
    const std::string text = homepageText();
    EXPECT_EQ(text.find("://"), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '/');
    EXPECT_NE(url.find(text), std::string::npos) << "the box must show the address it opens";
}

TEST(HelpText, ContactSectionNamesTheMailAddressAndHomepage) {
    const auto lines = crlfLines(helpText());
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
