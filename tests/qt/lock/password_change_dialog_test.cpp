#include "qt/lock/password_change_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "auth/lock_test_support.h"
#include "qt/lock/lock.h"
#include "qt/lock/secret_field.h"

namespace vorel::qt {
namespace {

using test::kRightPassword;
using test::kTester;
using test::PasswordDatabase;

std::string line(const std::string& user, const std::string& password) {
    return user + ":" + password + ":" + auth::kPamService + "\n";
}

// Plays the user: answers each question the dialog shows from a script; when the script runs
// out it presses Cancel; once PAM is done it presses Close.
class ScriptedUser : public QObject {
  public:
    explicit ScriptedUser(std::vector<std::string> answers) : answers_(std::move(answers)) {
        connect(&poll_, &QTimer::timeout, this, [this] { step(); });
        poll_.start(20);
    }
    std::vector<QString> questions;
    QString transcriptAtClose;

  private:
    void step() {
        auto* dialog = findDialog();
        if (!dialog || !dialog->isVisible()) return;
        if (dialog->isAsking()) {
            questions.push_back(dialog->currentQuestion());
            if (next_ >= answers_.size()) {
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
                return;
            }
            QTest::keyClicks(dialog->secretField(), QString::fromStdString(answers_[next_++]));
            QTest::keyClick(dialog->secretField(), Qt::Key_Return);
        } else if (dialog->okButton()->isEnabled() && dialog->cancelButton()->isHidden()) {
            transcriptAtClose = dialog->transcript();
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        }
    }
    static PasswordChangeDialog* findDialog() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<PasswordChangeDialog*>(w)) return dialog;
        }
        return nullptr;
    }
    QTimer poll_;
    std::vector<std::string> answers_;
    std::size_t next_ = 0;
};

TEST(PasswordChangeDialog, AsksPamsQuestionsOneAfterAnotherAndChangesThePassword) {
    PasswordDatabase passdb(line(kTester, kRightPassword));
    PasswordChangeDialog dialog(auth::kPamService, kTester);
    dialog.show();
    ScriptedUser user({kRightPassword, "new-pass-1", "new-pass-1"});
    const auth::PamResult result = dialog.run();
    EXPECT_TRUE(result.success) << result.statusText;
    EXPECT_FALSE(dialog.wasCancelled());
    ASSERT_EQ(user.questions.size(), 3u);
    EXPECT_NE(user.questions[0], user.questions[1]) << "each of PAM's own prompts is shown";
    for (const QString& q : user.questions) EXPECT_FALSE(q.isEmpty());
    EXPECT_EQ(passdb.contents(), line(kTester, "new-pass-1"));
    EXPECT_TRUE(dialog.secretField()->secret().empty());
}

TEST(PasswordChangeDialog, CancelEndsTheConversationAndChangesNothing) {
    PasswordDatabase passdb(line(kTester, kRightPassword));
    PasswordChangeDialog dialog(auth::kPamService, kTester);
    dialog.show();
    ScriptedUser user({kRightPassword});  // then Cancel at the new password
    const auth::PamResult result = dialog.run();
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(dialog.wasCancelled());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(user.questions.size(), 2u);
    EXPECT_EQ(passdb.contents(), line(kTester, kRightPassword));
}

TEST(PasswordChangeDialog, ClosingTheWindowCancels) {
    PasswordDatabase passdb(line(kTester, kRightPassword));
    PasswordChangeDialog dialog(auth::kPamService, kTester);
    dialog.show();
    QTimer::singleShot(50, &dialog, [&dialog] { dialog.close(); });
    EXPECT_FALSE(dialog.run().success);
    EXPECT_TRUE(dialog.wasCancelled());
    EXPECT_EQ(passdb.contents(), line(kTester, kRightPassword));
}

TEST(PasswordChangeDialog, ShowsWhyAChangeFailed) {
    PasswordDatabase passdb(line(kTester, kRightPassword));
    PasswordChangeDialog dialog(auth::kPamService, kTester);
    dialog.show();
    ScriptedUser user({"wrong-horse", "new-pass-1", "new-pass-1"});
    const auth::PamResult result = dialog.run();
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(dialog.wasCancelled());
    dialog.showOutcomeAndWait(result);
    EXPECT_TRUE(user.transcriptAtClose.contains("not changed"))
        << user.transcriptAtClose.toStdString();
    EXPECT_FALSE(user.transcriptAtClose.contains("wrong-horse"));
    EXPECT_EQ(passdb.contents(), line(kTester, kRightPassword));
}

TEST(ChangeSaverPassword, ChangesThePasswordOfTheUserWhoRunsIt) {
    // Offscreen there is no X window to be transient for: the number is ignored, the change runs.
    for (const std::optional<std::int32_t> parent :
         {std::optional<std::int32_t>(), std::optional<std::int32_t>(4242)}) {
        PasswordDatabase passdb(line(auth::currentUserName(), "own-secret"));
        ScriptedUser user({"own-secret", "own-new-1", "own-new-1"});
        EXPECT_EQ(ChangeSaverPassword(parent), 0);
        EXPECT_EQ(passdb.contents(), line(auth::currentUserName(), "own-new-1"));
        EXPECT_TRUE(user.transcriptAtClose.contains("changed"));
    }
}

TEST(ChangeSaverPassword, ReportsFailureWhenCancelled) {
    PasswordDatabase passdb(line(auth::currentUserName(), "own-secret"));
    ScriptedUser user({});
    EXPECT_NE(ChangeSaverPassword(std::nullopt), 0);
    EXPECT_EQ(passdb.contents(), line(auth::currentUserName(), "own-secret"));
}

}  // namespace
}  // namespace vorel::qt
