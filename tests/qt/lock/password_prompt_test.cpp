#include "qt/lock/password_prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "auth/lock_test_support.h"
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

    // Opens a prompt and runs the event loop until it closes; `script` is called once the loop
    // is running.
    Outcome run(PasswordPrompt& prompt, std::function<void(PasswordPrompt&)> script) {
        std::optional<Outcome> outcome;
        QEventLoop loop;
        QObject::connect(&prompt, &PasswordPrompt::closed, &loop, [&](Outcome closed) {
            outcome = closed;
            loop.quit();
        });
        QTimer::singleShot(0, &prompt, [&prompt, script] { script(prompt); });
        prompt.open();
        if (!outcome) loop.exec();
        EXPECT_FALSE(prompt.isVisible()) << "the prompt is still shown after it closed";
        return outcome.value_or(Outcome::Cancelled);
    }
    static void type(PasswordPrompt& prompt, const char* password) {
        QTest::keyClicks(prompt.field(), QString::fromUtf8(password));
        QTest::keyClick(prompt.field(), Qt::Key_Return);
    }

    PasswordDatabase passdb{std::string(kTester) + ":" + kRightPassword + ":" + auth::kPamService +
                            "\n"};
    FakeSaver saver;
};

TEST_F(PasswordPromptTest, RightPasswordUnlocksWhileTheSaverKeepsTicking) {
    PasswordPrompt prompt(&saver, auth::kPamService, kTester, nextTry);
    bool shownCentred = false;
    const int ticksBefore = saver.ticks;
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        shownCentred = p.isVisible() && p.geometry().center().x() == saver.rect().center().x();
        // The password goes in once the saver has ticked a few times behind the waiting prompt
        // (or after a deadline, when the assertion below then fails): a loaded machine may
        // run the saver's timer late, but a prompt that blocked it would stop it for good.
        auto* poll = new QTimer(&p);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        QObject::connect(poll, &QTimer::timeout, &p, [&, poll, deadline] {
            if (saver.ticks <= ticksBefore + 3 && std::chrono::steady_clock::now() < deadline)
                return;
            poll->stop();
            type(p, kRightPassword);
        });
        poll->start(10);
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    EXPECT_TRUE(shownCentred);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_GT(saver.ticks, ticksBefore + 3) << "the picture must keep aging behind the prompt";
    EXPECT_TRUE(prompt.field()->secret().empty());
    EXPECT_EQ(saver.keys, 0);
}

TEST_F(PasswordPromptTest, WrongPasswordIsRefusedWithPamsWordsAndTheFailDelayHeld) {
    PasswordPrompt prompt(&saver, auth::kPamService, kTester, nextTry);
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
    PasswordPrompt prompt(&saver, auth::kPamService, kTester, nextTry);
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
    PasswordPrompt prompt(&saver, auth::kPamService, kTester, nextTry);
    const Outcome outcome = run(prompt, [](PasswordPrompt& p) {
        QTest::keyClicks(p.field(), kRightPassword);
        QTest::keyClick(p.field(), Qt::Key_Escape);
    });
    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_TRUE(prompt.field()->secret().empty()) << "a cancelled password is wiped too";
    EXPECT_EQ(saver.keys, 0);
}

