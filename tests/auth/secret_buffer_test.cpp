#include "auth/secret_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace vorel::auth {
namespace {

TEST(SecretBuffer, AppendsAndStaysZeroTerminated) {
    SecretBuffer secret;
    EXPECT_TRUE(secret.empty());
    EXPECT_STREQ(secret.c_str(), "");
    ASSERT_TRUE(secret.append("abc"));
    ASSERT_TRUE(secret.append("déf"));
    EXPECT_EQ(secret.size(), 7u);
    EXPECT_STREQ(secret.c_str(), "abcdéf");
}

TEST(SecretBuffer, RefusesWhatDoesNotFitOrHoldsAZeroByte) {
    SecretBuffer secret;
    const std::string almost(SecretBuffer::kCapacity - 1, 'x');
    ASSERT_TRUE(secret.append(almost));
    EXPECT_FALSE(secret.append("yz"));
    EXPECT_EQ(secret.size(), almost.size());
    EXPECT_TRUE(secret.append("y"));
    EXPECT_FALSE(secret.append("z"));
    EXPECT_EQ(secret.size(), SecretBuffer::kCapacity);

    SecretBuffer other;
    EXPECT_FALSE(other.append(std::string_view("a\0b", 3)));
    EXPECT_TRUE(other.empty());
}

TEST(SecretBuffer, BackspaceRemovesWholeUtf8Characters) {
    struct Case {
        const char* typed;
        const char* left;
    };
    const Case cases[] = {
        {"ab", "a"},
        {"a\xC3\xA9", "a"},          // é, two bytes
        {"a\xE2\x82\xAC", "a"},      // €, three bytes
        {"a\xF0\x9F\x94\x91", "a"},  // a key emoji, four bytes
        {"x", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SecretBuffer secret;
        ASSERT_TRUE(secret.append(c.typed));
        secret.removeLastCharacter();
        EXPECT_STREQ(secret.c_str(), c.left) << "after typing " << c.typed;
        EXPECT_EQ(secret.size(), std::string(c.left).size());
    }
}

TEST(SecretBuffer, ClearWipesEveryByteInPlace) {
    SecretBuffer secret;
    ASSERT_TRUE(secret.append("hunter2-and-more"));
    const char* where = secret.c_str();
    secret.clear();
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(secret.c_str(), where) << "the buffer never moves, so no copy is left behind";
    for (std::size_t i = 0; i <= SecretBuffer::kCapacity; ++i) {
        ASSERT_EQ(where[i], '\0') << "byte " << i;
    }
}

}  // namespace
}  // namespace vorel::auth
