// The guard trusts nothing but whole, known lines from its picture process, and the picture
// process nothing but whole, known lines from the guard.
#include "guard/child_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorel::guard {
namespace {

using Kind = ChildMessage::Kind;

TEST(ChildProtocol, EveryMessageSurvivesEncodingAndDecoding) {
    const ChildMessage messages[] = {
        {Kind::Key, 38, 0x2001},  {Kind::Move, -5, 2159}, {Kind::Ping, 12345678901, 0},
        {Kind::Ready, 0, 0},      {Kind::Prompt, 1, 0},   {Kind::Prompt, 0, 0},
        {Kind::Checking, 1, 0},   {Kind::End, 0, 0},      {Kind::Pong, 7, 0},
        {Kind::Refused, 3000, 0}, {Kind::Refused, 0, 0},
    };
    for (const ChildMessage& m : messages) {
        const std::string line = encode(m);
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\n');
        const auto back = decode(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(back->kind, m.kind) << line;
        EXPECT_EQ(back->a, m.a) << line;
        EXPECT_EQ(back->b, m.b) << line;
    }
}

TEST(ChildProtocol, AnythingButAWholeKnownLineIsRefused) {
    const char* refused[] = {
        "",
        "end ",
        " end",
        "end 1",
        "End",
        "unlock",
        "key 38",
        "key 38 1 2",
        "key 38  1",
        "key x 1",
        "key 38 1x",
        "move 1 2.5",
        "prompt 2",
        "prompt -1",
        "checking",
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
    EXPECT_FALSE(decode(std::string_view("end\0", 4)));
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

}  // namespace
}  // namespace vorel::guard