// A check that hangs in PAM (the fixture's module pauses 20 s after the password) is dropped at
// once by Esc, and by the lock session's close: the drawing thread never waits for PAM, and the
// dropped thread reaches nothing of the prompt when it returns.
class HangingCheckTest : public PasswordPromptTest {
  protected:
    // Opens a prompt on the hanging service, answers, and lets `drop` end it while PAM sleeps.
    void dropWhileHanging(Outcome expected, std::function<void(PasswordPrompt&)> drop) {
        PasswordDatabase slowDb(std::string(kTester) + ":" + kRightPassword +
                                ":vorel-slow-check-test\n");
        auto prompt =
            std::make_unique<PasswordPrompt>(&saver, "vorel-slow-check-test", kTester, nextTry);
        bool hung = false;
        bool saidStillRunning = false;
        QElapsedTimer droppedIn;
        const int ticksBefore = saver.ticks;
        const Outcome outcome = run(*prompt, [&](PasswordPrompt& p) {
            EXPECT_TRUE(QTest::qWaitFor([&p] { return p.isAsking(); }, 5000));
            type(p, kRightPassword);
            // Working on the answer (the module sleeps), and still after a while.
            QTest::qWait(500);
            hung = p.isChecking() && !p.isAsking();
            p.noteSlowCheck();
            saidStillRunning = p.message().contains("still running");
            droppedIn.start();
            drop(p);
        });
        EXPECT_LT(droppedIn.elapsed(), 1000) << "the prompt waited for PAM";
        EXPECT_EQ(outcome, expected);
        EXPECT_TRUE(hung) << "the check did not hang as the fixture should";
        EXPECT_TRUE(saidStillRunning);
        EXPECT_FALSE(prompt->isChecking());
        EXPECT_GT(saver.ticks, ticksBefore + 3) << "the picture stopped";
        // Deleting the prompt while its thread still sleeps in PAM must not wait either.
        QElapsedTimer deleting;
        deleting.start();
        prompt.reset();
        EXPECT_LT(deleting.elapsed(), 1000);
    }
};

// A check that hangs in PAM (the fixture's module sleeps 20 s after the password) is dropped at
// once by Esc, and by the lock session's close: the drawing thread never waits for PAM, and the
// dropped thread reaches nothing of the prompt when it returns.
TEST_F(HangingCheckTest, EscDropsItAtOnce) {
    dropWhileHanging(Outcome::Cancelled,
                     [](PasswordPrompt& p) { QTest::keyClick(p.field(), Qt::Key_Escape); });
}

TEST_F(HangingCheckTest, TheSessionsCloseDropsItAtOnce) {
    dropWhileHanging(Outcome::TimedOut,
                     [](PasswordPrompt& p) { p.requestClose(Outcome::TimedOut); });
}

// Until PAM asks, the prompt asks nothing in its own words: it says it is checking.
TEST_F(PasswordPromptTest, SaysItIsCheckingUntilPamAsks) {
    PasswordPrompt prompt(&saver, "vorel-slow-question-test", kTester, nextTry);
    QString before;
    QString after;
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        before = p.question();
        EXPECT_TRUE(QTest::qWaitFor([&p] { return p.isAsking(); }, 10000));
        after = p.question();
        QTest::keyClick(p.field(), Qt::Key_Escape);
    });
    EXPECT_EQ(outcome, Outcome::Cancelled);
    EXPECT_EQ(before, QStringLiteral("Checking…"));
    EXPECT_EQ(after, QStringLiteral("Password: ")) << "PAM's own question, in its words";
}

// The whole PAM conversation through the prompt, with the fixture module's services.
class PromptConversationTest : public PasswordPromptTest {
  protected:
    static constexpr const char* kCode = VOREL_TEST_OTP;

    // A database with the tester's right password for `service`, in place of the fixture's.
    static std::unique_ptr<PasswordDatabase> passwordFor(const std::string& service) {
        return std::make_unique<PasswordDatabase>(std::string(kTester) + ":" + kRightPassword +
                                                  ":" + service + "\n");
    }
    // Waits until the prompt shows `question` and waits for its answer.
    static bool waitForQuestion(PasswordPrompt& p, const QString& question) {
        return QTest::qWaitFor([&p, question] { return p.isAsking() && p.question() == question; },
                               5000);
    }
    // Every question the prompt shows, in order, with whether it shows what is typed.
    struct Asked {
        QString question;
        bool shown;
        bool operator==(const Asked&) const = default;
    };
    void recordQuestions(PasswordPrompt& prompt) {
        QObject::connect(&prompt, &PasswordPrompt::questionAsked,
                         [this](const QString& question, bool shown) {
                             asked.push_back({question, shown});
                         });
    }
    void recordRefusals(PasswordPrompt& prompt) {
        QObject::connect(&prompt, &PasswordPrompt::refused,
                         [this](std::chrono::milliseconds delay) { refusals.push_back(delay); });
    }

    std::vector<Asked> asked;
    std::vector<std::chrono::milliseconds> refusals;
};

