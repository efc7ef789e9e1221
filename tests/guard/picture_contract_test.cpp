// The guard trusts nothing but whole, known lines from its picture process, and the picture
// process nothing but whole, known lines from the guard; it runs only what the guard's launch
// arguments say, and nothing that they could not have said.
#include "contract/picture_contract.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vorel::contract {
namespace {

using Kind = Message::Kind;

Message key(std::uint32_t code, std::uint32_t state) {
    Message m{Kind::Key};
    m.keycode = code;
    m.keyState = state;
    return m;
}
Message withMs(Kind kind, std::int64_t ms, int detail = 0) {
    Message m{kind};
    m.milliseconds = ms;
    m.detail = detail;
    return m;
}
Message closedHow(int how) {
    Message m{Kind::Closed};
    m.detail = how;
    return m;
}
Message numbered(Kind kind, std::int64_t sequence) {
    Message m{kind};
    m.sequence = sequence;
    return m;
}

TEST(Messages, EveryMessageIsWrittenAsExpectedAndReadBackAsItWas) {
    const struct {
        Message message;
        const char* line;
    } cases[] = {
        {key(38, 0x2001), "key 38 8193"},
        {key(0xFFFFFFFFu, 0xFFFFFFFFu), "key 4294967295 4294967295"},
        {withMs(Kind::Open, 0), "open 0 0"},
        {withMs(Kind::Open, kMaxTryDelayMs, 1), "open 60000 1"},
        {{Kind::Close}, "close"},
        {{Kind::Slow}, "slow"},
        {numbered(Kind::Ping, 12345678901), "ping 12345678901"},
        {{Kind::Ready}, "ready"},
        {{Kind::Opened}, "opened"},
        {closedHow(0), "closed 0"},
        {closedHow(3), "closed 3"},
        {{Kind::Checking}, "checking"},
        {{Kind::Asking}, "asking"},
        {withMs(Kind::Refused, 3000), "refused 3000"},
        {withMs(Kind::Refused, 0), "refused 0"},
        {{Kind::Expired}, "expired"},
        {{Kind::Accepted}, "accepted"},
        {numbered(Kind::Pong, 7), "pong 7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.message), std::string(c.line) + "\n");
        const auto back = decode(c.line);
        ASSERT_TRUE(back) << c.line;
        EXPECT_TRUE(*back == c.message) << c.line;
    }
}

TEST(Messages, AnythingButAWholeKnownLineIsRefused) {
    const char* refused[] = {
        "",
        "accepted ",
        " accepted",
        "accepted 1",
        "Accepted",
        "end",
        "unlock",
        "key 38",
        "key 38 1 2",
        "key 38  1",
        "key x 1",
        "key 38 1x",
        "key 4294967296 1",
        "key -1 1",
        "move 1 2",
        "open 100",
        "open 100 2",
        "open 60001 0",
        "open -1 0",
        "closed",
        "closed 4",
        "closed -1",
        "checking 1",
        "prompt 1",
        "ping",
        "pong 99999999999999999999",
        "ready\r",
        "key +38 1",
        "refused",
        "refused -1",
        "refused 1.5",
        "refused 3000 1",
    };
    for (const char* line : refused) EXPECT_FALSE(decode(line)) << '"' << line << '"';
    EXPECT_FALSE(decode(std::string_view("accepted\0", 9)));
}

TEST(LineReader, CutsAStreamIntoLinesWhateverTheChunks) {
    LineReader reader;
    std::vector<std::string> lines;
    for (const char* chunk : {"rea", "dy\nkey 3", "8 1\n", "\nend\nmo"}) {
        reader.feed(chunk);
        while (auto line = reader.next()) lines.push_back(*line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"ready", "key 38 1", "", "end"}));
}

TEST(LineReader, DropsAnOverlongLineWholeAndKeepsWhatFollows) {
    LineReader reader;
    std::vector<std::string> lines;
    // The overlong line arrives in pieces, and its "end" must not be taken as a message.
    reader.feed(std::string(LineReader::kMaxLine + 10, 'x'));
    while (auto line = reader.next()) lines.push_back(*line);
    reader.feed(std::string(1000, 'y') + "end\nready\n");
    while (auto line = reader.next()) lines.push_back(*line);
    reader.feed(std::string(LineReader::kMaxLine + 1, 'z') + "\nend\n");
    while (auto line = reader.next()) lines.push_back(*line);
    EXPECT_EQ(lines, (std::vector<std::string>{"ready", "end"}));
}

// A peer that writes as fast as it can: every line is found, in time linear in the bytes (a
// reader that moved its buffer for each line would not finish this), and the reader never holds
// more than one feed and one line's worth.
TEST(LineReader, ReadsAFloodInLinearTimeAndBoundedMemory) {
    const std::string garbage(LineReader::kMaxLine * 3, 'g');
    const std::string unit = "ready\n" + garbage + "\npong 7\nend " + garbage + "\n";
    std::string flood;
    while (flood.size() < (std::size_t{32} << 20)) flood += unit;
    const std::size_t units = flood.size() / unit.size();

    // One feed of it all.
    LineReader whole;
    whole.feed(flood);
    std::size_t ready = 0, pongs = 0, others = 0;
    while (auto line = whole.next()) {
        if (*line == "ready")
            ++ready;
        else if (*line == "pong 7")
            ++pongs;
        else
            ++others;
    }
    EXPECT_EQ(ready, units);
    EXPECT_EQ(pongs, units);
    EXPECT_EQ(others, 0u);
    EXPECT_EQ(whole.buffered(), 0u);

    // In the chunks a pipe hands out, cut anywhere.
    LineReader chunked;
    constexpr std::size_t kChunk = 4093;
    std::size_t lines = 0, largest = 0;
    for (std::size_t at = 0; at < flood.size(); at += kChunk) {
        chunked.feed(std::string_view(flood).substr(at, kChunk));
        largest = std::max(largest, chunked.buffered());
        while (auto line = chunked.next()) {
            EXPECT_TRUE(*line == "ready" || *line == "pong 7") << *line;
            ++lines;
        }
        ASSERT_LE(chunked.buffered(), LineReader::kMaxLine);
    }
    EXPECT_EQ(lines, 2 * units);
    EXPECT_LE(largest, kChunk + LineReader::kMaxLine);
}

TEST(LineReader, AFloodWithoutLineBreaksHoldsNoMoreThanALine) {
    LineReader reader;
    const std::string chunk(4096, 'x');
    for (int i = 0; i < 4096; ++i) {
        reader.feed(chunk);
        ASSERT_FALSE(reader.next());
        ASSERT_LE(reader.buffered(), LineReader::kMaxLine);
    }
    // The endless line is dropped whole, up to its end; what follows is read.
    reader.feed("xx end\nready\n");
    EXPECT_EQ(reader.next(), std::optional<std::string>("ready"));
    EXPECT_FALSE(reader.next());
}

// The words as the picture program's main() hands them over.
std::optional<Launch> parse(const std::vector<std::string>& words) {
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    return parseLaunch(static_cast<int>(words.size()), argv.data());
}

Launch picture(std::uint32_t window, int width, int height, bool protectedRun) {
    Launch launch;
    launch.window = window;
    launch.width = width;
    launch.height = height;
    launch.protectedRun = protectedRun;
    return launch;
}

struct LaunchCase {
    const char* name;
    Launch launch;
    std::vector<std::string> words;  // exactly what the guard writes
};

std::vector<LaunchCase> launchCases() {
    using Run = Launch::Run;
    const auto change = [](std::optional<std::int32_t> parent) {
        Launch launch;
        launch.run = Run::ChangePassword;
        launch.parentWindow = parent;
        return launch;
    };
    Launch settings;
    settings.run = Run::Settings;
    return {
        {"unprotected picture",
         picture(4194306, 1280, 800, false),
         {"--picture-process", "--window=4194306", "--width=1280", "--height=800",
          "--protected=0"}},
        {"protected picture, the smallest photograph",
         picture(5, 1, 1, true),
         {"--picture-process", "--window=5", "--width=1", "--height=1", "--protected=1"}},
        {"the largest window number and photograph",
         picture(0xFFFFFFFFu, 32767, 32767, true),
         {"--picture-process", "--window=4294967295", "--width=32767", "--height=32767",
          "--protected=1"}},
        {"settings", settings, {"--settings"}},
        {"password change without a parent", change(std::nullopt), {"--change-password"}},
        {"password change over a window",
         change(4194306),
         {"--change-password", "--parent-window=4194306"}},
        {"password change over a negative number, as \"/a -5\" names",
         change(-5),
         {"--change-password", "--parent-window=-5"}},
        {"password change, the smallest 32-bit number",
         change(std::numeric_limits<std::int32_t>::min()),
         {"--change-password", "--parent-window=-2147483648"}},
        {"password change, the largest 32-bit number",
         change(std::numeric_limits<std::int32_t>::max()),
         {"--change-password", "--parent-window=2147483647"}},
    };
}

TEST(Launch, EveryRunIsWrittenAsExpectedAndReadBackAsItWas) {
    for (const LaunchCase& c : launchCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> words = launchArguments(c.launch);
        EXPECT_EQ(words, c.words);
        const auto back = parse(words);
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == c.launch);
    }
}

