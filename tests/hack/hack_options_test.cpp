#include "hack/hack_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vorel::hack {
namespace {

std::vector<std::string_view> words(const std::vector<const char*>& list) {
    return {list.begin(), list.end()};
}

std::string shown(const std::vector<const char*>& list) {
    std::ostringstream out;
    for (const char* word : list) out << " [" << word << "]";
    return out.str();
}

// What a command line that is taken sets; nullopt fields stay unset.
struct Accepted {
    std::vector<const char*> line;
    std::optional<std::uint32_t> windowId;
    bool root;
    std::optional<std::int16_t> mode;
    std::optional<float> maxDevPerc;
    std::optional<float> speed;
    std::optional<std::int16_t> interval;
    const char* display;
};

TEST(HackOptions, TakesEachOptionWithOneDashOrTwoAndItsValueAfterABlankOrAnEqualsSign) {
    const Accepted cases[] = {
        {{}, {}, false, {}, {}, {}, {}, ""},
        {{"-root"}, {}, true, {}, {}, {}, {}, ""},
        // XScreenSaver writes its programs' options with two dashes.
        {{"--root", "--mode", "3"}, {}, true, 3, {}, {}, {}, ""},
        {{"-window-id", "0x2a00007"}, 0x2a00007u, false, {}, {}, {}, {}, ""},
        {{"--window-id=44040199"}, 44040199u, false, {}, {}, {}, {}, ""},
        {{"-window-id", "0X1FFFFFFF"}, 0x1FFFFFFFu, false, {}, {}, {}, {}, ""},
        {{"-speed", "1.5", "-max-deviation", "20"}, {}, false, {}, 20.0f, 1.5f, {}, ""},
        // Percentages are kept as the file keeps them: hundredths, rounded half to even.
        {{"-speed", "0.125", "-max-deviation", "-327.68"}, {}, false, {}, -327.68f, 0.12f, {}, ""},
        {{"-speed", "+327.67", "--max-deviation=.5"}, {}, false, {}, 0.5f, 327.67f, {}, ""},
        // A decimal comma, as a settings dialog in a German locale may write it.
        {{"-speed", "2,5", "-max-deviation", "12,75"}, {}, false, {}, 12.75f, 2.5f, {}, ""},
        // The interval and the mode are 16-bit, as their lines of the file; what the saver makes
        // of a mode outside the list or an interval of 0 or less, so does this program.
        {{"-interval", "0", "-mode", "-32768"}, {}, false, -32768, {}, {}, 0, ""},
        {{"-interval", "32767", "-mode", "9"}, {}, false, 9, {}, {}, 32767, ""},
        {{"-interval", "2.5"}, {}, false, {}, {}, {}, 2, ""},
        // The last of a repeated option counts.
        {{"-mode", "1", "--mode", "4"}, {}, false, 4, {}, {}, {}, ""},
        {{"-display", ":3.0", "-verbose"}, {}, false, {}, {}, {}, {}, ":3.0"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(shown(c.line));
        const ParsedCommand parsed = parseHackCommand(words(c.line));
        ASSERT_EQ(parsed.what, ParsedCommand::What::Run) << parsed.error;
        const HackOptions& o = parsed.options;
        EXPECT_EQ(o.windowId, c.windowId);
        EXPECT_EQ(o.root, c.root);
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.maxDevPerc, c.maxDevPerc);
        EXPECT_EQ(o.speed, c.speed);
        EXPECT_EQ(o.refreshInterval, c.interval);
        EXPECT_EQ(o.display, c.display);
    }
}

TEST(HackOptions, RefusesWhatTheSettingsFileCannotHoldAndWhatItDoesNotKnowInOneLine) {
    const struct {
        std::vector<const char*> line;
        const char* says;
    } cases[] = {
        {{"-mode", "x"}, "-mode 'x' is not a number from -32768 to 32767"},
        {{"-mode", "32768"}, "-mode '32768' is not a number"},
        {{"-mode", "1e2"}, "-mode '1e2' is not a number"},
        {{"-mode", " 3"}, "-mode ' 3' is not a number"},
        {{"-interval", "-40000"}, "-interval '-40000' is not a number"},
        {{"-interval", "0x10"}, "-interval '0x10' is not a number"},
        {{"-speed", "327.68"}, "-speed '327.68' is not a percentage from -327.68 to 327.67"},
        {{"-max-deviation", "-327.69"}, "-max-deviation '-327.69' is not a percentage"},
        {{"-max-deviation", "inf"}, "-max-deviation 'inf' is not a percentage"},
        {{"-speed", "--5"}, "-speed '--5' is not a percentage"},
        {{"-speed", "1,2,3"}, "-speed '1,2,3' is not a percentage"},
        {{"-speed", "1.5,2"}, "-speed '1.5,2' is not a percentage"},
        {{"-interval", "2,5"}, "-interval '2,5' is not a number"},
        {{"-speed="}, "-speed '' is not a percentage"},
        {{"-interval"}, "-interval needs a value"},
        {{"-window-id"}, "-window-id needs a value"},
        {{"-window-id", "0"}, "-window-id '0' is not a window id"},
        {{"-window-id", "-5"}, "-window-id '-5' is not a window id"},
        {{"-window-id", "0x"}, "-window-id '0x' is not a window id"},
        {{"-window-id", "0x2000000g"}, "-window-id '0x2000000g' is not a window id"},
        {{"-window-id", "0x20000000"}, "-window-id '0x20000000' is not a window id"},
        {{"-window-id", "99999999999999999999"}, "is not a window id"},
        {{"-display", ""}, "-display needs a display name"},
        {{"-root=yes"}, "-root takes no value"},
        {{"-verbose=1"}, "-verbose takes no value"},
        {{"-fps"}, "unknown option '-fps'"},
        {{"-"}, "unexpected word '-'"},
        {{"---root"}, "unknown option '---root'"},
        {{"-root", "extra"}, "unexpected word 'extra'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.line));
        const ParsedCommand parsed = parseHackCommand(words(c.line));
        ASSERT_EQ(parsed.what, ParsedCommand::What::Error);
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(HackOptions, AWindowIdIsWrittenAsItIsReadBack) {
    for (std::uint32_t id : {1u, 0x600008u, 0x1FFFFFFFu}) {
        const std::string text = windowIdText(id);
        EXPECT_EQ(text.rfind("0x", 0), 0u) << text;
        EXPECT_EQ(parseWindowId(text), id) << text;
    }
    EXPECT_EQ(windowIdText(0x2a00007u), "0x2a00007");
}

TEST(HackOptions, HelpWinsWhereverItStands) {
    for (const auto& line : {std::vector<const char*>{"--help"}, {"-h"}, {"-mode", "2", "-help"}}) {
        SCOPED_TRACE(shown(line));
        EXPECT_EQ(parseHackCommand(words(line)).what, ParsedCommand::What::Help);
    }
    EXPECT_NE(usageText().find("usage: vorel-screensaver-hack"), std::string::npos);
}

TEST(HackOptions, GivenOptionsReplaceTheSettingsFromTheFileAndNothingElse) {
    const Settings fromFile{5, 3.0f, 40.0f, 250};
    HackOptions none;
    EXPECT_EQ(applyOptions(fromFile, none), fromFile);
    HackOptions some;
    some.speed = 0.5f;
    some.refreshInterval = 0;
    EXPECT_EQ(applyOptions(fromFile, some), (Settings{5, 0.5f, 40.0f, 0}));
    HackOptions all;
    all.mode = 2;
    all.maxDevPerc = 10.0f;
    all.speed = 1.0f;
    all.refreshInterval = 50;
    EXPECT_EQ(applyOptions(fromFile, all), (Settings{2, 1.0f, 10.0f, 50}));
}

TEST(HackOptions, TheWindowGivenFirstThenTheFrameworksThenTheRootOrOneOfItsOwn) {
    using Kind = DrawTarget::Kind;
    const struct {
        std::vector<const char*> line;
        const char* environment;
        Kind kind;
        std::uint32_t window;
    } cases[] = {
        {{}, nullptr, Kind::OwnWindow, 0},
        {{}, "", Kind::OwnWindow, 0},
        {{"-root"}, nullptr, Kind::Root, 0},
        // The framework starts its programs with -root and its window in the environment.
        {{"--root"}, "0x600008", Kind::Given, 0x600008},
        {{}, "6291464", Kind::Given, 6291464},
        {{"-window-id", "0x400001"}, "0x600008", Kind::Given, 0x400001},
        // The preview of the framework's settings dialog: its programs' line, -verbose and the
        // pane's window, in either order; the window named wins over the root and the
        // environment.
        {{"--root", "-verbose", "--window-id", "0x3e00003"}, nullptr, Kind::Given, 0x3e00003},
        {{"--window-id", "0x3e00003", "--root"}, nullptr, Kind::Given, 0x3e00003},
        {{"-root", "-window-id", "0x3e00003"}, "0x600008", Kind::Given, 0x3e00003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.line) +
                     " XSCREENSAVER_WINDOW=" + (c.environment ? c.environment : "(unset)"));
        const ParsedCommand parsed = parseHackCommand(words(c.line));
        ASSERT_EQ(parsed.what, ParsedCommand::What::Run);
        const TargetChoice choice = chooseTarget(parsed.options, c.environment);
        ASSERT_TRUE(choice.target) << choice.error;
        EXPECT_EQ(choice.target->kind, c.kind);
        EXPECT_EQ(choice.target->window, c.window);
    }
    // A spoiled variable is refused, not read as no window.
    for (const char* spoiled : {"junk", "0", "0x", "-1"}) {
        const TargetChoice choice = chooseTarget(HackOptions{}, spoiled);
        EXPECT_FALSE(choice.target) << spoiled;
        EXPECT_NE(choice.error.find("XSCREENSAVER_WINDOW"), std::string::npos) << spoiled;
    }
}

}  // namespace
}  // namespace vorel::hack