TEST_F(PromptConversationTest, AsksEachQuestionInPamsWordsHiddenOrShownAsPamSays) {
    const auto db = passwordFor("vorel-otp-test");
    PasswordPrompt prompt(&saver, "vorel-otp-test", kTester, nextTry);
    recordQuestions(prompt);
    std::vector<bool> checking;
    QObject::connect(&prompt, &PasswordPrompt::checkingChanged,
                     [&checking](bool on) { checking.push_back(on); });
    QString passwordShown = "-", codeShown;
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        if (!waitForQuestion(p, "Password: ")) return QTest::keyClick(p.field(), Qt::Key_Escape);
        QTest::keyClicks(p.field(), kRightPassword);
        passwordShown = p.field()->shownText();
        QTest::keyClick(p.field(), Qt::Key_Return);
        if (!waitForQuestion(p, "One-time code: "))
            return QTest::keyClick(p.field(), Qt::Key_Escape);
        QTest::keyClicks(p.field(), kCode);
        codeShown = p.field()->shownText();
        QTest::keyClick(p.field(), Qt::Key_Return);
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    EXPECT_EQ(asked, (std::vector<Asked>{{"Password: ", false}, {"One-time code: ", true}}));
    EXPECT_EQ(passwordShown, QString()) << "nothing of the password is drawn";
    EXPECT_EQ(codeShown, QString(kCode)) << "an answer PAM wants to see is shown as typed";
    // Checking only while PAM works: before each question and after each answer.
    EXPECT_EQ(checking, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_TRUE(prompt.field()->secret().empty());
    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(saver.keys, 0);
}

// A wrong answer to either question is one refused try, held back by PAM's fail delay (the
// service asks for 3 s); a wrong password ends the stack before the code is asked.
TEST_F(PromptConversationTest, AWrongAnswerToEitherQuestionIsRefusedWithTheFailDelay) {
    struct Case {
        const char* what;
        const char* password;
        const char* code;
    };
    const Case cases[] = {
        {"wrong code", kRightPassword, "135791"},
        {"wrong password", "wrong-horse", nullptr},
    };
    for (const Case& c : cases) {
        const auto db = passwordFor("vorel-otp-test");
        nextTry = {};
        asked.clear();
        refusals.clear();
        PasswordPrompt prompt(&saver, "vorel-otp-test", kTester, nextTry);
        recordQuestions(prompt);
        recordRefusals(prompt);
        bool heldBack = false;
        QString shown;
        const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
            if (!waitForQuestion(p, "Password: "))
                return QTest::keyClick(p.field(), Qt::Key_Escape);
            type(p, c.password);
            if (c.code) {
                if (!waitForQuestion(p, "One-time code: "))
                    return QTest::keyClick(p.field(), Qt::Key_Escape);
                type(p, c.code);
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return !refusals.empty(); }, 5000)) << c.what;
            heldBack = nextTry > std::chrono::steady_clock::now() + 1s;
            shown = p.message();
        });
        EXPECT_EQ(outcome, Outcome::Refused) << c.what;
        EXPECT_TRUE(heldBack) << c.what;
        ASSERT_EQ(refusals.size(), 1u) << c.what;
        EXPECT_GT(refusals[0], 1s) << c.what << ": PAM's delay, not only the least one";
        EXPECT_TRUE(shown.contains("Authentication failure")) << c.what << shown.toStdString();
        EXPECT_EQ(asked.size(), c.code ? 2u : 1u) << c.what;
        EXPECT_TRUE(prompt.field()->secret().empty()) << c.what;
    }
}