// The picture program is started by the guard alone; anything else on its command line is a
// mistake, and a wrong size would make it read past the photograph it was handed.
TEST(Launch, AnythingTheGuardWouldNotWriteIsRefused) {
    const std::vector<std::string> size = {"--window=4194306", "--width=1280", "--height=800"};
    const auto pictureWith = [&size](std::vector<std::string> more) {
        std::vector<std::string> words{"--picture-process"};
        words.insert(words.end(), size.begin(), size.end());
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    const struct {
        const char* name;
        std::vector<std::string> words;
    } refused[] = {
        {"nothing", {}},
        {"the saver switch, which the guard has read", {"/s"}},
        {"the settings switch", {"/c"}},
        {"the password change switch", {"/a", "4194306"}},
        {"the preview switch", {"/p", "1234"}},
        {"picture options without the run", size},
        {"protection not said", pictureWith({})},
        {"protection neither 0 nor 1", pictureWith({"--protected=yes"})},
        {"protection empty", pictureWith({"--protected="})},
        {"no window", {"--picture-process", "--width=1280", "--height=800", "--protected=0"}},
        {"window 0",
         {"--picture-process", "--window=0", "--width=1280", "--height=800", "--protected=0"}},
        {"window past 32 bits",
         {"--picture-process", "--window=4294967296", "--width=1280", "--height=800",
          "--protected=0"}},
        {"negative width",
         {"--picture-process", "--window=5", "--width=-1280", "--height=800", "--protected=0"}},
        {"width past 16 bits",
         {"--picture-process", "--window=5", "--width=40000", "--height=800", "--protected=0"}},
        {"height 0",
         {"--picture-process", "--window=5", "--width=1280", "--height=0", "--protected=0"}},
        {"height just past 16 bits",
         {"--picture-process", "--window=5", "--width=1280", "--height=32768", "--protected=0"}},
        {"trailing text",
         {"--picture-process", "--window=5x", "--width=1280", "--height=800", "--protected=0"}},
        {"a sign the guard never writes",
         {"--picture-process", "--window=+5", "--width=1280", "--height=800", "--protected=0"}},
        {"the prompt's opening, which only a message asks for",
         pictureWith({"--protected=1", "--prompt"})},
        {"a wait before the next check, which only a message gives",
         pictureWith({"--protected=1", "--next-try-in=100"})},
        {"unknown option", pictureWith({"--protected=0", "--debug"})},
        {"a second run", pictureWith({"--protected=0", "--settings"})},
        {"settings with more", {"--settings", "/c"}},
        {"settings in another spelling", {"--Settings"}},
        {"a parent given as a bare number", {"--change-password", "4194306"}},
        {"an empty parent", {"--change-password", "--parent-window="}},
        {"a parent with a sign the guard never writes",
         {"--change-password", "--parent-window=+5"}},
        {"a parent past 32 bits", {"--change-password", "--parent-window=2147483648"}},
        {"a parent below 32 bits", {"--change-password", "--parent-window=-2147483649"}},
        {"two parents", {"--change-password", "--parent-window=1", "--parent-window=2"}},
        {"a picture option with the password change", {"--change-password", "--window=5"}},
    };
    for (const auto& c : refused) EXPECT_FALSE(parse(c.words)) << c.name;
    EXPECT_FALSE(parseLaunch(0, nullptr));
}

// Tests shorten the guard's and the prompt's waits through the environment; nothing there can
// make one longer than it is.
TEST(ShortenedWait, OnlyANumberFromOneToTheStandardCounts) {
    constexpr const char* kName = "VOREL_TEST_SHORTENED_WAIT_MS";
    constexpr std::chrono::milliseconds kStandard{60000};
    const struct {
        const char* value;  // nullptr: not set
        std::int64_t expected;
    } cases[] = {
        {nullptr, 60000},
        {"", 60000},
        {"1500", 1500},
        {"1", 1},
        {"60000", 60000},
        {"60001", 60000},
        {"0", 60000},
        {"-5", 60000},
        {"12x", 60000},
        {"1.5", 60000},
        {"99999999999999999999", 60000},
    };
    for (const auto& c : cases) {
        if (c.value)
            ASSERT_EQ(setenv(kName, c.value, 1), 0);
        else
            ASSERT_EQ(unsetenv(kName), 0);
        EXPECT_EQ(shortenedWait(kName, kStandard).count(), c.expected)
            << (c.value ? c.value : "(not set)");
    }
    unsetenv(kName);
}

}  // namespace
}  // namespace vorel::contract
