#include "qt/lock/password_prompt.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "lock_test_support.h"
#include "qt/lock/lock.h"
#include "qt/lock/secret_field.h"

namespace vorel::qt {
namespace {

using namespace std::chrono_literals;
using test::kRightPassword;
using test::kTester;
using test::PasswordDatabase;
using Outcome = PasswordPrompt::Outcome;

// Plays the saver: a window that ticks (as the aging does) and counts keys that reach it.
class FakeSaver final : public QWidget {
  public:
    FakeSaver() {
        resize(1000, 700);
        connect(&tick_, &QTimer::timeout, this, [this] { ++ticks; });
        tick_.start(10);
        show();
    }
    int ticks = 0;
    int keys = 0;

  protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }

  private:
    QTimer tick_;
};

class PasswordPromptTest : public ::testing::Test {
  protected:
    // When the next try may be checked, shared by the prompts of one test as by a saver's.
    std::chrono::steady_clock::time_point nextTry{};

    // Runs a prompt; `script` is called once its loop is running.
    Outcome run(PasswordPrompt& prompt, std::function<void(PasswordPrompt&)> script) {
        QTimer::singleShot(0, &prompt, [&prompt, script] { script(prompt); });
        return prompt.exec();
    }
    static void type(PasswordPrompt& prompt, const char* password) {
        QTest::keyClicks(prompt.field(), QString::fromUtf8(password));
        QTest::keyClick(prompt.field(), Qt::Key_Return);
    }

    PasswordDatabase passdb{std::string(kTester) + ":" + kRightPassword + ":" + kPamService + "\n"};
    FakeSaver saver;
};

TEST_F(PasswordPromptTest, RightPasswordUnlocksWhileTheSaverKeepsTicking) {
    PasswordPrompt prompt(&saver, kPamService, kTester, nextTry);
    bool shownCentred = false;
    const int ticksBefore = saver.ticks;
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        shownCentred = p.isVisible() && p.geometry().center().x() == saver.rect().center().x();
        // Long enough for the saver's timer to run while the prompt waits.
        QTimer::singleShot(100, &p, [&p] { type(p, kRightPassword); });
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    EXPECT_TRUE(shownCentred);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_GT(saver.ticks, ticksBefore + 3) << "the picture must keep aging behind the prompt";
    EXPECT_TRUE(prompt.field()->secret().empty());
    EXPECT_EQ(saver.keys, 0);
}

TEST_F(PasswordPromptTest, WrongPasswordIsRefusedWithPamsWordsAndTheFailDelayHeld) {
    PasswordPrompt prompt(&saver, kPamService, kTester, nextTry);
    QString shown;
    int ticksDuringRefusal = 0;
    bool heldBack = false;
    std::chrono::steady_clock::time_point allowedAt{};
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        type(p, "wrong-horse");
        // Read the message while the refusal is on the screen.
        EXPECT_TRUE(QTest::qWaitFor([&p] { return !p.isChecking(); }, 5000));
        // The fixture's service asks for 3 s, which PAM randomises a little.
        allowedAt = nextTry;
        heldBack = allowedAt > std::chrono::steady_clock::now() + 1s;
        const int before = saver.ticks;
        QTest::qWait(100);
        ticksDuringRefusal = saver.ticks - before;
        shown = p.message();
    });
    EXPECT_EQ(outcome, Outcome::Refused);
    EXPECT_TRUE(heldBack);
    EXPECT_GE(std::chrono::steady_clock::now(), allowedAt)
        << "the refusal stays up, taking no tries, until the delay is over";
    EXPECT_TRUE(shown.contains("Authentication failure")) << shown.toStdString();
    EXPECT_GT(ticksDuringRefusal, 3) << "the fail delay must not freeze the picture";
    EXPECT_TRUE(prompt.field()->secret().empty());
}

// An account that the account stage refuses stays locked even with the right password, says
// why, and the next try waits a second although this service asks for no delay at all.
TEST_F(PasswordPromptTest, RefusedAccountStaysLockedAndTriesStayASecondApart) {
    PasswordDatabase accountDb(std::string(kTester) + ":" + kRightPassword +
                               ":vorel-account-test\n");
    PasswordPrompt prompt(&saver, "vorel-account-test", kTester, nextTry);
    std::vector<bool> checking;
    QObject::connect(&prompt, &PasswordPrompt::checkingChanged,
                     [&checking](bool on) { checking.push_back(on); });
    QString shown;
    std::chrono::steady_clock::duration heldFor{};
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        type(p, kRightPassword);
        EXPECT_TRUE(QTest::qWaitFor([&p] { return !p.isChecking(); }, 5000));
        heldFor = nextTry - std::chrono::steady_clock::now();
        shown = p.message();
    });
    EXPECT_EQ(outcome, Outcome::Refused);
    // PAM works from the opening to its question, waits for the answer (not checking), then
    // works again until it refuses; a password typed before the question does not change that.
    EXPECT_EQ(checking, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_GT(heldFor, 900ms) << "a refusal without a PAM delay still holds the next try back";
}

