// ReadRegistryString against real values in the registry (under Wine, the test prefix's HKCU).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "win32/password.h"

namespace vorel::win32 {
namespace {

constexpr char kTestKey[] = "Software\\Vorel Screensaver Tests";
const std::string kBlankBuffer(2048, ' ');

std::string dword(std::uint32_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
            static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
}

// A text value's data with its terminating zero, as RegSetValueEx is meant to be given it.
std::string text(const std::string& characters) { return characters + '\0'; }

struct StoredValue {
    const char* name;
    DWORD type;
    std::string data;  // exactly the bytes stored
    std::string expected;
};

class ReadRegistryStringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);  // left over from a run that was killed
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kTestKey, &key_), ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(key_);
        EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey), ERROR_SUCCESS);
    }

    void store(const StoredValue& value) {
        ASSERT_EQ(RegSetValueExA(key_, value.name, 0, value.type,
                                 reinterpret_cast<const BYTE*>(value.data.data()),
                                 static_cast<DWORD>(value.data.size())),
                  ERROR_SUCCESS)
            << value.name;
    }

    HKEY key_ = nullptr;
};

TEST_F(ReadRegistryStringTest, ReturnsEachKindOfValueAsDescribed) {
    const StoredValue values[] = {
        {"text", REG_SZ, text("1"), "1"},
        {"empty text", REG_SZ, text(""), ""},
        // Bytes from 128 up are characters like any other, not signs or ends.
        {"text from byte 128 up", REG_SZ, text("\xE9t\xE9 \x80\xFF"), "\xE9t\xE9 \x80\xFF"},
        // Length 0: no character can be taken, and the untouched blanks are the answer.
        {"zero-length text", REG_SZ, "", kBlankBuffer},
        {"zero-length binary", REG_BINARY, "", kBlankBuffer},
        // A number is formatted with at least three digits and then cut to length - 1 = 3.
        {"number 1", REG_DWORD, dword(1), "001"},
        {"number 999", REG_DWORD, dword(999), "999"},
        // 1000 is 0x3E8: its lowest byte is above 127 too.
        {"number 1000", REG_DWORD, dword(1000), "100"},
        {"number 1234", REG_DWORD, dword(1234), "123"},
        {"largest positive number", REG_DWORD, dword(0x7FFFFFFF), "214"},
        // The highest byte times 2^24 does not fit in 32 signed bits: the read fails.
        {"number with the top bit set", REG_DWORD, dword(0x80000000), kNotFound},
        // No bytes: the four blanks are read as the number 0x20202020; the length-0 cut then
        // fails and the formatted number is what stays in the buffer.
        {"zero-length number", REG_DWORD, "", "538976288"},
        // 2047 characters and the zero fill the buffer exactly; one more does not fit.
        {"text filling the buffer", REG_SZ, text(std::string(2047, 'x')), std::string(2047, 'x')},
        {"text longer than the buffer", REG_SZ, text(std::string(2048, 'x')), kNotFound},
    };
    for (const StoredValue& value : values) store(value);
    for (const StoredValue& value : values) {
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kTestKey, value.name), value.expected)
            << value.name;
    }
}

TEST_F(ReadRegistryStringTest, MissingValueOrKeyIsNotFound) {
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kTestKey, "no such value"), kNotFound);
    const std::string missingKey = std::string(kTestKey) + "\\no such key";
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, missingKey.c_str(), "text"), kNotFound);
}

}  // namespace
}  // namespace vorel::win32
