#include "qt/lock/secret_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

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
            if (accepting_) secret_.removeLastCharacter();
            return;
        default:
            break;
    }
    if (!accepting_) return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        // The shell's "kill line": start the password again.
        if (event->key() == Qt::Key_U && (modifiers & Qt::ControlModifier)) secret_.clear();
        return;
    }
    const QString text = event->text();
    if (text.isEmpty()) return;
    for (const QChar c : text) {
        if (!c.isPrint() && !c.isSurrogate()) return;
    }
    QByteArray utf8 = text.toUtf8();
    secret_.append(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    wipeMemory(utf8.data(), static_cast<std::size_t>(utf8.size()));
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
    // Nothing of the password is drawn, not even its length; a caret says where typing goes.
    if (hasFocus() && accepting_) {
        painter.setPen(palette().color(QPalette::Text));
        const int x = 6;
        painter.drawLine(x, 4, x, height() - 5);
    }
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
