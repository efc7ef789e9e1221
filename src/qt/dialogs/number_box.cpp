#include "qt/dialogs/number_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

#include "settings/dialog_logic.h"

namespace vorel::qt {

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {
    // Dropped text and input-method commits would skip the key filter.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void NumberBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();  // however the focus came, as a click that follows may still place the caret
}

QMenu* NumberBox::createContextMenu() {
    // Built here rather than taken from QLineEdit: its paste would skip the filter, and its undo
    // would be a way round Ctrl+Z doing nothing. No shortcuts are shown, as those keys do nothing.
    auto* menu = new QMenu(this);
    const bool selection = hasSelectedText();
    const auto add = [&](const QString& text, const char* name, bool enabled, auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    add(tr("Cu&t"), "edit-cut", selection && !isReadOnly(), &QLineEdit::cut);
    add(tr("&Copy"), "edit-copy", selection, &QLineEdit::copy);
    add(tr("&Paste"), "edit-paste", !isReadOnly() && !QApplication::clipboard()->text().isEmpty(),
        &NumberBox::pasteFiltered);
    add(tr("Delete"), "edit-delete", selection && !isReadOnly(), &NumberBox::deleteSelection);
    menu->addSeparator();
    add(tr("Select All"), "select-all", !text().isEmpty(), &QLineEdit::selectAll);
    return menu;
}

void NumberBox::deleteSelection() {
    if (hasSelectedText()) del();
}

void NumberBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
    // Shift+Insert is the one paste key that types no character for the filter to catch.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier) {
        if (!isReadOnly()) pasteFiltered();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberBox::pasteFiltered() {
    const QString pasted = QApplication::clipboard()->text();
    QString kept;
    for (const QChar ch : pasted)
        if (acceptTypedChar(ch.unicode()) && ch.unicode() != 8) kept += ch;
    if (!kept.isEmpty()) insert(kept);
}

}  // namespace vorel::qt
