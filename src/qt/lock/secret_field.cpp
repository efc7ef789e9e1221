#include "qt/lock/secret_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace vorel::qt {

SecretField::SecretField(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // An input method would keep its own copy of the composed text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAccessibleName(tr("Password"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SecretField::setAcceptingInput(bool accepting) {
    accepting_ = accepting;
    update();
}

void SecretField::clear() {
    secret_.clear();
    shownFrom_ = 0;
    update();
}

void SecretField::setEchoing(bool echoing) {
    if (echoing && !echoing_) shownFrom_ = secret_.size();
    echoing_ = echoing;
    update();
}

QString SecretField::shownText() const {
    if (!echoing_ || secret_.size() <= shownFrom_) return {};
    return QString::fromUtf8(secret_.c_str() + shownFrom_,
                             static_cast<qsizetype>(secret_.size() - shownFrom_));
}

bool SecretField::focusNextPrevChild(bool) { return false; }

QSize SecretField::sizeHint() const {
    const int height = fontMetrics().height() + 10;
    return {fontMetrics().averageCharWidth() * 24, height};
}

QSize SecretField::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 8, sizeHint().height()};
}

void SecretField::keyPressEvent(QKeyEvent* event) {
    // Every key is taken here: none may reach the saver behind, which would end it or ask again.
    event->accept();
    emit activity();
    switch (event->key()) {
        case Qt::Key_Escape:
            emit cancelled();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (accepting_) emit submitted();
            return;
        case Qt::Key_Backspace:
            if (accepting_) {
                secret_.removeLastCharacter();
                shownFrom_ = std::min(shownFrom_, secret_.size());
                update();
            }
            return;
        default:
            break;
    }
    if (!accepting_) return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        // The shell's "kill line": start the password again.
        if (event->key() == Qt::Key_U && (modifiers & Qt::ControlModifier)) clear();
        return;
    }
    const QString text = event->text();
    if (text.isEmpty()) return;
    for (const QChar c : text) {
        if (!c.isPrint() && !c.isSurrogate()) return;
    }
    QByteArray utf8 = text.toUtf8();
    secret_.append(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    auth::wipeMemory(utf8.data(), static_cast<std::size_t>(utf8.size()));
    if (echoing_) update();
}

void SecretField::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void SecretField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    if (!accepting_) frame.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
    // Nothing of a secret is drawn, not even its length; a caret says where typing goes.
    const QString shown = shownText();
    int x = 6;
    painter.setPen(palette().color(QPalette::Text));
    if (!shown.isEmpty()) {
        const QRect text = rect().adjusted(x, 0, -x, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += fontMetrics().horizontalAdvance(shown) + 1;
    }
    if (hasFocus() && accepting_) painter.drawLine(x, 4, x, height() - 5);
}

void SecretField::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void SecretField::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace vorel::qt
