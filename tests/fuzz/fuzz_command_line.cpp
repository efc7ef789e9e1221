// The command-line switch and the "/a" number on any text, through properties that the rules imply
// and examples built from values, rather than a second copy of the rules: case and surrounding
// blanks never change the run; the first two characters after the blanks decide it, as a table of
// the three switches says; the number after the first three characters reads back as the value it
// was written from, whatever those three are, and a text that is no 32-bit number gives none.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "startup/command_line.h"

namespace {

using vorel::StartupRun;

// The switches as the help text lists them; every other pair of characters ends the program.
StartupRun runOfSwitch(std::string_view twoCharacters) {
    struct Known {
        const char* text;
        StartupRun run;
    } const known[] = {
        {"/s", StartupRun::Saver},          {"/S", StartupRun::Saver},
        {"/c", StartupRun::Settings},       {"/C", StartupRun::Settings},
        {"/a", StartupRun::ChangePassword}, {"/A", StartupRun::ChangePassword},
    };
    for (const Known& k : known)
        if (twoCharacters == k.text) return k.run;
    return StartupRun::End;
}

std::string withCaseSwapped(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string blanks(FuzzedDataProvider& in, bool tabsToo) {
    std::string out;
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
        out += tabsToo && in.ConsumeBool() ? '\t' : ' ';
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

class RecordingHost final : public vorel::StartupHost {
  public:
    int runSaver() override { return record(StartupRun::Saver); }
    int runSettings() override { return record(StartupRun::Settings); }
    int changeSaverPassword(std::optional<std::int32_t> parent) override {
        this->parent = parent;
        return record(StartupRun::ChangePassword);
    }
    int record(StartupRun r) {
        ++calls;
        run = r;
        return 40 + static_cast<int>(r);
    }
    int calls = 0;
    StartupRun run = StartupRun::End;
    std::optional<std::int32_t> parent;
};

// Any text: the properties that hold whatever it is, and Main runs what chooseRun chose.
void checkAnyLine(FuzzedDataProvider& in, const std::string& line) {
    const StartupRun run = vorel::chooseRun(line);
    VOREL_FUZZ_CHECK(vorel::chooseRun(withCaseSwapped(line)) == run);
    VOREL_FUZZ_CHECK(vorel::chooseRun(blanks(in, false) + line + blanks(in, false)) == run);

    const auto parent = vorel::parentWindowFromCommandLine(line);
    if (line.size() < 3) {
        VOREL_FUZZ_CHECK(!parent.has_value());
    } else {
        const std::string others = in.ConsumeBytesAsString(3);
        if (others.size() == 3)
            VOREL_FUZZ_CHECK(vorel::parentWindowFromCommandLine(others + line.substr(3)) == parent);
    }

    RecordingHost host;
    const int status = vorel::Main(line, host);
    if (run == StartupRun::End) {
        VOREL_FUZZ_CHECK(host.calls == 0 && status == 0);
    } else {
        VOREL_FUZZ_CHECK(host.calls == 1 && host.run == run && status == 40 + int(run));
        if (run == StartupRun::ChangePassword) VOREL_FUZZ_CHECK(host.parent == parent);
    }
}

// Two characters other than a space, after blanks and before anything: those two decide.
void checkSwitch(FuzzedDataProvider& in) {
    const std::string head = in.ConsumeBytesAsString(2);
    if (head.size() < 2 || head[0] == ' ' || head[1] == ' ') return;
    const std::string tail = in.ConsumeRandomLengthString(16);
    const StartupRun expected = runOfSwitch(head);
    VOREL_FUZZ_CHECK(vorel::chooseRun(head) == expected);
    VOREL_FUZZ_CHECK(vorel::chooseRun(blanks(in, false) + head + tail) == expected);
    VOREL_FUZZ_CHECK(vorel::chooseRun(std::string(in.ConsumeIntegralInRange(0, 4), ' ')) ==
                     StartupRun::Saver);
}

// A number written from a value after any three characters, with blanks, an optional sign and
// leading zeros: it reads back as the value; too large, with two signs or spoiled inside, it
// gives none.
void checkParentNumber(FuzzedDataProvider& in) {
    const std::string first = in.ConsumeBytesAsString(3);
    if (first.size() < 3) return;
    const std::int64_t value = in.ConsumeBool() ? std::int64_t(in.ConsumeIntegral<std::int32_t>())
                                                : in.ConsumeIntegral<std::int64_t>();
    const bool fits = value >= INT32_MIN && value <= INT32_MAX;
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    std::string digits =
        std::string(in.ConsumeIntegralInRange(0, 3), '0') + std::to_string(magnitude);
    const std::string sign = value < 0 ? "-" : (in.ConsumeBool() ? "+" : "");
    const std::string before = blanks(in, true);
    const std::string after = blanks(in, true);

    const auto read = vorel::parentWindowFromCommandLine(first + before + sign + digits + after);
    if (fits) {
        VOREL_FUZZ_CHECK(read == std::optional<std::int32_t>(static_cast<std::int32_t>(value)));
    } else {
        VOREL_FUZZ_CHECK(!read.has_value());
    }

    // A second sign in front of the first leaves no number.
    if (!sign.empty()) {
        const std::string signs = (in.ConsumeBool() ? "+" : "-") + sign;
        VOREL_FUZZ_CHECK(
            !vorel::parentWindowFromCommandLine(first + before + signs + digits + after)
                 .has_value());
    }

    // Any character that is no digit, put between two digits, leaves no number.
    const char intruder = in.ConsumeIntegral<char>();
    if (digits.size() >= 2 && !isDigit(intruder)) {
        digits.insert(in.ConsumeIntegralInRange<std::size_t>(1, digits.size() - 1), 1, intruder);
        VOREL_FUZZ_CHECK(!vorel::parentWindowFromCommandLine(first + before + sign + digits + after)
                              .has_value());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole input is the line, as the seeds are written; the same bytes then drive the
    // blanks, the replaced characters and the built examples.
    const std::string line(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider in(data, size);
    checkAnyLine(in, line);
    checkSwitch(in);
    checkParentNumber(in);
    return 0;
}
