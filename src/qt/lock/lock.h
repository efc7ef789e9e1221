#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "qt/lock/password_lock.h"
#include "saver/monitor_layout.h"

namespace vorel::qt {

class PasswordPrompt;

// Password protection of one saver run on Linux: on or off as the guard decided at the start, and
// the password checked with PAM in a prompt over the saver window.
class PamPasswordLock final : public QObject, public PasswordLock {
    Q_OBJECT
  public:
    explicit PamPasswordLock(bool protectedRun) : protected_(protectedRun) {}

    // The window the prompt opens over; without one, no password is accepted. Its mouse moves
    // say where the pointer is, and so on which monitor the prompt opens.
    void setSaverWindow(QWidget* saver);
    // The monitors in the saver window's coordinates, for this prompt and the next.
    void setMonitors(std::vector<Monitor> monitors);
    // Caps Lock and the layout in force (empty with one layout), for this prompt and the next.
    void setKeyboardState(bool capsLock, const QString& layout);
    // Shown in the next prompt when it opens, once.
    void setNotice(const QString& notice) { notice_ = notice; }
    // No password is checked before this moment (a fail delay kept from before).
    void setNextTryAllowed(std::chrono::steady_clock::time_point at) { nextTryAllowed_ = at; }

    bool isPasswordProtected() const override { return protected_; }
    // The prompt over the saver window; `answered` hears true when PAM accepts what is typed into
    // it. Without a saver window it hears false at once. While a prompt is up, a second request
    // opens no second prompt and is never answered: the first one's answer is the one that counts.
    void askPassword(std::function<void(bool accepted)> answered) override;

  signals:
    void promptChanged(bool open);
    // True while PAM works, false while it waits for the user or has answered.
    void checkingChanged(bool checking);
    // A try was refused; no next try is checked before `delay` has passed.
    void refused(std::chrono::milliseconds delay);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const bool protected_;
    QPointer<QWidget> saver_;
    std::vector<Monitor> monitors_;
    std::optional<QPoint> pointer_;
    bool capsLock_ = false;
    QString layout_;
    QString notice_;
    QPointer<PasswordPrompt> prompt_;
    // A refused password delays the next try in whichever prompt comes next.
    std::chrono::steady_clock::time_point nextTryAllowed_{};
};

// "/a": the password-change dialog, transient for the given X window. Exit status.
int ChangeSaverPassword(std::optional<std::int32_t> parentWindow);

}  // namespace vorel::qt
