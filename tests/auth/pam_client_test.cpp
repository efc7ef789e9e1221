#include "auth/pam_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "auth/pam_conversation.h"
#include "lock_test_support.h"

namespace vorel::auth {
namespace {

using test::kRightPassword;
using test::kTester;
using test::PasswordDatabase;

std::string testerLine(const std::string& password) {
    return std::string(kTester) + ":" + password + ":" + kPamService + "\n";
}

// Answers from a script, in order; refuses once the script is used up. Records everything.
class ScriptedDialogue final : public PamDialogue {
  public:
    explicit ScriptedDialogue(std::vector<std::string> answers) : answers_(std::move(answers)) {}
    bool ask(PamMessageKind kind, std::string_view prompt, SecretBuffer& answer) override {
        asked.emplace_back(kind, std::string(prompt));
        if (throwOnAsk) throw std::runtime_error("dialogue failed");
        if (next_ >= answers_.size()) return false;
        return answer.append(answers_[next_++]);
    }
    void tell(PamMessageKind kind, std::string_view text) override {
        told.emplace_back(kind, std::string(text));
    }
    std::vector<std::pair<PamMessageKind, std::string>> asked;
    std::vector<std::pair<PamMessageKind, std::string>> told;
    bool throwOnAsk = false;

  private:
    std::vector<std::string> answers_;
    std::size_t next_ = 0;
};

PamResult authenticate(const std::string& service, const std::string& user,
                       const std::string& password) {
    ScriptedDialogue answer({password});
    PamTransaction transaction(service, user, answer);
    return transaction.authenticate();
}

TEST(PamTransaction, AuthenticatesOnlyTheRightPasswordOfTheRightUser) {
    PasswordDatabase passdb(testerLine(kRightPassword) +
                            "vorel-other:other-secret:vorel-screensaver\n"
                            "vorel-umlaut:p\xC3\xA4sswort-\xE2\x82\xAC:vorel-screensaver\n" +
                            std::string(kTester) + ":" + kRightPassword + ":vorel-account-test\n");
    struct Case {
        const char* what;
        const char* service;
        const char* user;
        const char* password;
        bool accepted;
    };
    const Case cases[] = {
        {"right password", kPamService, kTester, kRightPassword, true},
        {"wrong password", kPamService, kTester, "wrong-horse", false},
        {"right password with a trailing blank", kPamService, kTester, "right-horse-battery ",
         false},
        {"empty password", kPamService, kTester, "", false},
        {"another user's password", kPamService, kTester, "other-secret", false},
        {"unknown user", kPamService, "vorel-nobody", kRightPassword, false},
        {"no user name at all", kPamService, "", kRightPassword, false},
        {"non-ASCII password", kPamService, "vorel-umlaut", "p\xC3\xA4sswort-\xE2\x82\xAC", true},
        // The password is right but the account stage refuses (an expired or locked account).
        {"right password, account refused", "vorel-account-test", kTester, kRightPassword, false},
        // No service file of that name: PAM takes the fixture's "other", which refuses all.
        {"service without a file", "vorel-no-such-service", kTester, kRightPassword, false},
    };
    for (const Case& c : cases) {
        const PamResult result = authenticate(c.service, c.user, c.password);
        EXPECT_EQ(result.success, c.accepted) << c.what;
        EXPECT_FALSE(result.statusText.empty()) << c.what;
        if (c.accepted) {
            EXPECT_EQ(result.failDelay.count(), 0) << c.what;
        }
    }
}

TEST(PamTransaction, HandsTheFailDelayOverInsteadOfSleepingIt) {
    PasswordDatabase passdb(testerLine(kRightPassword));
    const auto start = std::chrono::steady_clock::now();
    const PamResult result = authenticate("vorel-delay-test", kTester, "wrong-horse");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(result.success);
    // The service asks for 4 s; PAM randomises it a little.
    EXPECT_GE(result.failDelay, std::chrono::seconds(2));
    EXPECT_LT(took, result.failDelay / 2) << "PAM slept the delay itself";
}

TEST(PamTransaction, ChangesThePasswordThroughPamsOwnQuestions) {
    PasswordDatabase passdb(testerLine(kRightPassword));
    ScriptedDialogue dialogue({kRightPassword, "new-pass-1", "new-pass-1"});
    {
        PamTransaction transaction(kPamService, kTester, dialogue);
        const PamResult result = transaction.changePassword();
        EXPECT_TRUE(result.success) << result.statusText;
    }
    ASSERT_EQ(dialogue.asked.size(), 3u);
    for (const auto& [kind, prompt] : dialogue.asked) {
        EXPECT_EQ(kind, PamMessageKind::SecretPrompt);
        EXPECT_FALSE(prompt.empty());
    }
    EXPECT_EQ(passdb.contents(), testerLine("new-pass-1"));
    EXPECT_TRUE(authenticate(kPamService, kTester, "new-pass-1").success);
    EXPECT_FALSE(authenticate(kPamService, kTester, kRightPassword).success);
}

TEST(PamTransaction, LeavesThePasswordAloneWhenTheChangeFailsOrIsCancelled) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"wrong old password", {"wrong-horse", "new-pass-1", "new-pass-1"}},
        {"cancelled at the new password", {kRightPassword}},
        {"cancelled at once", {}},
    };
    for (const Case& c : cases) {
        PasswordDatabase passdb(testerLine(kRightPassword));
        ScriptedDialogue dialogue(c.answers);
        PamTransaction transaction(kPamService, kTester, dialogue);
        EXPECT_FALSE(transaction.changePassword().success) << c.what;
        EXPECT_EQ(passdb.contents(), testerLine(kRightPassword)) << c.what;
    }
}

