#include "qt/lock/password_prompt.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "qt/lock/secret_field.h"

namespace vorel::qt {

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// PAM's words are shown as they are: markup in them is text, never formatting or links.
QLabel* plainLabel(QWidget* parent, const QString& text = {}) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

// Lines this text takes when wrapped at this width (an empty one takes one).
int wrappedLines(const QFontMetrics& metrics, int width, const QString& text) {
    const int height =
        metrics.boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX / 4), Qt::TextWordWrap, text)
            .height();
    return std::max(1, (height + metrics.lineSpacing() - 1) / metrics.lineSpacing());
}

// The newest of these lines that fit in `most` wrapped lines at this width: older ones are left
// out behind a mark, and a newest line too long on its own is cut, its start kept.
QString newestLinesThatFit(const QStringList& lines, const QFontMetrics& metrics, int width,
                           int most) {
    const QString mark = QStringLiteral("…");
    qsizetype first = lines.size();
    int used = 0;
    while (first > 0) {
        const int needed = wrappedLines(metrics, width, lines[first - 1]);
        const int markLine = first - 1 > 0 ? 1 : 0;
        if (used + needed + markLine > most) break;
        used += needed;
        --first;
    }
    if (first == lines.size() && !lines.isEmpty()) {
        // Not even the newest line fits whole: as much of its start as does.
        const int room = std::max(1, most - (lines.size() > 1 ? 1 : 0));
        const QString& line = lines.last();
        qsizetype keep = 0;
        for (qsizetype low = 0, high = line.size(); low <= high;) {
            const qsizetype middle = (low + high) / 2;
            if (wrappedLines(metrics, width, line.left(middle) + mark) <= room) {
                keep = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        QStringList shown;
        if (lines.size() > 1) shown << mark;
        shown << line.left(keep) + mark;
        return shown.join('\n');
    }
    QStringList shown = lines.mid(first);
    if (first > 0) shown.prepend(mark);
    return shown.join('\n');
}

// The PAM threads running: the prompts' own, and those their prompts let go.
class RunningChecks final {
  public:
    static RunningChecks& get() {
        // Never destroyed: a thread that returns from PAM after the program's end has begun
        // still finds it.
        static RunningChecks* const checks = [] {
            auto* made = new RunningChecks;
            // At the program's end a thread still inside PAM would find PAM's libraries torn
            // down under it: it gets a moment to finish first.
            std::atexit([] { get().waitForAll(std::chrono::seconds(3)); });
            return made;
        }();
        return *checks;
    }
    int count() {
        const std::lock_guard lock(mutex_);
        return count_;
    }
    void started() {
        const std::lock_guard lock(mutex_);
        ++count_;
    }
    void ended() {
        {
            const std::lock_guard lock(mutex_);
            --count_;
        }
        changed_.notify_all();
    }

  private:
    void waitForAll(std::chrono::seconds most) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, most, [this] { return count_ == 0; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

}  // namespace

// One conversation, shared by the prompt and PAM's thread. The thread reaches the prompt only
// through post(), which the prompt cuts before it goes: a thread that hangs in a module, and
// returns long after, finds nobody to tell.
struct PasswordPrompt::Check {
    explicit Check(PasswordPrompt* prompt) : prompt_(prompt) {}

    void post(void (PasswordPrompt::*method)()) {
        const std::lock_guard lock(mutex_);
        if (!prompt_) return;
        // Queued: a call still waiting when the prompt is deleted is dropped with it.
        QMetaObject::invokeMethod(
            prompt_, [prompt = prompt_, method] { (prompt->*method)(); }, Qt::QueuedConnection);
    }
    void letGo() {
        const std::lock_guard lock(mutex_);
        prompt_ = nullptr;
    }

    auth::ConversationRelay relay{[this] { post(&PasswordPrompt::conversationChanged); }};
    // Written by the thread before `done`, read by the prompt only once `done` is set.
    auth::PamResult result;
    std::atomic<bool> done{false};

  private:
    std::mutex mutex_;
    PasswordPrompt* prompt_;
};

PasswordPrompt::PasswordPrompt(QWidget* saver, std::string service, std::string user,
                               std::chrono::steady_clock::time_point& nextTryAllowed)
    : QFrame(saver),
      service_(std::move(service)),
      user_(std::move(user)),
      nextTryAllowed_(nextTryAllowed) {
    setObjectName("passwordPrompt");
    // A window of its own inside the saver's: the aging picture, put straight onto the saver's
    // window by the X server, is then clipped around the prompt instead of drawn over it.
    setAttribute(Qt::WA_NativeWindow);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    // A fixed dark panel: the picture behind can be any colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x1e, 0x22, 0x28));
    colours.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    colours.setColor(QPalette::Base, QColor(0xf4, 0xf4, 0xf4));
    colours.setColor(QPalette::Text, QColor(0x10, 0x10, 0x10));
    setPalette(colours);

    buildPanel();

    // Coarse timers may fire a little early; the fail delay is a lower bound, so these are not.
    waitTimer_.setSingleShot(true);
    waitTimer_.setTimerType(Qt::PreciseTimer);
    connect(&waitTimer_, &QTimer::timeout, this, [this] {
        if (refuseInputUntilAllowed()) return;
        field_->setAcceptingInput(true);
        status_.clear();
        showMessage();
        startConversation();
    });
    refusalTimer_.setSingleShot(true);
    refusalTimer_.setTimerType(Qt::PreciseTimer);
    connect(&refusalTimer_, &QTimer::timeout, this, [this] {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextTryAllowed_) {
            refusalTimer_.start(
                std::chrono::ceil<std::chrono::milliseconds>(nextTryAllowed_ - now));
            return;
        }
        finish(Outcome::Refused);
    });

    connect(field_, &SecretField::submitted, this, &PasswordPrompt::submit);
    connect(field_, &SecretField::cancelled, this, [this] { requestClose(Outcome::Cancelled); });
    // No key, and no other widget, takes the typing away from the field while the prompt is up.
    focusKeeper_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!finished_ && isVisible() && now != field_) field_->setFocus(Qt::OtherFocusReason);
    });
    if (saver) saver->installEventFilter(this);
    hide();
}

