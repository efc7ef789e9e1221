#pragma once
// The password prompt shown over the saver on ending: a child panel of the saver window (the keys
// reach that window from the guard, which holds the keyboard, so a window of its own would get
// none). Opening it returns at once and its outcome is signalled, so the saver keeps ticking
// behind it. PAM runs on a thread of its own, which the prompt never waits for: Esc drops a check
// at once, however long a module hangs, and the thread is left to finish (or not) by itself,
// with nothing of the prompt's left to touch. The whole conversation goes through the panel:
// each question PAM asks, in PAM's words, answered by what is typed into the one field; each
// message PAM sends, as plain text. Until PAM asks, the panel says that it is waiting, never a
// question of its own. When the prompt closes for idleness is the lock session's rule.
#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "auth/conversation_relay.h"
#include "auth/pam_client.h"
#include "saver/lock_session.h"
#include "saver/monitor_layout.h"

class QLabel;

namespace vorel::qt {

class SecretField;

class PasswordPrompt final : public QFrame {
    Q_OBJECT

  public:
    enum class Outcome { Accepted, Refused, Cancelled, TimedOut };

    // How long a refusal stays readable before the prompt closes (PAM's delay may be longer).
    static constexpr std::chrono::milliseconds kRefusalShown{1500};
    // The least time between two tries, whatever delay PAM asks for: the lock session's rule.
    static constexpr std::chrono::milliseconds kLeastRetryDelay = LockTiming{}.leastRetryDelay;
    // PAM threads that may still run after their prompts dropped them; a new conversation waits
    // while there are more, so that a hung stack cannot pile them up without bound.
    static constexpr int kMostDroppedChecks = 3;
    // Answers typed (and entered) before PAM has asked for them, kept until it does.
    static constexpr std::size_t kMaxTypedAhead = 4;
    // The panel's width when the monitor has room for it.
    static constexpr int kPreferredWidth = 420;
    // Lines of PAM's messages shown at the most; older ones are dropped from view. A stack that
    // says more must not push the question and the field off the screen.
    static constexpr int kMostMessageLines = 8;
    // Lines of PAM's messages kept at all.
    static constexpr int kMostKeptLines = 200;

    // PAM's fail delay outlives a prompt: no password is checked before nextTryAllowed, whichever
    // prompt it is typed into, so the moment is kept by the owner of the prompts and shared.
    PasswordPrompt(QWidget* saver, std::string service, std::string user,
                   std::chrono::steady_clock::time_point& nextTryAllowed);
    ~PasswordPrompt() override;

    // Shows the panel on one monitor of the saver (see place()) and starts PAM's conversation
    // (once the fail delay is over). closed() tells the outcome, once; the panel is hidden by
    // then.
    void open();

    // The monitors, in the saver window's coordinates; none: the saver window is one monitor.
    // The panel is placed again at once when it is shown.
    void setMonitors(std::vector<Monitor> monitors);
    // Where the pointer is, in the saver window's coordinates: its monitor is the panel's. The
    // panel itself follows the saver's mouse moves while it is up, but stays where it is.
    void setPointer(QPoint at);
    // Caps Lock, and the layout in force when there is more than one (else empty): shown under
    // the field, since both change what the typing means.
    void setKeyboardState(bool capsLock, const QString& layout);
    // What the line under the field says (empty when nothing).
    QString keyboardNote() const;

    SecretField* field() const { return field_; }
    // PAM's messages of this try and the prompt's own word on how it stands, one per line.
    QString message() const;
    // The text above the field: PAM's question once it has asked one.
    QString question() const;
    // A question of PAM's waits for the user's answer.
    bool isAsking() const { return asked_.has_value(); }
    // PAM is working (not waiting for the user).
    bool isChecking() const { return checking_; }
    // A line shown when the prompt opens, until the first answer.
    void setNotice(const QString& text);
    // Closes at once, dropping a check that runs (the lock session's idle close, or Esc).
    void requestClose(Outcome outcome);
    // Says that the check is still running and that Esc gives it up.
    void noteSlowCheck();

  signals:
    void closed(Outcome outcome);
    // PAM has started working (true) or waits for the user or is done (false).
    void checkingChanged(bool checking);
    // A try was refused; no next try is checked before `delay` has passed.
    void refused(std::chrono::milliseconds delay);
    // PAM asked `question`; what is typed for it is shown or not.
    void questionAsked(const QString& question, bool answerShown);
    // The account stage said the password has expired; the conversation goes on to change it.
    void passwordExpired();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildPanel();
    void startConversation();
    struct Check;
    // Something new from PAM's thread: a question or messages.
    void conversationChanged();
    void expiredSaid();
    void showQuestion(const auth::ConversationRelay::Question& question);
    void answer(auth::SecretBuffer& typed);
    void submit();
    void checkDone();
    // Fails a conversation still waiting for the user and lets its thread go; a try left at a
    // question after an answer counts as refused (one left while PAM checks was counted by the
    // lock session when the answer went).
    void endConversation();
    std::chrono::milliseconds holdNextTry(const auth::PamResult& result);
    void finish(Outcome outcome);
    // True (and input refused until then) while the fail delay lasts.
    bool refuseInputUntilAllowed();
    void setChecking(bool checking);
    void wipeAnswers();
    // Whole inside the pointer's monitor (else the primary), as wide as it may be and as tall as
    // its lines need; on a monitor too small for it the title, the user's name and the hint go,
    // and what is still too tall keeps the question and the field in view.
    void place();
    // Lays the panel out at this width with messages up to this many lines; its height.
    int layOut(int width, int messageLines, bool compact);
    void showMessage();

    std::string service_;
    std::string user_;
    std::chrono::steady_clock::time_point& nextTryAllowed_;
    QLabel* title_ = nullptr;
    QLabel* userLine_ = nullptr;
    QLabel* question_ = nullptr;
    SecretField* field_ = nullptr;
    QLabel* keyboard_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* message_ = nullptr;
    QString notice_;
    // One entry a line.
    QStringList pamMessages_;
    std::vector<Monitor> monitors_;
    std::optional<QPoint> pointer_;
    // How the try stands, in the prompt's own words (checking, refused, wait).
    QString status_;
    QTimer waitTimer_;
    QTimer refusalTimer_;
    QMetaObject::Connection focusKeeper_;
    bool finished_ = false;
    bool checking_ = false;
    // The user has answered a question of this try: ending it unaccepted counts as a refusal.
    bool answeredAny_ = false;
    bool nextTryHeld_ = false;
    std::optional<std::uint64_t> asked_;
    std::deque<std::unique_ptr<auth::SecretBuffer>> typedAhead_;
    // Shared with PAM's thread, which may outlive the prompt.
    std::shared_ptr<Check> check_;
    // The result, taken from the check once its thread is done.
    auth::PamResult result_;
};

}  // namespace vorel::qt