TEST(PamTransaction, PassesPamsMessagesOn) {
    PasswordDatabase passdb(testerLine(kRightPassword));
    ScriptedDialogue dialogue({"wrong-horse"});
    PamTransaction transaction("vorel-chatty-test", kTester, dialogue);
    EXPECT_FALSE(transaction.authenticate().success);
    using Said = std::pair<PamMessageKind, std::string>;
    EXPECT_EQ(dialogue.told,
              (std::vector<Said>{{PamMessageKind::Info, "Remember: Caps Lock is off."}}));
}

// The account stage of vorel-expired-test wants a new password until the change went through;
// the change is offered in the same transaction, as an expired one (the fixture refuses others).
TEST(PamTransaction, AnExpiredPasswordIsChangedInTheSameTransaction) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        bool changed;
    };
    const Case cases[] = {
        {"change", {kRightPassword, kRightPassword, "new-pass-1", "new-pass-1"}, true},
        {"new passwords differ",
         {kRightPassword, kRightPassword, "new-pass-1", "new-pass-2"},
         false},
        {"wrong old password", {kRightPassword, "wrong-horse", "new-pass-1", "new-pass-1"}, false},
        {"cancelled at the old password", {kRightPassword}, false},
    };
    for (const Case& c : cases) {
        test::ExpiredAccount account;
        ScriptedDialogue dialogue(c.answers);
        {
            PamTransaction transaction(account.kService, kTester, dialogue);
            const PamResult first = transaction.authenticate();
            EXPECT_FALSE(first.success) << c.what;
            EXPECT_TRUE(first.passwordExpired) << c.what;
            const PamResult change = transaction.changeExpiredPassword();
            EXPECT_EQ(change.success, c.changed) << c.what << ": " << change.statusText;
            EXPECT_FALSE(change.passwordExpired) << c.what;
        }
        EXPECT_EQ(account.changed(), c.changed) << c.what;
        EXPECT_EQ(account.passdb(), account.line(c.changed ? "new-pass-1" : kRightPassword))
            << c.what;
        if (c.changed) {
            // Changed, the password opens the account at once.
            const PamResult after = authenticate(account.kService, kTester, "new-pass-1");
            EXPECT_TRUE(after.success) << after.statusText;
        }
    }
}

// Only the account stage, after a successful authentication, may ask for a change: the same answer
// from the authentication stage would otherwise lead a stranger straight to a change that unlocks.
TEST(PamTransaction, ChangeFirstFromTheAuthenticationStageIsARefusal) {
    test::ExpiredAccount account;
    ScriptedDialogue dialogue({kRightPassword, "new-pass-1", "new-pass-1"});
    PamTransaction transaction("vorel-authexpired-test", kTester, dialogue);
    const PamResult result = transaction.authenticate();
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.passwordExpired) << result.statusText;
}

// The conversation callback itself, as PAM would call it, including calls PAM should never make.
class Conversation : public ::testing::Test {
  protected:
    static pam_message message(int style, const char* text) {
        pam_message m{};
        m.msg_style = style;
        m.msg = text;
        return m;
    }
    int converse(std::vector<const pam_message*> messages, int count = -1) {
        replies = reinterpret_cast<pam_response*>(&sentinel);
        return pamConversation(count < 0 ? static_cast<int>(messages.size()) : count,
                               messages.data(), &replies, &state);
    }
    void TearDown() override {
        if (replies && replies != reinterpret_cast<pam_response*>(&sentinel)) {
            for (int i = 0; i < replyCount; ++i) free(replies[i].resp);
            free(replies);
        }
    }

    ScriptedDialogue dialogue{{"pw", "bob"}};
    PamConversationState state{&dialogue, 0};
    pam_response* replies = nullptr;
    int replyCount = 0;
    int sentinel = 0;
};