// The panel's lines, top to bottom; what a small monitor leaves out is placing's business.
void PasswordPrompt::buildPanel() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(8);
    title_ = new QLabel(tr("The screen saver is locked."), this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    layout->addWidget(title_);
    userLine_ = plainLabel(this, tr("User: %1").arg(QString::fromStdString(user_)));
    layout->addWidget(userLine_);
    // Until PAM asks its first question, which may come late (a module that waits for a finger,
    // a slow directory) and need not be the password: the prompt says it waits, and asks nothing
    // in its own words.
    question_ = plainLabel(this, tr("Checking…"));
    question_->setObjectName("pamQuestion");
    layout->addWidget(question_);
    field_ = new SecretField(this);
    layout->addWidget(field_);
    keyboard_ = plainLabel(this);
    keyboard_->setObjectName("keyboardNote");
    keyboard_->hide();
    layout->addWidget(keyboard_);
    hint_ = plainLabel(this, tr("What you type is not shown. Enter answers, Esc goes back."));
    layout->addWidget(hint_);
    message_ = plainLabel(this);
    message_->setObjectName("pamMessage");
    layout->addWidget(message_);
}

PasswordPrompt::~PasswordPrompt() {
    // The widgets below go before this QObject does, and the focus moves as they go: the keeper
    // must not run on a prompt that is half torn down.
    disconnect(focusKeeper_);
    endConversation();
    wipeAnswers();
}

QString PasswordPrompt::message() const { return message_->text(); }

QString PasswordPrompt::keyboardNote() const { return keyboard_->text(); }

void PasswordPrompt::setMonitors(std::vector<Monitor> monitors) {
    monitors_ = std::move(monitors);
    place();
}

void PasswordPrompt::setPointer(QPoint at) { pointer_ = at; }

void PasswordPrompt::setKeyboardState(bool capsLock, const QString& layout) {
    QStringList notes;
    if (capsLock) notes << tr("Caps Lock is on.");
    if (!layout.isEmpty()) notes << tr("Layout: %1").arg(layout);
    const QString note = notes.join(QStringLiteral("  "));
    if (note == keyboard_->text()) return;
    keyboard_->setText(note);
    keyboard_->setVisible(!note.isEmpty());
    place();
}

QString PasswordPrompt::question() const { return question_->text(); }

void PasswordPrompt::setNotice(const QString& text) {
    notice_ = text;
    showMessage();
}

void PasswordPrompt::showMessage() { place(); }

