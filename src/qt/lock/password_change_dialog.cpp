#include "qt/lock/password_change_dialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/lock/secret_field.h"

namespace vorel::qt {

PasswordChangeDialog::PasswordChangeDialog(std::string service, std::string user, QWidget* parent)
    : QDialog(parent), service_(std::move(service)), user_(std::move(user)) {
    setWindowTitle(tr("Change password"));
    setObjectName("passwordChangeDialog");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("Changing the password of %1.").arg(QString::fromStdString(user_)), this));
    transcript_ = new QPlainTextEdit(this);
    transcript_->setReadOnly(true);
    transcript_->setFocusPolicy(Qt::NoFocus);
    transcript_->setMinimumSize(360, 90);
    layout->addWidget(transcript_);
    question_ = new QLabel(this);
    question_->setObjectName("pamQuestion");
    // PAM's words as they are: markup in a question is text.
    question_->setTextFormat(Qt::PlainText);
    question_->setWordWrap(true);
    layout->addWidget(question_);
    secretField_ = new SecretField(this);
    secretField_->hide();
    layout->addWidget(secretField_);
    visibleField_ = new QLineEdit(this);
    visibleField_->hide();
    layout->addWidget(visibleField_);
    auto* buttons = new QDialogButtonBox(this);
    okButton_ = buttons->addButton(QDialogButtonBox::Ok);
    cancelButton_ = buttons->addButton(QDialogButtonBox::Cancel);
    okButton_->setEnabled(false);
    layout->addWidget(buttons);

    connect(okButton_, &QPushButton::clicked, this, &PasswordChangeDialog::answerGiven);
    connect(cancelButton_, &QPushButton::clicked, this, &PasswordChangeDialog::cancel);
    connect(secretField_, &SecretField::submitted, this, &PasswordChangeDialog::answerGiven);
    connect(secretField_, &SecretField::cancelled, this, &PasswordChangeDialog::cancel);
    connect(visibleField_, &QLineEdit::returnPressed, this, &PasswordChangeDialog::answerGiven);
    // Esc and the window's close button end up here.
    connect(this, &QDialog::rejected, this, &PasswordChangeDialog::cancel);
}

PasswordChangeDialog::~PasswordChangeDialog() {
    secretField_->secret().clear();
    if (askLoop_) askLoop_->quit();
}

QString PasswordChangeDialog::currentQuestion() const {
    return askLoop_ ? question_->text() : QString();
}

QString PasswordChangeDialog::transcript() const { return transcript_->toPlainText(); }

auth::PamResult PasswordChangeDialog::run() {
    running_ = true;
    auth::PamTransaction transaction(service_, user_, *this);
    auth::PamResult result = transaction.changePassword();
    running_ = false;
    return result;
}

bool PasswordChangeDialog::ask(auth::PamMessageKind kind, std::string_view prompt,
                               auth::SecretBuffer& answer) {
    if (cancelled_ || !isVisible()) return false;
    const bool secret = kind == auth::PamMessageKind::SecretPrompt;
    question_->setText(QString::fromUtf8(prompt.data(), static_cast<qsizetype>(prompt.size())));
    secretField_->secret().clear();
    visibleField_->clear();
    secretField_->setVisible(secret);
    visibleField_->setVisible(!secret);
    okButton_->setEnabled(true);
    okButton_->setDefault(true);
    if (secret) {
        secretField_->setFocus(Qt::OtherFocusReason);
    } else {
        visibleField_->setFocus(Qt::OtherFocusReason);
    }

    QPointer<PasswordChangeDialog> alive(this);
    answered_ = false;
    QEventLoop loop;
    askLoop_ = &loop;
    loop.exec();
    if (!alive) return false;
    askLoop_ = nullptr;
    okButton_->setEnabled(false);
    secretField_->hide();
    visibleField_->hide();
    question_->clear();

    bool given = answered_ && !cancelled_;
    if (given) {
        if (secret) {
            const auth::SecretBuffer& typed = secretField_->secret();
            given = answer.append(std::string_view(typed.c_str(), typed.size()));
        } else {
            QByteArray utf8 = visibleField_->text().toUtf8();
            given = answer.append(
                std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            auth::wipeMemory(utf8.data(), static_cast<std::size_t>(utf8.size()));
        }
    }
    secretField_->secret().clear();
    visibleField_->clear();
    return given;
}

void PasswordChangeDialog::tell(auth::PamMessageKind kind, std::string_view text) {
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    transcript_->appendPlainText(kind == auth::PamMessageKind::Error ? tr("Error: %1").arg(line)
                                                                     : line);
}

void PasswordChangeDialog::answerGiven() {
    if (!askLoop_) {
        // After PAM is done, OK closes the dialog.
        if (!running_) accept();
        return;
    }
    answered_ = true;
    askLoop_->quit();
}

void PasswordChangeDialog::cancel() {
    if (running_) cancelled_ = true;
    if (askLoop_) askLoop_->quit();
    if (isVisible()) QDialog::reject();
}

void PasswordChangeDialog::showOutcomeAndWait(const auth::PamResult& result) {
    transcript_->appendPlainText(result.success
                                     ? tr("The password has been changed.")
                                     : tr("The password was not changed: %1")
                                           .arg(QString::fromStdString(result.statusText)));
    question_->clear();
    secretField_->hide();
    visibleField_->hide();
    cancelButton_->hide();
    okButton_->setText(tr("Close"));
    okButton_->setEnabled(true);
    okButton_->setDefault(true);
    okButton_->setFocus(Qt::OtherFocusReason);
    if (!isVisible()) return;
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace vorel::qt