// Going back at the second question fails PAM's conversation and ends the try; as the password
// was answered, it counts as a try, so the next one waits.
TEST_F(PromptConversationTest, EscapeOrTheIdleCloseAtTheSecondQuestionEndTheTryAndHoldTheNext) {
    struct Case {
        const char* what;
        bool pressEscape;
        Outcome outcome;
    };
    const Case cases[] = {
        {"Esc", true, Outcome::Cancelled},
        {"the session's close for idleness", false, Outcome::TimedOut},
    };
    for (const Case& c : cases) {
        const auto db = passwordFor("vorel-otp-test");
        nextTry = {};
        refusals.clear();
        PasswordPrompt prompt(&saver, "vorel-otp-test", kTester, nextTry);
        recordRefusals(prompt);
        bool codeAsked = false;
        const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
            if (!waitForQuestion(p, "Password: "))
                return QTest::keyClick(p.field(), Qt::Key_Escape);
            type(p, kRightPassword);
            codeAsked = waitForQuestion(p, "One-time code: ");
            QTest::keyClicks(p.field(), "1357");
            if (c.pressEscape)
                QTest::keyClick(p.field(), Qt::Key_Escape);
            else
                p.requestClose(Outcome::TimedOut);
        });
        const auto ended = std::chrono::steady_clock::now();
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_TRUE(codeAsked) << c.what;
        ASSERT_EQ(refusals.size(), 1u) << c.what;
        EXPECT_GE(refusals[0], PasswordPrompt::kLeastRetryDelay) << c.what;
        EXPECT_GT(nextTry, ended) << c.what << ": the next try waits";
        EXPECT_FALSE(prompt.isChecking()) << c.what << ": PAM's thread has ended";
        EXPECT_TRUE(prompt.field()->secret().empty()) << c.what;
    }
}

// A module's message is shown whole, each line as a line, and as text: what looks like markup
// is not formatting. The panel grows to hold it and stays centred.
TEST_F(PromptConversationTest, ShowsAMessageOfSeveralLinesWholeAsPlainText) {
    const auto db = passwordFor("vorel-info-test");
    PasswordPrompt prompt(&saver, "vorel-info-test", kTester, nextTry);
    QString shown;
    int labelHeight = 0, lineHeight = 0;
    bool plain = false, centred = false, fits = false;
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        if (!waitForQuestion(p, "Password: ")) return QTest::keyClick(p.field(), Qt::Key_Escape);
        auto* label = p.findChild<QLabel*>("pamMessage");
        if (!label) return QTest::keyClick(p.field(), Qt::Key_Escape);
        shown = p.message();
        plain = label->textFormat() == Qt::PlainText;
        labelHeight = label->height();
        lineHeight = label->fontMetrics().lineSpacing();
        centred = (p.geometry().center() - saver.rect().center()).manhattanLength() <= 2;
        fits = p.rect().contains(label->geometry());
        type(p, kRightPassword);
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    EXPECT_EQ(shown, QString(VOREL_TEST_INFO).replace('|', '\n'));
    EXPECT_EQ(shown.count('\n'), 3) << "four lines";
    EXPECT_TRUE(plain);
    EXPECT_GE(labelHeight, 4 * lineHeight) << "all four lines are in view";
    EXPECT_TRUE(fits) << "the panel holds the whole message";
    EXPECT_TRUE(centred);
}

// A stack that says sixty lines before it asks: the newest lines are shown, the older ones are
// left out behind a mark, and the question and the field stay on the saver's screen.
TEST_F(PromptConversationTest, AChattyStackKeepsTheQuestionAndTheFieldInView) {
    const auto db = passwordFor("vorel-talkative-test");
    PasswordPrompt prompt(&saver, "vorel-talkative-test", kTester, nextTry);
    QString shown;
    QRect panel, question, field;
    const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
        if (!waitForQuestion(p, "Password: ")) return QTest::keyClick(p.field(), Qt::Key_Escape);
        shown = p.message();
        panel = p.geometry();
        question = p.findChild<QLabel*>("pamQuestion")->geometry().translated(panel.topLeft());
        field = p.field()->geometry().translated(panel.topLeft());
        type(p, kRightPassword);
    });
    EXPECT_EQ(outcome, Outcome::Accepted);
    const QStringList lines = shown.split('\n');
    EXPECT_LE(lines.size(), PasswordPrompt::kMostMessageLines);
    EXPECT_EQ(lines.first(), QStringLiteral("…")) << "older lines are marked as left out";
    EXPECT_EQ(lines.last(), QStringLiteral("Message 60 of 60.")) << "the newest line is shown";
    EXPECT_TRUE(saver.rect().contains(panel)) << "the panel fits the screen";
    EXPECT_TRUE(panel.contains(question) && panel.contains(field));
}