bool PasswordPrompt::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent()) return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::Resize) place();
    if (event->type() == QEvent::MouseMove)
        pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    // A key that reaches the saver window while the prompt is up was meant for the field.
    if (event->type() == QEvent::KeyPress && isVisible() && !finished_) {
        field_->setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(field_, event);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

int PasswordPrompt::layOut(int width, int messageLines, bool compact) {
    title_->setVisible(!compact);
    userLine_->setVisible(!compact);
    hint_->setVisible(!compact);
    QLayout* panel = layout();
    const int margin = compact ? 6 : 24;
    panel->setContentsMargins(margin, compact ? 4 : 20, margin, compact ? 4 : 20);
    panel->setSpacing(compact ? 4 : 8);

    QStringList lines;
    if (!notice_.isEmpty()) lines << notice_;
    lines << pamMessages_;
    if (!status_.isEmpty()) lines << status_;
    const QFontMetrics metrics = message_->fontMetrics();
    const int textWidth = width - 2 * margin - 2 * frameWidth();
    message_->setText(newestLinesThatFit(lines, metrics, textWidth, messageLines));
    // Room for two lines when there is room at all, so the panel does not jump as they come.
    message_->setMinimumHeight(compact ? 0 : metrics.height() * 2);

    setFixedWidth(width);
    panel->invalidate();
    panel->activate();
    const int height = panel->hasHeightForWidth() ? panel->totalHeightForWidth(width)
                                                  : panel->totalSizeHint().height();
    setFixedHeight(height);
    panel->activate();
    return height;
}

void PasswordPrompt::place() {
    QWidget* saver = parentWidget();
    if (!saver || finished_) return;
    const Rect whole{0, 0, saver->width(), saver->height()};
    std::vector<Monitor> monitors = monitors_;
    if (monitors.empty()) monitors.push_back({whole, true});
    std::optional<Point> pointer;
    if (pointer_) pointer = Point{pointer_->x(), pointer_->y()};
    Rect monitor = promptMonitor(monitors, pointer);
    if (monitor.empty()) monitor = whole;

    const int width = std::min(std::max(kPreferredWidth, minimumSizeHint().width()),
                               std::max(monitor.width(), 1));
    const int line = std::max(1, message_->fontMetrics().lineSpacing());
    // As few things left out as the monitor allows: first older messages, then the title, the
    // user's name and the hint, then messages again down to the newest line.
    int height = 0;
    for (const bool compact : {false, true}) {
        height = layOut(width, kMostMessageLines, compact);
        if (height > monitor.height()) {
            const int fewer = (height - monitor.height() + line - 1) / line;
            height = layOut(width, std::max(1, kMostMessageLines - fewer), compact);
        }
        if (height <= monitor.height()) break;
    }
    const QWidget* lastKept = keyboard_->isVisible() ? static_cast<QWidget*>(keyboard_) : field_;
    const Rect at = placeOnMonitor(monitor, PromptPanel{width, height, question_->geometry().top(),
                                                        lastKept->geometry().bottom() + 1});
    move(at.left, at.top);
}

void PasswordPrompt::open() {
    place();
    show();
    raise();
    field_->setFocus(Qt::OtherFocusReason);
    if (!refuseInputUntilAllowed()) startConversation();
}

void PasswordPrompt::noteSlowCheck() {
    if (finished_ || !checking_) return;
    status_ = tr("The check is still running. Esc gives it up.");
    showMessage();
}

bool PasswordPrompt::refuseInputUntilAllowed() {
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextTryAllowed_) return false;
    field_->setAcceptingInput(false);
    status_ = tr("Please wait a moment before the next try.");
    showMessage();
    waitTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(nextTryAllowed_ - now));
    return true;
}

// The transaction starts as the prompt opens, so that PAM's first question is shown in its own
// words; what is typed before it arrives is kept for it.
void PasswordPrompt::startConversation() {
    // One transaction a prompt: a refusal closes it.
    if (check_) return;
    if (RunningChecks::get().count() >= kMostDroppedChecks) {
        // Checks given up earlier still hang in PAM: this one waits for one of them to end.
        status_ = tr("Earlier checks are still running. Please wait.");
        showMessage();
        waitTimer_.start(std::chrono::milliseconds(500));
        return;
    }
    check_ = std::make_shared<Check>(this);
    setChecking(true);
    RunningChecks::get().started();
    // Never joined: the prompt learns of the end through the check, and never waits for it.
    std::thread([check = check_, service = service_, user = user_] {
        auth::PamTransaction transaction(service, user, check->relay);
        auth::PamResult result = transaction.authenticate();
        // The user proved who they are; an expired password is changed in the same
        // transaction, as a login would, instead of locking them out.
        if (result.passwordExpired && !check->relay.isClosed()) {
            check->post(&PasswordPrompt::expiredSaid);
            result = transaction.changeExpiredPassword();
        }
        check->result = std::move(result);
        check->done = true;
        check->post(&PasswordPrompt::checkDone);
        RunningChecks::get().ended();
    }).detach();
}

void PasswordPrompt::conversationChanged() {
    if (finished_ || !check_) return;
    const auto messages = check_->relay.takeMessages();
    for (const auth::ConversationRelay::Message& said : messages)
        pamMessages_ << fromUtf8(said.text).split('\n');
    // A stack that talks without end costs no more than this.
    if (pamMessages_.size() > kMostKeptLines)
        pamMessages_.erase(pamMessages_.begin(), pamMessages_.end() - kMostKeptLines);
    if (!messages.empty()) showMessage();
    const auto asking = check_->relay.question();
    if (asking && asked_ != asking->number) showQuestion(*asking);
}