TEST_F(PasswordPromptTest, ShowsPamsOwnMessageWhenItSendsOne) {
    PasswordPrompt prompt(&saver, "vorel-chatty-test", kTester, nextTry);
    QString shown;
    run(prompt, [&](PasswordPrompt& p) {
        type(p, "wrong-horse");
        EXPECT_TRUE(QTest::qWaitFor([&p] { return !p.isChecking(); }, 5000));
        shown = p.message();
    });
    EXPECT_TRUE(shown.contains("Caps Lock is off")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("wrong-horse"));
}

TEST_F(PasswordPromptTest, NoTryIsCheckedBeforeTheFailDelayHasPassed) {
    nextTry = std::chrono::steady_clock::now() + 400ms;
    PasswordPrompt prompt(&saver, kPamService, kTester, nextTry);
    bool refusedAtFirst = false;
    bool checkedEarly = false;
    bool acceptsLater = false;
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        refusedAtFirst = !p.field()->isAcceptingInput() && !p.message().isEmpty();
        type(p, kRightPassword);
        checkedEarly = p.isChecking();
        acceptsLater = QTest::qWaitFor([&p] { return p.field()->isAcceptingInput(); }, 3000);
        type(p, kRightPassword);
    });
    EXPECT_TRUE(refusedAtFirst);
    EXPECT_FALSE(checkedEarly);
    EXPECT_TRUE(acceptsLater);
    EXPECT_EQ(outcome, Outcome::Accepted) << "once the delay is over the right password unlocks";
}

TEST_F(PasswordPromptTest, EscapeCancelsWithoutAsking) {
    PasswordPrompt prompt(&saver, kPamService, kTester, nextTry);
    const Outcome outcome = run(prompt, [](PasswordPrompt& p) {
        QTest::keyClicks(p.field(), kRightPassword);
        QTest::keyClick(p.field(), Qt::Key_Escape);
    });
    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_TRUE(prompt.field()->secret().empty()) << "a cancelled password is wiped too";
    EXPECT_EQ(saver.keys, 0);
}

TEST_F(PasswordPromptTest, ClosesAfterTheIdleTimeoutAndEachKeyPostponesIt) {
    PasswordPrompt prompt(&saver, kPamService, kTester, nextTry, 300ms);
    bool openWhileTyping = false;
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        QPointer<PasswordPrompt> alive(&p);
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(100);
            if (!alive) return;
            QTest::keyClick(p.field(), Qt::Key_A);
        }
        openWhileTyping = alive && p.isVisible();
    });
    EXPECT_EQ(outcome, Outcome::TimedOut);
    EXPECT_TRUE(openWhileTyping) << "600 ms of typing must keep a 300 ms idle timeout away";
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_TRUE(prompt.field()->secret().empty());
}

TEST(PasswordPromptDefaults, WaitsThirtySecondsForAKey) {
    EXPECT_EQ(PasswordPrompt::kDefaultIdleTimeout, std::chrono::seconds(30));
}

TEST(PamPasswordLock, ChecksTheUserWhoRunsTheProgramAndAsksOnlyOnceAtATime) {
    PasswordDatabase passdb(currentUserName() + ":own-secret:" + kPamService + "\n");
    FakeSaver saver;
    PamPasswordLock lock(true);
    EXPECT_TRUE(lock.isPasswordProtected());
    EXPECT_FALSE(lock.verifyPassword()) << "no saver window to ask over";
    lock.setSaverWindow(&saver);
    lock.setNotice(QStringLiteral("given up"));
    std::vector<bool> prompts;
    QObject::connect(&lock, &PamPasswordLock::promptChanged,
                     [&](bool open) { prompts.push_back(open); });
    bool nestedAnswer = true;
    QString notice;
    QTimer::singleShot(50, &saver, [&] {
        auto* prompt = saver.findChild<PasswordPrompt*>();
        ASSERT_NE(prompt, nullptr);
        notice = prompt->message();
        // A second ending request while the prompt is up is not an unlock.
        nestedAnswer = lock.verifyPassword();
        QTest::keyClicks(prompt->field(), "own-secret");
        QTest::keyClick(prompt->field(), Qt::Key_Return);
    });
    EXPECT_TRUE(lock.verifyPassword());
    EXPECT_FALSE(nestedAnswer);
    EXPECT_EQ(prompts, (std::vector<bool>{true, false}));
    EXPECT_EQ(notice, QStringLiteral("given up"));
    EXPECT_EQ(saver.findChild<PasswordPrompt*>(), nullptr) << "the prompt is gone afterwards";
    EXPECT_FALSE(PamPasswordLock(false).isPasswordProtected());
}

}  // namespace
}  // namespace vorel::qt
