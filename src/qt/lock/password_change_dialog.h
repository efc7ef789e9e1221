#pragma once
// "/a": PAM's password change as a dialog. pam_chauthtok runs on the UI thread; each question
// it asks is shown in the dialog and answered in a local event loop, one after another.
#include <QDialog>
#include <string>

#include "auth/pam_client.h"

class QEventLoop;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vorel::qt {

class SecretField;

class PasswordChangeDialog final : public QDialog, private auth::PamDialogue {
    Q_OBJECT

  public:
    PasswordChangeDialog(std::string service, std::string user, QWidget* parent = nullptr);
    ~PasswordChangeDialog() override;

    // Runs the change; the dialog should be visible. Returns when PAM is done or the user cancels.
    auth::PamResult run();
    bool wasCancelled() const { return cancelled_; }
    // After run(): says how it went and waits for the user to close the dialog.
    void showOutcomeAndWait(const auth::PamResult& result);

    // The question PAM asks now (empty while PAM works or when it is done).
    QString currentQuestion() const;
    bool isAsking() const { return askLoop_ != nullptr; }
    QString transcript() const;
    SecretField* secretField() const { return secretField_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  private:
    bool ask(auth::PamMessageKind kind, std::string_view prompt,
             auth::SecretBuffer& answer) override;
    void tell(auth::PamMessageKind kind, std::string_view text) override;
    void answerGiven();
    void cancel();

    std::string service_;
    std::string user_;
    QLabel* question_ = nullptr;
    SecretField* secretField_ = nullptr;
    QLineEdit* visibleField_ = nullptr;
    QPlainTextEdit* transcript_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QEventLoop* askLoop_ = nullptr;
    bool answered_ = false;
    bool cancelled_ = false;
    bool running_ = false;
};

}  // namespace vorel::qt