void PasswordPrompt::expiredSaid() {
    if (finished_) return;
    pamMessages_ << tr("Your password has expired and must be changed now.");
    showMessage();
    emit passwordExpired();
}

void PasswordPrompt::showQuestion(const auth::ConversationRelay::Question& question) {
    asked_ = question.number;
    setChecking(false);
    const bool visible = question.kind == auth::PamMessageKind::VisiblePrompt;
    question_->setText(fromUtf8(question.text));
    field_->setAccessibleName(question_->text());
    field_->setEchoing(visible);
    hint_->setText(visible ? tr("What you type is shown. Enter answers, Esc goes back.")
                           : tr("What you type is not shown. Enter answers, Esc goes back."));
    emit questionAsked(question_->text(), visible);
    if (!typedAhead_.empty()) {
        const std::unique_ptr<auth::SecretBuffer> kept = std::move(typedAhead_.front());
        typedAhead_.pop_front();
        answer(*kept);
        return;
    }
    status_.clear();
    showMessage();
}

void PasswordPrompt::submit() {
    if (finished_ || refusalTimer_.isActive() || !field_->isAcceptingInput()) return;
    notice_.clear();
    if (asked_) {
        answer(field_->secret());
        field_->clear();
        return;
    }
    // PAM is still working: the answer waits for its next question.
    if (!check_ || typedAhead_.size() >= kMaxTypedAhead) return;
    auto kept = std::make_unique<auth::SecretBuffer>();
    const auth::SecretBuffer& typed = field_->secret();
    kept->append(std::string_view(typed.c_str(), typed.size()));
    field_->clear();
    typedAhead_.push_back(std::move(kept));
    status_ = tr("Checking…");
    showMessage();
}

void PasswordPrompt::answer(auth::SecretBuffer& typed) {
    const bool taken = check_->relay.answer(*asked_, typed);
    typed.clear();
    if (!taken) return;
    asked_.reset();
    answeredAny_ = true;
    field_->setEchoing(false);
    status_ = tr("Checking…");
    showMessage();
    setChecking(true);
}

void PasswordPrompt::requestClose(Outcome outcome) {
    if (finished_) return;
    // Left while the refusal is shown: the fail delay is not over, which the outcome says.
    if (refusalTimer_.isActive()) {
        finish(outcome);
        return;
    }
    // PAM cannot be interrupted while it works, but it need not be waited for: the check is
    // dropped with its thread, and what it answers later counts for nothing.
    finish(outcome);
}

void PasswordPrompt::checkDone() {
    // After the end, finish() has decided and what PAM says no longer counts.
    if (finished_) return;
    if (!check_ || !check_->done) return;
    result_ = check_->result;
    asked_.reset();
    setChecking(false);
    wipeAnswers();
    if (result_.success) {
        finish(Outcome::Accepted);
        return;
    }
    const std::chrono::milliseconds delay = holdNextTry(result_);
    status_ = QString::fromStdString(result_.statusText);
    showMessage();
    field_->setAcceptingInput(false);
    refusalTimer_.start(std::max(delay, kRefusalShown));
}

void PasswordPrompt::endConversation() {
    const bool wasChecking = checking_;
    if (check_) {
        // A thread still inside PAM, maybe for good, ends by itself, holding only the check.
        check_->relay.close();
        check_->letGo();
    }
    asked_.reset();
    setChecking(false);
    // Going back after answering is a try like any other: guessing at the first question and
    // leaving at the second must not be faster than guessing. Left while PAM checked, the try
    // was counted when the answer went.
    if (answeredAny_ && !wasChecking && !result_.success && !nextTryHeld_) holdNextTry(result_);
}

// The one place where a refusal sets when the next try may be checked.
std::chrono::milliseconds PasswordPrompt::holdNextTry(const auth::PamResult& result) {
    const auto delay =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(result.failDelay), kLeastRetryDelay);
    nextTryAllowed_ = std::chrono::steady_clock::now() + delay;
    nextTryHeld_ = true;
    emit refused(delay);
    return delay;
}

void PasswordPrompt::finish(Outcome outcome) {
    if (finished_) return;
    finished_ = true;
    waitTimer_.stop();
    refusalTimer_.stop();
    // A question still waiting is refused: PAM ends its conversation with an error.
    endConversation();
    hide();
    wipeAnswers();
    emit closed(outcome);
}

void PasswordPrompt::setChecking(bool checking) {
    if (checking_ == checking) return;
    checking_ = checking;
    emit checkingChanged(checking);
}

void PasswordPrompt::wipeAnswers() {
    field_->clear();
    for (const auto& kept : typedAhead_) kept->clear();
    typedAhead_.clear();
}

}  // namespace vorel::qt
