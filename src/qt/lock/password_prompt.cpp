#include "qt/lock/password_prompt.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QVBoxLayout>

#include "qt/lock/secret_field.h"

namespace vorel::qt {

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
    auto* title = new QLabel(tr("The screen saver is locked."), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(tr("User: %1").arg(QString::fromStdString(user_)), this));
    auto* label = new QLabel(tr("&Password:"), this);
    field_ = new SecretField(this);
    label->setBuddy(field_);
    layout->addWidget(label);
    layout->addWidget(field_);
    auto* hint = new QLabel(tr("What you type is not shown. Enter unlocks, Esc goes back."), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    message_ = new QLabel(this);
    message_->setObjectName("pamMessage");
    message_->setWordWrap(true);
    message_->setMinimumHeight(fontMetrics().height() * 2);
    layout->addWidget(message_);
    setFixedWidth(qMax(420, sizeHint().width()));

    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(idleTimeout_);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { finish(Outcome::TimedOut); });
    // Coarse timers may fire a little early; the fail delay is a lower bound, so these are not.
    waitTimer_.setSingleShot(true);
    waitTimer_.setTimerType(Qt::PreciseTimer);
    connect(&waitTimer_, &QTimer::timeout, this, [this] {
        if (refuseInputUntilAllowed()) return;
        field_->setAcceptingInput(true);
        setMessage({});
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

    connect(field_, &SecretField::activity, this, [this] {
        if (!checking_ && !refusalTimer_.isActive()) idleTimer_.start();
    });
    connect(field_, &SecretField::submitted, this, &PasswordPrompt::submit);
    connect(field_, &SecretField::cancelled, this, [this] {
        // A running check cannot be taken back; its answer decides.
        if (checking_) return;
        finish(refusalTimer_.isActive() ? Outcome::Refused : Outcome::Cancelled);
    });
    if (saver) saver->installEventFilter(this);
    hide();
}

PasswordPrompt::~PasswordPrompt() {
    if (worker_.joinable()) worker_.join();
    field_->secret().clear();
    if (loop_) loop_->quit();
}

QString PasswordPrompt::message() const { return message_->text(); }

void PasswordPrompt::setNotice(const QString& text) { setMessage(text); }

void PasswordPrompt::setMessage(const QString& text) { message_->setText(text); }

bool PasswordPrompt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) centre();
    return QFrame::eventFilter(watched, event);
}

void PasswordPrompt::centre() {
    adjustSize();
    if (auto* saver = parentWidget()) {
        move((saver->width() - width()) / 2, (saver->height() - height()) / 2);
    }
}

PasswordPrompt::Outcome PasswordPrompt::exec() {
    centre();
    show();
    raise();
    field_->setFocus(Qt::OtherFocusReason);
    refuseInputUntilAllowed();
    idleTimer_.start();

    QPointer<PasswordPrompt> alive(this);
    QEventLoop loop;
    loop_ = &loop;
    if (!finished_) loop.exec();
    if (!alive) return Outcome::Cancelled;
    loop_ = nullptr;
    // Left early by the application while PAM still reads the buffer: let it finish first.
    if (worker_.joinable()) worker_.join();
    checking_ = false;
    hide();
    field_->secret().clear();
    // Quit by the application while waiting: nothing was accepted.
    return finished_ ? outcome_ : Outcome::Cancelled;
}

bool PasswordPrompt::refuseInputUntilAllowed() {
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextTryAllowed_) return false;
    field_->setAcceptingInput(false);
    setMessage(tr("Please wait a moment before the next try."));
    waitTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(nextTryAllowed_ - now));
    return true;
}

void PasswordPrompt::submit() {
    if (checking_ || finished_ || !field_->isAcceptingInput()) return;
    if (std::chrono::steady_clock::now() < nextTryAllowed_) {
        refuseInputUntilAllowed();
        return;
    }
    checking_ = true;
    emit checkingChanged(true);
    idleTimer_.stop();
    field_->setAcceptingInput(false);
    setMessage(tr("Checking…"));
    // The worker reads the field's buffer; nothing on this thread touches it until the join.
    worker_ = std::thread([this] {
        PasswordAnswer answer(field_->secret());
        PamTransaction transaction(service_, user_, answer);
        result_ = transaction.authenticate();
        pamMessages_ = answer.messages();
        QMetaObject::invokeMethod(
            this, [this] { checkDone(); }, Qt::QueuedConnection);
    });
}

void PasswordPrompt::checkDone() {
    if (worker_.joinable()) worker_.join();
    checking_ = false;
    emit checkingChanged(false);
    field_->secret().clear();
    if (result_.success) {
        finish(Outcome::Accepted);
        return;
    }
    const auto delay =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(result_.failDelay), kLeastRetryDelay);
    nextTryAllowed_ = std::chrono::steady_clock::now() + delay;
    emit refused(delay);
    QStringList lines;
    for (const std::string& line : pamMessages_) lines << QString::fromStdString(line);
    if (lines.isEmpty()) lines << QString::fromStdString(result_.statusText);
    setMessage(lines.join('\n'));
    refusalTimer_.start(std::max(delay, kRefusalShown));
}

void PasswordPrompt::finish(Outcome outcome) {
    if (finished_) return;
    finished_ = true;
    outcome_ = outcome;
    idleTimer_.stop();
    waitTimer_.stop();
    refusalTimer_.stop();
    if (!checking_) field_->secret().clear();
    if (loop_) loop_->quit();
}

}  // namespace vorel::qt