TEST_F(Conversation, AnswersPromptsInPlaceAndPassesMessagesOnInOrder) {
    pam_message hello = message(PAM_TEXT_INFO, "hello");
    pam_message password = message(PAM_PROMPT_ECHO_OFF, "Password: ");
    pam_message careful = message(PAM_ERROR_MSG, "careful");
    pam_message name = message(PAM_PROMPT_ECHO_ON, nullptr);
    replyCount = 4;
    ASSERT_EQ(converse({&hello, &password, &careful, &name}), PAM_SUCCESS);
    ASSERT_NE(replies, nullptr);
    EXPECT_EQ(replies[0].resp, nullptr);
    EXPECT_STREQ(replies[1].resp, "pw");
    EXPECT_EQ(replies[2].resp, nullptr);
    EXPECT_STREQ(replies[3].resp, "bob");
    EXPECT_EQ(replies[1].resp_retcode, 0);
    using Said = std::pair<PamMessageKind, std::string>;
    EXPECT_EQ(dialogue.told, (std::vector<Said>{{PamMessageKind::Info, "hello"},
                                                {PamMessageKind::Error, "careful"}}));
    EXPECT_EQ(dialogue.asked, (std::vector<Said>{{PamMessageKind::SecretPrompt, "Password: "},
                                                 {PamMessageKind::VisiblePrompt, ""}}));
}

TEST_F(Conversation, RefusesCallsItCannotAnswer) {
    pam_message password = message(PAM_PROMPT_ECHO_OFF, "Password: ");
    EXPECT_EQ(pamConversation(1, nullptr, &replies, &state), PAM_CONV_ERR);
    EXPECT_EQ(replies, nullptr);
    EXPECT_EQ(converse({&password}, 0), PAM_CONV_ERR);
    EXPECT_EQ(replies, nullptr);
    const pam_message* one[] = {&password};
    EXPECT_EQ(pamConversation(-1, one, &replies, &state), PAM_CONV_ERR);
    EXPECT_EQ(replies, nullptr);
    std::vector<const pam_message*> tooMany(PAM_MAX_NUM_MSG + 1, &password);
    EXPECT_EQ(converse(tooMany), PAM_CONV_ERR);
    EXPECT_EQ(replies, nullptr);
    EXPECT_EQ(converse({nullptr}), PAM_CONV_ERR);
    EXPECT_EQ(replies, nullptr);
    PamConversationState empty;
    const pam_message* list[] = {&password};
    EXPECT_EQ(pamConversation(1, list, &replies, &empty), PAM_CONV_ERR);
    EXPECT_EQ(pamConversation(1, list, &replies, nullptr), PAM_CONV_ERR);
    EXPECT_TRUE(dialogue.asked.empty()) << "nothing may be asked for a call that is refused";
}

// Some modules send messages with no place for replies; a question needs one.
TEST_F(Conversation, IsSafeWithoutAPlaceForRepliesAndStillPassesMessagesOn) {
    pam_message password = message(PAM_PROMPT_ECHO_OFF, "Password: ");
    pam_message mismatch = message(PAM_ERROR_MSG, "Passwords do not match");
    pam_message note = message(PAM_TEXT_INFO, "note");
    const pam_message* question[] = {&note, &password};
    EXPECT_EQ(pamConversation(2, question, nullptr, &state), PAM_CONV_ERR);
    EXPECT_TRUE(dialogue.asked.empty());
    EXPECT_TRUE(dialogue.told.empty()) << "nothing of a call that is refused is shown";
    const pam_message* said[] = {&mismatch, &note};
    EXPECT_EQ(pamConversation(2, said, nullptr, &state), PAM_SUCCESS);
    using Said = std::pair<PamMessageKind, std::string>;
    EXPECT_EQ(dialogue.told, (std::vector<Said>{{PamMessageKind::Error, "Passwords do not match"},
                                                {PamMessageKind::Info, "note"}}));
}

TEST_F(Conversation, FailsWholeAndFreesWhatItMadeOnAnyBadMessage) {
    pam_message first = message(PAM_PROMPT_ECHO_OFF, "one");
    pam_message second = message(PAM_PROMPT_ECHO_OFF, "two");
    pam_message third = message(PAM_PROMPT_ECHO_OFF, "three");
    pam_message binary = message(7 /* PAM_BINARY_PROMPT */, "\x01\x02");
    // The script has two answers: the third prompt is refused after two replies were made
    // (the sanitizer build shows they are freed).
    EXPECT_EQ(converse({&first, &second, &third}), PAM_CONV_ERR);
    EXPECT_EQ(replies, nullptr);
    EXPECT_EQ(dialogue.asked.size(), 3u);
    EXPECT_EQ(converse({&binary}), PAM_CONV_ERR);
    EXPECT_EQ(replies, nullptr);
    dialogue.throwOnAsk = true;
    EXPECT_EQ(converse({&first}), PAM_CONV_ERR);
    EXPECT_EQ(replies, nullptr);
}

TEST(PamFailDelay, RecordsTheDelayOfFailuresOnly) {
    PamConversationState state;
    pamFailDelay(PAM_SUCCESS, 2000000, &state);
    EXPECT_EQ(state.failDelayMicroseconds, 0u);
    pamFailDelay(PAM_AUTH_ERR, 2000000, &state);
    EXPECT_EQ(state.failDelayMicroseconds, 2000000u);
    pamFailDelay(PAM_AUTH_ERR, 5, nullptr);  // must not crash
}

}  // namespace
}  // namespace vorel::auth