// Where the panel goes among monitors, and what it gives up on one too small for it.
TEST_F(PasswordPromptTest, OpensWholeOnThePointersMonitorAndKeepsTheFieldOnASmallOne) {
    struct Case {
        const char* what;
        std::vector<Monitor> monitors;
        QPoint pointer;
        QRect within;
        bool titleShown;
    };
    const Case cases[] = {
        {"the pointer on the right one",
         {{{0, 0, 500, 700}, true}, {{500, 0, 1000, 400}, false}},
         {700, 100},
         {500, 0, 500, 400},
         true},
        {"the pointer on the left one",
         {{{0, 0, 500, 700}, true}, {{500, 0, 1000, 400}, false}},
         {100, 600},
         {0, 0, 500, 700},
         true},
        {"a 320x240 monitor", {{{0, 0, 320, 240}, true}}, {10, 10}, {0, 0, 320, 240}, true},
        // Too low for the whole panel: the title, the user's name and the hint go.
        {"a 320x130 monitor", {{{0, 0, 320, 130}, true}}, {10, 10}, {0, 0, 320, 130}, false},
    };
    for (const Case& c : cases) {
        PasswordPrompt prompt(&saver, auth::kPamService, kTester, nextTry);
        prompt.setPointer(c.pointer);
        prompt.setMonitors(c.monitors);
        QRect panel, field, question;
        bool titleShown = true;
        run(prompt, [&](PasswordPrompt& p) {
            panel = p.geometry();
            field = p.field()->geometry().translated(panel.topLeft());
            question = p.findChild<QLabel*>("pamQuestion")->geometry().translated(panel.topLeft());
            const auto labels = p.findChildren<QLabel*>();
            titleShown = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
                return l->isVisible() && l->text() == QStringLiteral("The screen saver is locked.");
            });
            QTest::keyClick(p.field(), Qt::Key_Escape);
        });
        EXPECT_TRUE(c.within.contains(question) && c.within.contains(field))
            << c.what << ": the question and the field are whole on the monitor";
        if (c.titleShown) {
            EXPECT_TRUE(c.within.contains(panel)) << c.what;
        }
        EXPECT_EQ(titleShown, c.titleShown) << c.what;
    }
}

// Caps Lock and the layout in force are said under the field, and said no more when they no
// longer hold; the panel grows for the line and stays whole.
TEST_F(PasswordPromptTest, SaysWhenCapsLockIsOnAndWhichLayoutIsInForce) {
    PasswordPrompt prompt(&saver, auth::kPamService, kTester, nextTry);
    struct Step {
        bool capsLock;
        QString layout;
        QString note;
    };
    const Step steps[] = {
        {true, {}, QStringLiteral("Caps Lock is on.")},
        {true, QStringLiteral("Russian"), QStringLiteral("Caps Lock is on.  Layout: Russian")},
        {false, QStringLiteral("English (US)"), QStringLiteral("Layout: English (US)")},
        {false, {}, {}},
    };
    run(prompt, [&](PasswordPrompt& p) {
        auto* note = p.findChild<QLabel*>("keyboardNote");
        for (const Step& step : steps) {
            p.setKeyboardState(step.capsLock, step.layout);
            EXPECT_EQ(p.keyboardNote(), step.note);
            EXPECT_EQ(note->isVisible(), !step.note.isEmpty()) << step.note.toStdString();
            if (!step.note.isEmpty()) {
                EXPECT_TRUE(p.rect().contains(note->geometry())) << step.note.toStdString();
            }
        }
        QTest::keyClick(p.field(), Qt::Key_Escape);
    });
}

