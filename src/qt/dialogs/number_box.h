#pragma once
// The settings dialog's text boxes: the whole text selected when the box gets the focus, and no
// way around the dialog's character filter (paste only keeps digits and points, no undo).
#include <QLineEdit>

class QMenu;

namespace vorel::qt {

class NumberBox final : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberBox(QWidget* parent = nullptr);

    // The box's context menu; public so that tests can trigger its entries without a popup.
    QMenu* createContextMenu();
    // Inserts the clipboard's text with every character the filter refuses left out.
    void pasteFiltered();
    void deleteSelection();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vorel::qt
