// The guard trusts nothing but whole, known lines from its picture process, and the picture
// process nothing but whole, known lines from the guard.
#include "guard/child_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorel::guard {
namespace {

using Kind = ChildMessage::Kind;

TEST(ChildProtocol, EveryMessageSurvivesEncodingAndDecoding) {
    const ChildMessage messages[] = {
        {Kind::Key, 38, 0x2001}, {Kind::Move, -5, 2159}, {Kind::Ping, 12345678901, 0},
        {Kind::Ready, 0, 0},     {Kind::Prompt, 1, 0},   {Kind::Prompt, 0, 0},
        {Kind::Checking, 1, 0},  {Kind::End, 0, 0},      {Kind::Pong, 7, 0},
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

}  // namespace
}  // namespace vorel::guard
