#include "dialogs/number_box.h"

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
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) {
            // Ctrl+Z does nothing in these boxes; the menu offers no other way to it.
            menu->removeAction(action);
        } else if (name == QLatin1String("edit-paste")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &NumberBox::pasteFiltered);
        }
    }
    return menu;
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
