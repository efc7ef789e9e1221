#include "qt/lock/password_prompt.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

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

}  // namespace

PasswordPrompt::PasswordPrompt(QWidget* saver, std::string service, std::string user,
                               std::chrono::steady_clock::time_point& nextTryAllowed,
                               std::chrono::milliseconds idleTimeout)
    : QFrame(saver),
      service_(std::move(service)),
      user_(std::move(user)),
      nextTryAllowed_(nextTryAllowed),
      idleTimeout_(idleTimeout) {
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
    // Until PAM asks its first question, the one nearly every stack asks first.
    question_ = plainLabel(this, tr("Password:"));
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

    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(idleTimeout_);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { requestClose(Outcome::TimedOut); });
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

    // A key postpones the idle timeout; it does not start one while the user waits for PAM.
    connect(field_, &SecretField::activity, this, [this] {
        if (idleTimer_.isActive()) idleTimer_.start();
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

PasswordPrompt::~PasswordPrompt() {
    // The widgets below go before this QObject does, and the focus moves as they go: the keeper
    // must not run on a prompt that is half torn down.
    disconnect(focusKeeper_);
    if (relay_) relay_->close();
    if (worker_.joinable()) worker_.join();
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
    idleTimer_.start();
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
    if (relay_) return;
    relay_ = std::make_unique<auth::ConversationRelay>([this] {
        QMetaObject::invokeMethod(
            this, [this] { conversationChanged(); }, Qt::QueuedConnection);
    });
    setChecking(true);
    worker_ = std::thread([this] {
        auth::PamTransaction transaction(service_, user_, *relay_);
        auth::PamResult result = transaction.authenticate();
        // The user proved who they are; an expired password is changed in the same
        // transaction, as a login would, instead of locking them out.
        if (result.passwordExpired && !relay_->isClosed()) {
            QMetaObject::invokeMethod(
                this, [this] { passwordExpired(); }, Qt::QueuedConnection);
            result = transaction.changeExpiredPassword();
        }
        result_ = std::move(result);
        QMetaObject::invokeMethod(
            this, [this] { checkDone(); }, Qt::QueuedConnection);
    });
}

void PasswordPrompt::conversationChanged() {
    if (finished_ || !relay_) return;
    const auto messages = relay_->takeMessages();
    for (const auth::ConversationRelay::Message& said : messages)
        pamMessages_ << fromUtf8(said.text).split('\n');
    // A stack that talks without end costs no more than this.
    if (pamMessages_.size() > kMostKeptLines)
        pamMessages_.erase(pamMessages_.begin(), pamMessages_.end() - kMostKeptLines);
    if (!messages.empty()) showMessage();
    const auto asking = relay_->question();
    if (asking && asked_ != asking->number) showQuestion(*asking);
}

void PasswordPrompt::passwordExpired() {
    if (finished_) return;
    pamMessages_ << tr("Your password has expired and must be changed now.");
    showMessage();
}

void PasswordPrompt::showQuestion(const auth::ConversationRelay::Question& question) {
    asked_ = question.number;
    setChecking(false);
    if (closeWanted_) {
        finish(*closeWanted_);
        return;
    }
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
    idleTimer_.start();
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
    if (!relay_ || typedAhead_.size() >= kMaxTypedAhead) return;
    auto kept = std::make_unique<auth::SecretBuffer>();
    const auth::SecretBuffer& typed = field_->secret();
    kept->append(std::string_view(typed.c_str(), typed.size()));
    field_->clear();
    typedAhead_.push_back(std::move(kept));
    idleTimer_.stop();
    status_ = tr("Checking…");
    showMessage();
}

void PasswordPrompt::answer(auth::SecretBuffer& typed) {
    const bool taken = relay_->answer(*asked_, typed);
    typed.clear();
    if (!taken) return;
    asked_.reset();
    answeredAny_ = true;
    field_->setEchoing(false);
    idleTimer_.stop();
    status_ = tr("Checking…");
    showMessage();
    setChecking(true);
}

void PasswordPrompt::requestClose(Outcome outcome) {
    if (finished_) return;
    if (refusalTimer_.isActive()) {
        finish(Outcome::Refused);
        return;
    }
    // PAM cannot be interrupted while it works; it is told at its next question, and an answer
    // it gives first decides.
    if (checking_) {
        if (!closeWanted_) closeWanted_ = outcome;
        return;
    }
    finish(outcome);
}

void PasswordPrompt::checkDone() {
    // After the end, finish() has joined the worker and decided.
    if (finished_) return;
    if (worker_.joinable()) worker_.join();
    asked_.reset();
    setChecking(false);
    wipeAnswers();
    if (result_.success) {
        finish(Outcome::Accepted);
        return;
    }
    idleTimer_.stop();
    const std::chrono::milliseconds delay = holdNextTry(result_);
    status_ = QString::fromStdString(result_.statusText);
    showMessage();
    field_->setAcceptingInput(false);
    refusalTimer_.start(std::max(delay, kRefusalShown));
}

void PasswordPrompt::endConversation() {
    if (relay_) relay_->close();
    if (worker_.joinable()) worker_.join();
    asked_.reset();
    setChecking(false);
    // Going back after answering is a try like any other: guessing at the first question and
    // leaving at the second must not be faster than guessing.
    if (answeredAny_ && !result_.success && !nextTryHeld_) holdNextTry(result_);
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
    idleTimer_.stop();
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
