#include "auth/conversation_relay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

namespace vorel::auth {
namespace {

using namespace std::chrono_literals;

// PAM's side of the relay on a thread of its own, as the prompt runs it; the test plays the
// prompt and waits for the relay's word that something changed.
class RelayTest : public ::testing::Test {
  protected:
    ConversationRelay relay{[this] {
        const std::lock_guard lock(mutex);
        ++changes;
        changed.notify_all();
    }};

    // PAM asks on its thread; the future holds whether it got an answer, and which.
    std::future<std::pair<bool, std::string>> askOnPamsThread(PamMessageKind kind,
                                                              std::string text) {
        return std::async(std::launch::async, [this, kind, text] {
            SecretBuffer answer;
            const bool given = relay.ask(kind, text, answer);
            return std::make_pair(given, std::string(answer.c_str(), answer.size()));
        });
    }
    bool waitForChanges(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return changes >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    int changes = 0;
};

TEST_F(RelayTest, HandsEachQuestionOverAndWaitsForItsOwnAnswer) {
    SecretBuffer typed;
    ASSERT_TRUE(typed.append("pw"));
    auto password = askOnPamsThread(PamMessageKind::SecretPrompt, "Password: ");
    ASSERT_TRUE(waitForChanges(1));
    auto asked = relay.question();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->number, 1u);
    EXPECT_EQ(asked->kind, PamMessageKind::SecretPrompt);
    EXPECT_EQ(asked->text, "Password: ");
    EXPECT_FALSE(relay.answer(2, typed)) << "an answer to another question is not this one's";
    EXPECT_STREQ(typed.c_str(), "pw") << "a refused answer stays with the prompt";
    EXPECT_EQ(password.wait_for(50ms), std::future_status::timeout) << "PAM waits for the user";
    ASSERT_TRUE(relay.answer(1, typed));
    EXPECT_TRUE(typed.empty()) << "the typed answer is wiped once handed over";
    EXPECT_EQ(password.get(), std::make_pair(true, std::string("pw")));

    auto code = askOnPamsThread(PamMessageKind::VisiblePrompt, "One-time code: ");
    ASSERT_TRUE(waitForChanges(2));
    asked = relay.question();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->number, 2u);
    EXPECT_EQ(asked->kind, PamMessageKind::VisiblePrompt);
    ASSERT_TRUE(typed.append("246810"));
    EXPECT_FALSE(relay.answer(1, typed)) << "the first question was answered already";
    ASSERT_TRUE(relay.answer(2, typed));
    EXPECT_FALSE(relay.question().has_value()) << "an answered question is no longer asked";
    EXPECT_EQ(code.get(), std::make_pair(true, std::string("246810")));
}

TEST_F(RelayTest, ClosingFailsTheQuestionWaitingAndEveryLaterOne) {
    auto waiting = askOnPamsThread(PamMessageKind::SecretPrompt, "Password: ");
    ASSERT_TRUE(waitForChanges(1));
    relay.close();
    EXPECT_EQ(waiting.get(), std::make_pair(false, std::string()));
    EXPECT_TRUE(relay.isClosed());
    EXPECT_FALSE(relay.question().has_value());
    SecretBuffer typed;
    ASSERT_TRUE(typed.append("late"));
    EXPECT_FALSE(relay.answer(1, typed));
    EXPECT_EQ(askOnPamsThread(PamMessageKind::VisiblePrompt, "Code: ").get(),
              std::make_pair(false, std::string()))
        << "a question after the close is refused at once";
    relay.tell(PamMessageKind::Info, "after the end");
    EXPECT_TRUE(relay.takeMessages().empty());
}

TEST_F(RelayTest, PassesMessagesOnWholeInOrderAndOnce) {
    relay.tell(PamMessageKind::Info, "one\ntwo\nthree\nfour");
    relay.tell(PamMessageKind::Error, "<b>not bold</b>");
    relay.tell(PamMessageKind::Info, "");
    EXPECT_EQ(changes, 3) << "each message is news for the prompt";
    const auto said = relay.takeMessages();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0].kind, PamMessageKind::Info);
    EXPECT_EQ(said[0].text, "one\ntwo\nthree\nfour");
    EXPECT_EQ(said[1].kind, PamMessageKind::Error);
    EXPECT_EQ(said[1].text, "<b>not bold</b>");
    EXPECT_EQ(said[2].text, "");
    EXPECT_TRUE(relay.takeMessages().empty());
}

}  // namespace
}  // namespace vorel::auth
