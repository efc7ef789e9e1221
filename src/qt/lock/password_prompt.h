#pragma once
// The password prompt shown over the saver on ending: a child panel of the saver window (which
// holds the keyboard grab, so a window of its own would get no keys), run in a local event loop
// so the saver keeps ticking behind it. PAM runs on a worker thread for the same reason.
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "qt/lock/pam_client.h"

class QEventLoop;
class QLabel;

namespace vorel::qt {

class SecretField;

class PasswordPrompt final : public QFrame {
    Q_OBJECT

  public:
    enum class Outcome { Accepted, Refused, Cancelled, TimedOut };

    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{30000};
    // How long a refusal stays readable before the prompt closes (PAM's delay may be longer).
    static constexpr std::chrono::milliseconds kRefusalShown{1500};
    // The least time between two tries, whatever delay PAM asks for: guessing stays slow even
    // with modules that set none.
    static constexpr std::chrono::milliseconds kLeastRetryDelay{1000};

    // PAM's fail delay outlives a prompt: no password is checked before nextTryAllowed, whichever
    // prompt it is typed into, so the moment is kept by the owner of the prompts and shared.
    PasswordPrompt(QWidget* saver, std::string service, std::string user,
                   std::chrono::steady_clock::time_point& nextTryAllowed,
                   std::chrono::milliseconds idleTimeout = kDefaultIdleTimeout);
    ~PasswordPrompt() override;

    // Shows the panel centred over the saver and waits for the answer.
    Outcome exec();

    SecretField* field() const { return field_; }
    QString message() const;
    bool isChecking() const { return checking_; }
    // A line shown when the prompt opens, until the first key.
    void setNotice(const QString& text);

  signals:
    // A check with PAM has started (true) or answered (false).
    void checkingChanged(bool checking);
    // A check was refused; the next waits this long.
    void refused(std::chrono::milliseconds delay);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void submit();
    void checkDone();
    void finish(Outcome outcome);
    // True (and input refused until then) while the fail delay lasts.
    bool refuseInputUntilAllowed();
    void centre();
    void setMessage(const QString& text);

    std::string service_;
    std::string user_;
    std::chrono::steady_clock::time_point& nextTryAllowed_;
    std::chrono::milliseconds idleTimeout_;
    SecretField* field_ = nullptr;
    QLabel* message_ = nullptr;
    QTimer idleTimer_;
    QTimer waitTimer_;
    QTimer refusalTimer_;
    QEventLoop* loop_ = nullptr;
    Outcome outcome_ = Outcome::Cancelled;
    bool finished_ = false;
    bool checking_ = false;
    // Written by the worker, read on the UI thread only after join().
    std::thread worker_;
    PamResult result_;
    std::vector<std::string> pamMessages_;
};

}  // namespace vorel::qt