// The account stage finds the password expired: the prompt says so and asks PAM's change
// questions in the same try; a change unlocks, a refused one keeps the lock with a delay.
TEST_F(PromptConversationTest, AnExpiredPasswordIsChangedInThePromptAndTheChangeUnlocks) {
    struct Case {
        const char* what;
        const char* newPassword;
        const char* again;
        Outcome outcome;
    };
    const Case cases[] = {
        {"changed", "new-pass-1", "new-pass-1", Outcome::Accepted},
        {"new passwords differ", "new-pass-1", "new-pass-2", Outcome::Refused},
    };
    for (const Case& c : cases) {
        test::ExpiredAccount account;
        nextTry = {};
        asked.clear();
        refusals.clear();
        PasswordPrompt prompt(&saver, account.kService, kTester, nextTry);
        recordQuestions(prompt);
        recordRefusals(prompt);
        QString toldExpired, shownAtEnd;
        bool heldAtTheEnd = false;
        const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
            const std::pair<const char*, const char*> steps[] = {
                {"Password: ", kRightPassword},
                {"Old password: ", kRightPassword},
                {"New Password :", c.newPassword},
                {"Verify New Password :", c.again},
            };
            for (const auto& [question, reply] : steps) {
                if (!waitForQuestion(p, question))
                    return QTest::keyClick(p.field(), Qt::Key_Escape);
                if (toldExpired.isEmpty() && std::string_view(question) == "Old password: ")
                    toldExpired = p.message();
                type(p, reply);
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return !p.isChecking(); }, 5000)) << c.what;
            shownAtEnd = p.message();
            heldAtTheEnd = nextTry > std::chrono::steady_clock::now();
        });
        const bool changed = c.outcome == Outcome::Accepted;
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_TRUE(toldExpired.contains("expired")) << c.what << ": " << toldExpired.toStdString();
        EXPECT_EQ(asked.size(), 4u) << c.what;
        for (const Asked& question : asked) EXPECT_FALSE(question.shown) << c.what;
        EXPECT_EQ(account.changed(), changed) << c.what;
        EXPECT_EQ(account.passdb(), account.line(changed ? "new-pass-1" : kRightPassword))
            << c.what;
        EXPECT_EQ(refusals.size(), changed ? 0u : 1u) << c.what;
        if (!changed) {
            EXPECT_TRUE(shownAtEnd.contains("Passwords do not match")) << shownAtEnd.toStdString();
            EXPECT_TRUE(heldAtTheEnd) << "the next try waits";
        }
    }
}

// PAM's first question comes late (the service pauses 400 ms): what is typed and entered
// before a question arrives answers it, in order; Esc typed meanwhile goes back at it.
TEST_F(PromptConversationTest, AnswersTypedBeforeTheQuestionsArriveAreKeptForThem) {
    struct Case {
        const char* what;
        std::vector<const char*> typedAhead;
        bool escape;
        Outcome outcome;
    };
    const Case cases[] = {
        {"password typed ahead", {kRightPassword}, false, Outcome::Accepted},
        {"password and code typed ahead", {kRightPassword, kCode}, false, Outcome::Accepted},
        {"Esc typed ahead", {}, true, Outcome::Cancelled},
    };
    for (const Case& c : cases) {
        const auto db = passwordFor("vorel-typeahead-test");
        asked.clear();
        PasswordPrompt prompt(&saver, "vorel-typeahead-test", kTester, nextTry);
        recordQuestions(prompt);
        bool typedBeforeAsked = false;
        const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
            for (const char* answer : c.typedAhead) type(p, answer);
            if (c.escape) QTest::keyClick(p.field(), Qt::Key_Escape);
            typedBeforeAsked = asked.empty() && !p.isAsking();
            if (c.typedAhead.size() == 1) {
                if (!waitForQuestion(p, "One-time code: "))
                    return QTest::keyClick(p.field(), Qt::Key_Escape);
                type(p, kCode);
            }
        });
        EXPECT_TRUE(typedBeforeAsked) << c.what << ": the test typed too late to tell";
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_TRUE(prompt.field()->secret().empty()) << c.what;
    }
}

