#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "qt/lock/password_lock.h"
#include "qt/lock/password_prompt.h"
#include "saver/lock_session.h"
#include "saver/monitor_layout.h"

namespace vorel::qt {

// Password protection of one saver run on Linux: on or off as the guard decided at the start, and
// the password checked with PAM in a prompt over the saver window. When a prompt opens, when one
// left alone closes and how long a refusal holds the next try are the lock session's rules, kept
// by the guard; this opens and closes prompts as told and reports what they and PAM do.
class PamPasswordLock final : public QObject, public PasswordLock {
    Q_OBJECT
  public:
    explicit PamPasswordLock(bool protectedRun) : protected_(protectedRun) {}

    // The window the prompt opens over; without one, no password is accepted.
    void setSaverWindow(QWidget* saver) { saver_ = saver; }
    // Where the pointer is, in the saver window's coordinates (none: not known): the next prompt
    // opens on its monitor.
    void setPointer(std::optional<QPoint> at) { pointer_ = at; }
    // The monitors in the saver window's coordinates, for this prompt and the next.
    void setMonitors(std::vector<Monitor> monitors);
    // Caps Lock and the layout in force (empty with one layout), for this prompt and the next.
    void setKeyboardState(bool capsLock, const QString& layout);
    // Shown in the next prompt when it opens, once.
    void setNotice(const QString& notice) { notice_ = notice; }

    bool isPasswordProtected() const override { return protected_; }
    // The prompt over the saver window; `answered` hears true when PAM accepts what is typed into
    // it. Without a saver window it hears false at once. While a prompt is up, a second request
    // opens no second prompt and is never answered: the first one's answer is the one that counts.
    void askPassword(std::function<void(bool accepted)> answered) override;
    // The lock session's word: a prompt that starts no check before `wait` has passed.
    void openPrompt(std::chrono::milliseconds wait);
    // The lock session's word: the prompt was left alone too long.
    void closePrompt();
    // The lock session's word: the check has been running for a while.
    void noteSlowCheck();
    bool isPromptOpen() const { return prompt_ != nullptr; }

  signals:
    void promptChanged(bool open);
    // How the prompt went.
    void promptClosed(PasswordPrompt::Outcome outcome);
    // True while PAM works, false while it waits for the user or has answered.
    void checkingChanged(bool checking);
    // PAM asked a question and waits for the user.
    void asking();
    // A try was refused; no next try is checked before `delay` has passed.
    void refused(std::chrono::milliseconds delay);
    // The password has expired; the prompt goes on to change it.
    void passwordExpired();

  private:
    const bool protected_;
    QPointer<QWidget> saver_;
    std::vector<Monitor> monitors_;
    std::optional<QPoint> pointer_;
    bool capsLock_ = false;
    QString layout_;
    QString notice_;
    QPointer<PasswordPrompt> prompt_;
    // No check before this moment, in whichever prompt comes next.
    std::chrono::steady_clock::time_point nextTryAllowed_{};
};

// How a prompt closed, in the lock session's words.
PromptClose promptCloseOf(PasswordPrompt::Outcome outcome);

// "/a": the password-change dialog, transient for the given X window. Exit status.
int ChangeSaverPassword(std::optional<std::int32_t> parentWindow);

}  // namespace vorel::qt
