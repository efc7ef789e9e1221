#include "qt/dialogs/frm_help.h"

#include <QBitmap>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

#include "help/help_text.h"
#include "help/link_cursor.h"
#include "qt/dialogs/form_support.h"
#include "qt/dialogs/link_opener.h"

namespace vorel::qt {
namespace {

// The about text's "Homepage:" and "E-mail:" lines, counted from 0.
constexpr int kHomepageLine = 4;
constexpr int kEmailLine = 5;

// The texts keep CR LF for the Windows edit control; a Qt text view shows the CR, so drop it.
QString displayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

QPlainTextEdit* makeTextView(const QString& text, QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setTabChangesFocus(true);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setPlainText(text);
    return view;
}

// The program's own two-colour hand, the picture the Windows build carries as its cursor resource.
QCursor linkCursor() {
    const QSize size(kLinkCursorSize, kLinkCursorSize);
    const CursorPlane black = linkCursorPlane({CursorPixel::Black});
    const CursorPlane drawn = linkCursorPlane({CursorPixel::Black, CursorPixel::White});
    return QCursor(QBitmap::fromData(size, black.data(), QImage::Format_Mono),
                   QBitmap::fromData(size, drawn.data(), QImage::Format_Mono), kLinkCursorHotSpotX,
                   kLinkCursorHotSpotY);
}

QLineEdit* makeLinkBox(const QString& text, QWidget* parent) {
    auto* link = new QLineEdit(text, parent);
    link->setReadOnly(true);
    link->setFrame(false);
    link->setTextMargins(0, 0, 0, 0);
    link->setContentsMargins(0, 0, 0, 0);
    QPalette palette = link->palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(kLinkColorRgb));
    link->setPalette(palette);
    // The box shows the pointer itself, not the text edit's I-beam, wherever it is over it.
    link->setCursor(linkCursor());
    link->setCursorPosition(0);
    return link;
}

}  // namespace

frmHelp::frmHelp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QString::fromUtf8(kHelpCaption));
    setFont(formFont());
    setFixedSize(pixelSize(kHelpClientArea));

    txtHelp = makeTextView(displayText(helpText(HelpSystem::Linux)), this);
    txtHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAbout = makeTextView(displayText(aboutText()), this);
    txtAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The link boxes sit on the about text's "Homepage:" and "E-mail:" lines: the text must start
    // at the top with no extra margin so those lines stay where the table puts the links.
    txtAbout->document()->setDocumentMargin(2);
    txtHomepage = makeLinkBox(QString::fromStdString(homepageText()), this);
    txtEmail = makeLinkBox(QString::fromStdString(mailAddress()), this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    // Not auto-default: Qt would make it the window's default button, pressed by Enter from any
    // control. Enter presses it only while it has the focus (see eventFilter).
    cmdClose->setAutoDefault(false);

    const QList<QPair<const char*, QWidget*>> controls = {
        {"txtHelp", txtHelp},   {"txtAbout", txtAbout}, {"txtHomepage", txtHomepage},
        {"txtEmail", txtEmail}, {"cmdClose", cmdClose},
    };
    for (const auto& [name, widget] : controls) {
        widget->setObjectName(QString::fromUtf8(name));
        if (const ControlPlace* place = findControl(kHelpControls, name))
            widget->setGeometry(pixelRect(*place));
        widget->installEventFilter(this);  // key preview
    }
    // The addresses are build settings and may be longer than the boxes were drawn for: a link
    // box grows to its text, up to the about box's right edge, and names the whole address in its
    // tool tip.
    for (QLineEdit* link : {txtHomepage, txtEmail}) {
        const int limit = txtAbout->geometry().right() - 1 - link->x();
        const int wanted = link->fontMetrics().horizontalAdvance(link->text()) + 6;
        if (wanted > link->width()) link->resize(std::min(wanted, limit), link->height());
        link->setToolTip(link->text());
    }
    QWidget* previous = nullptr;
    for (const char* name : kHelpTabOrder) {
        QWidget* widget = findChild<QWidget*>(QString::fromUtf8(name));
        if (!widget) continue;
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }

    connect(cmdClose, &QPushButton::clicked, this, &frmHelp::cmdClose_Click);
    Form_Load();
}

void frmHelp::Form_Load() {
    if (parentWidget()) setWindowIcon(parentWidget()->windowIcon());
    txtHelp->setFocus(Qt::OtherFocusReason);
}

void frmHelp::alignLinksWithAboutLines() {
    // The table puts each link beside its line for the font the table was drawn with; any other
    // font moves the lines, so each link takes its line's height and place, keeping its left.
    const QTextDocument* about = txtAbout->document();
    const QList<QPair<QLineEdit*, int>> links = {{txtHomepage, kHomepageLine},
                                                 {txtEmail, kEmailLine}};
    for (const auto& [link, line] : links) {
        const QTextBlock block = about->findBlockByNumber(line);
        if (!block.isValid()) continue;
        const QRect caret = txtAbout->cursorRect(QTextCursor(block));
        const QPoint top = txtAbout->viewport()->mapTo(this, QPoint(0, caret.top()));
        const int height = std::max(caret.height(), link->fontMetrics().height());
        link->setGeometry(link->x(), top.y(), link->width(), height);
    }
}

void frmHelp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    alignLinksWithAboutLines();
    // Centred on the screen the window is on, frame included.
    if (const QScreen* where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->geometry().center());
        move(frame.topLeft());
    }
}

bool frmHelp::Form_KeyDown(int keyCode) {
    if (keyCode != kKeyEscape) return false;
    reject();
    return true;
}

void frmHelp::keyPressEvent(QKeyEvent* event) {
    if (Form_KeyDown(event->key() == Qt::Key_Escape ? kKeyEscape : 0)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Escape && Form_KeyDown(kKeyEscape)) return true;
        // As on Windows, Enter presses the push button that has the focus; with Alt held it is a
        // system key there and presses nothing.
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (watched == cmdClose && enter && !(key.modifiers() & Qt::AltModifier)) {
            cmdClose->click();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        auto* widget = static_cast<QWidget*>(watched);
        if (mouse.button() == Qt::LeftButton &&
            widget->rect().contains(mouse.position().toPoint())) {
            if (watched == txtHomepage) txtHomepage_Click();
            if (watched == txtEmail) txtEmail_Click();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmHelp::cmdClose_Click() { reject(); }

// The addresses are the program's own, not whatever the boxes happen to show.
void frmHelp::txtHomepage_Click() { openLink(QUrl(QString::fromStdString(homepageUrl()))); }

void frmHelp::txtEmail_Click() { openLink(QUrl(QString::fromStdString(mailtoUrl()))); }

}  // namespace vorel::qt