// Keys reach the prompt as the picture process delivers them: to the saver window's focus
// widget. No key moves the focus out of the field (the saver window could take it, as its own
// window does), so what follows still reaches the prompt.
TEST_F(PromptConversationTest, NoKeyMovesTheFocusOutOfTheField) {
    // Focusable and active, as the saver window of the picture process is.
    saver.setFocusPolicy(Qt::StrongFocus);
    saver.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&saver));
    auto deliver = [this](int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QWidget* target = saver.focusWidget();
        if (!target || !target->isVisible()) target = &saver;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    };
    struct Case {
        const char* what;
        bool escapeAtTheEnd;
        Outcome outcome;
    };
    const Case cases[] = {
        {"then the right password", false, Outcome::Accepted},
        {"then Esc", true, Outcome::Cancelled},
    };
    for (const Case& c : cases) {
        PasswordPrompt prompt(&saver, auth::kPamService, kTester, nextTry);
        std::vector<std::string> lost;
        const Outcome outcome = run(prompt, [&](PasswordPrompt& p) {
            const std::pair<const char*, std::pair<int, Qt::KeyboardModifiers>> keys[] = {
                {"Shift+Tab", {Qt::Key_Backtab, Qt::ShiftModifier}},
                {"Tab", {Qt::Key_Tab, Qt::NoModifier}},
                {"Shift+Tab as Tab with Shift", {Qt::Key_Tab, Qt::ShiftModifier}},
                {"Ctrl+Tab", {Qt::Key_Tab, Qt::ControlModifier}},
            };
            for (const auto& [name, key] : keys) {
                deliver(key.first, key.second);
                if (saver.focusWidget() != p.field()) lost.emplace_back(name);
            }
            // Something else taking the focus gets it taken back.
            saver.setFocus(Qt::OtherFocusReason);
            if (saver.focusWidget() != p.field()) lost.emplace_back("the saver taking the focus");
            if (c.escapeAtTheEnd) return deliver(Qt::Key_Escape, Qt::NoModifier);
            for (const char* k = kRightPassword; *k; ++k) {
                deliver(Qt::Key_unknown, Qt::NoModifier, QString(QChar(*k)));
            }
            deliver(Qt::Key_Return, Qt::NoModifier);
        });
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_EQ(lost, std::vector<std::string>{}) << c.what;
        EXPECT_EQ(saver.keys, 0) << c.what;
    }
}

TEST(PamPasswordLock, ChecksTheUserWhoRunsTheProgramAndAsksOnlyOnceAtATime) {
    PasswordDatabase passdb(auth::currentUserName() + ":own-secret:" + auth::kPamService + "\n");
    FakeSaver saver;
    PamPasswordLock lock(true);
    EXPECT_TRUE(lock.isPasswordProtected());
    std::vector<bool> answers;
    const auto record = [&](bool accepted) { answers.push_back(accepted); };
    lock.askPassword(record);
    EXPECT_EQ(answers, std::vector<bool>{false}) << "no saver window to ask over";

    answers.clear();
    lock.setSaverWindow(&saver);
    lock.setNotice(QStringLiteral("given up"));
    std::vector<bool> prompts;
    QObject::connect(&lock, &PamPasswordLock::promptChanged,
                     [&](bool open) { prompts.push_back(open); });
    lock.askPassword(record);
    EXPECT_TRUE(answers.empty()) << "answered before anything was typed";
    EXPECT_EQ(prompts, std::vector<bool>{true});
    auto* prompt = saver.findChild<PasswordPrompt*>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->message(), QStringLiteral("given up"));
    // A second request while the prompt is up is no second prompt and no answer of its own.
    bool secondAnswered = false;
    lock.askPassword([&](bool) { secondAnswered = true; });
    EXPECT_EQ(saver.findChildren<PasswordPrompt*>().size(), 1);
    QTest::keyClicks(prompt->field(), "own-secret");
    QTest::keyClick(prompt->field(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10000)) << "no answer";
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(secondAnswered);
    EXPECT_EQ(prompts, (std::vector<bool>{true, false}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.findChild<PasswordPrompt*>() == nullptr; }))
        << "the prompt is still there afterwards";
    EXPECT_FALSE(PamPasswordLock(false).isPasswordProtected());
}

TEST(PamPasswordLock, APromptLeftWithEscIsNoUnlockAndTheNextRequestOpensANewOne) {
    PasswordDatabase passdb(auth::currentUserName() + ":own-secret:" + auth::kPamService + "\n");
    FakeSaver saver;
    PamPasswordLock lock(true);
    lock.setSaverWindow(&saver);
    std::vector<bool> answers;
    const auto record = [&](bool accepted) { answers.push_back(accepted); };
    lock.askPassword(record);
    auto* first = saver.findChild<PasswordPrompt*>();
    ASSERT_NE(first, nullptr);
    QTest::keyClick(first->field(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10000)) << "no answer";
    EXPECT_EQ(answers, std::vector<bool>{false});
    lock.askPassword(record);
    const auto open = saver.findChildren<PasswordPrompt*>();
    EXPECT_TRUE(std::any_of(open.begin(), open.end(), [](const PasswordPrompt* p) {
        return p->isVisible();
    })) << "no prompt opened for the request after the first was left";
}

}  // namespace
}  // namespace vorel::qt
