// frmHelp on the offscreen platform: texts, links through a recording opener, closing.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <memory>

#include "help/help_text.h"
#include "help/link_cursor.h"
#include "qt/dialogs/frm_help.h"
#include "qt/dialogs/link_opener.h"

using vorel::qt::frmHelp;

namespace {

struct Shown {
    std::unique_ptr<frmHelp> form = std::make_unique<frmHelp>();
    Shown() {
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get())) qWarning("help window not active");
    }
    template <typename T = QWidget>
    T* child(const char* name) const {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
};

QString focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

// Each line of a CR LF text, as the text view holds it.
QString asShown(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace("\r\n", "\n");
    return s;
}

}  // namespace

class FrmHelpTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        recorded_.clear();
        previous_ = vorel::qt::setUrlOpener([this](const QUrl& url) { recorded_ << url; });
    }
    void cleanup() { vorel::qt::setUrlOpener(previous_); }

    void windowAndPlaces();
    void texts();
    void linkBoxesLookLikeLinks();
    void linkPointerIsTheHandPicture();
    void linksSitOnTheirAboutLines();
    void clickingTheLinksOpensThem();
    void closeButtonEscAndCloseBox_data();
    void closeButtonEscAndCloseBox();
    void keysOnEachControl_data();
    void keysOnEachControl();
    void tabOrder();

  private:
    QList<QUrl> recorded_;
    vorel::qt::UrlOpener previous_;
};

void FrmHelpTest::windowAndPlaces() {
    Shown s;
    QCOMPARE(s.form->windowTitle(), QStringLiteral("Vorel Screensaver Help"));
    QCOMPARE(s.form->size(), QSize(339, 251));  // 5085 x 3765 twips
    QCOMPARE(s.form->minimumSize(), s.form->maximumSize());
    QVERIFY(!(s.form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(s.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(s.child("txtHelp")->geometry(), QRect(0, 0, 337, 158));
    QCOMPARE(s.child("txtAbout")->geometry(), QRect(0, 160, 249, 89));
    QCOMPARE(s.child("cmdClose")->geometry(), QRect(256, 224, 81, 25));
    QCOMPARE(s.child("txtHomepage")->x(), 64);
    QCOMPARE(s.child("txtEmail")->x(), 64);
    QCOMPARE(s.child<QPushButton>("cmdClose")->text(), QStringLiteral("&Close"));
    // Centred on its screen.
    const QPoint centre = s.form->frameGeometry().center();
    const QPoint screenCentre = s.form->screen()->geometry().center();
    QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())));
}

void FrmHelpTest::texts() {
    Shown s;
    auto* help = s.child<QPlainTextEdit>("txtHelp");
    auto* about = s.child<QPlainTextEdit>("txtAbout");
    QVERIFY(help && about);
    QCOMPARE(help->toPlainText(), asShown(vorel::helpText(vorel::HelpSystem::Linux)));
    QCOMPARE(about->toPlainText(), asShown(vorel::aboutText()));
    QVERIFY(help->isReadOnly());
    QVERIFY(about->isReadOnly());
    QCOMPARE(help->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The help text is longer than its box: it scrolls.
    QVERIFY(help->verticalScrollBar()->maximum() > 0);
    QVERIFY(help->toPlainText().contains("\t-Burning: Darkens the screen along the edges."));
    QVERIFY(help->toPlainText().contains("at each \"pass\" of the screen."));
    QVERIFY(!help->toPlainText().contains('\r'));
    // Linux users are told about the package and their idle tool, not a Windows directory.
    QVERIFY(help->toPlainText().contains("sudo apt install"));
    QVERIFY(help->toPlainText().contains("MIT licence"));
    QVERIFY(!help->toPlainText().contains(".scr"));
    // Typing into a read-only text changes nothing.
    help->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(help, "xyz");
    QCOMPARE(help->toPlainText(), asShown(vorel::helpText(vorel::HelpSystem::Linux)));
}

void FrmHelpTest::linkBoxesLookLikeLinks() {
    Shown s;
    const struct {
        const char* name;
        std::string text;
    } links[] = {{"txtHomepage", vorel::homepageText()}, {"txtEmail", vorel::mailAddress()}};
    for (const auto& l : links) {
        auto* box = s.child<QLineEdit>(l.name);
        QVERIFY2(box, l.name);
        QCOMPARE(box->text(), QString::fromStdString(l.text));
        QVERIFY(box->isReadOnly());
        QVERIFY(!box->hasFrame());
        QCOMPARE(box->palette().color(QPalette::Text), QColor(0, 0, 255));
        QVERIFY(box->width() >= 73);
        QVERIFY(box->geometry().right() <= s.child("txtAbout")->geometry().right());
    }
}

// Both links show the program's own two-colour hand, not the theme's, with its hot spot at the
// fingertip.
void FrmHelpTest::linkPointerIsTheHandPicture() {
    Shown s;
    for (const char* name : {"txtHomepage", "txtEmail"}) {
        const QCursor cursor = s.child(name)->cursor();
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), QPoint(5, 0));
        const QImage bitmap = cursor.bitmap().toImage();
        const QImage mask = cursor.mask().toImage();
        QCOMPARE(bitmap.size(), QSize(32, 32));
        QCOMPARE(mask.size(), QSize(32, 32));
        // Mask clear: transparent; mask set: black where the bitmap is set, else white.
        for (int y = 0; y < 32; ++y) {
            QString row;
            for (int x = 0; x < 32; ++x) {
                const bool drawn = mask.pixelIndex(x, y) == Qt::color1;
                const bool black = bitmap.pixelIndex(x, y) == Qt::color1;
                row += !drawn ? QLatin1Char('.') : black ? QLatin1Char('B') : QLatin1Char('W');
            }
            QCOMPARE(row, QString::fromLatin1(vorel::kLinkCursorRows[static_cast<std::size_t>(y)]));
        }
    }
}

void FrmHelpTest::linksSitOnTheirAboutLines() {
    Shown s;
    auto* about = s.child<QPlainTextEdit>("txtAbout");
    const struct {
        const char* name;
        int line;
        const char* label;
    } links[] = {{"txtHomepage", 4, "Homepage:"}, {"txtEmail", 5, "E-mail:"}};
    for (const auto& l : links) {
        const QTextBlock block = about->document()->findBlockByNumber(l.line);
        QCOMPARE(block.text(), QString::fromLatin1(l.label));
        const QRect caret = about->cursorRect(QTextCursor(block));
        const int lineMiddle = about->viewport()->mapTo(s.form.get(), caret.center()).y();
        const QRect box = s.child(l.name)->geometry();
        QVERIFY2(box.top() <= lineMiddle && lineMiddle <= box.bottom(), l.name);
        // Right of the label's text, not over it.
        const int labelEnd = about->viewport()->mapTo(s.form.get(), caret.topLeft()).x() +
                             about->fontMetrics().horizontalAdvance(l.label);
        QVERIFY2(box.left() > labelEnd, l.name);
    }
}

void FrmHelpTest::clickingTheLinksOpensThem() {
    Shown s;
    QTest::mouseClick(s.child("txtHomepage"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(recorded_.size(), 1);
    QCOMPARE(recorded_[0], QUrl(QString::fromStdString(vorel::homepageUrl())));
    QTest::mouseClick(s.child("txtEmail"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(recorded_.size(), 2);
    QCOMPARE(recorded_[1].toString(), QStringLiteral("mailto:") + vorel::mailAddress().c_str());
    QCOMPARE(recorded_[1].scheme(), QStringLiteral("mailto"));
    // The address opened is the program's own, not what the box shows.
    s.child<QLineEdit>("txtHomepage")->setText(QStringLiteral("https://elsewhere.invalid/"));
    QTest::mouseClick(s.child("txtHomepage"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(recorded_.value(2), QUrl(QString::fromStdString(vorel::homepageUrl())));
    // Other controls and other buttons open nothing.
    QTest::mouseClick(s.child("txtAbout"), Qt::LeftButton);
    QTest::mouseClick(s.child("txtEmail"), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(recorded_.size(), 3);
    QVERIFY(s.form->isVisible());
}

void FrmHelpTest::closeButtonEscAndCloseBox_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "click";
    QTest::newRow("Alt+C") << "alt-c";
    QTest::newRow("Esc in the help text") << "esc-help";
    QTest::newRow("Esc on a link") << "esc-link";
    QTest::newRow("close box") << "close";
}

void FrmHelpTest::closeButtonEscAndCloseBox() {
    QFETCH(QString, how);
    Shown s;
    QSignalSpy finished(s.form.get(), &QDialog::finished);
    if (how == "click") {
        QTest::mouseClick(s.child("cmdClose"), Qt::LeftButton);
    } else if (how == "alt-c") {
        QTest::keyClick(s.form.get(), Qt::Key_C, Qt::AltModifier);
    } else if (how == "esc-help") {
        s.child("txtHelp")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("txtHelp"));
        QTest::keyClick(s.child("txtHelp"), Qt::Key_Escape);
    } else if (how == "esc-link") {
        s.child("txtEmail")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("txtEmail"));
        QTest::keyClick(s.child("txtEmail"), Qt::Key_Escape);
    } else {
        QVERIFY(s.form->close());
    }
    QTRY_VERIFY(!s.form->isVisible());
    QCOMPARE(finished.count(), 1);
    QVERIFY(recorded_.isEmpty());
}

// Enter presses the focused Close button, as a focused push button is pressed on Windows; the
// window has no default button, so Enter anywhere else does nothing, even after the focus has
// passed over Close. Esc closes from every control.
void FrmHelpTest::keysOnEachControl_data() {
    QTest::addColumn<int>("tabs");  // from the first control, txtHelp
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("Return on Close") << 1 << "cmdClose" << int(Qt::Key_Return) << none << true;
    QTest::newRow("keypad Enter on Close")
        << 1 << "cmdClose" << int(Qt::Key_Enter) << keypad << true;
    QTest::newRow("Space on Close") << 1 << "cmdClose" << int(Qt::Key_Space) << none << true;
    QTest::newRow("Alt+Return on Close")
        << 1 << "cmdClose" << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
    QTest::newRow("Esc on Close") << 1 << "cmdClose" << int(Qt::Key_Escape) << none << true;
    QTest::newRow("Esc in the about text")
        << 2 << "txtAbout" << int(Qt::Key_Escape) << none << true;
    QTest::newRow("Return in the help text")
        << 0 << "txtHelp" << int(Qt::Key_Return) << none << false;
    QTest::newRow("keypad Enter in the help text")
        << 0 << "txtHelp" << int(Qt::Key_Enter) << keypad << false;
    QTest::newRow("Return in the about text, past Close")
        << 2 << "txtAbout" << int(Qt::Key_Return) << none << false;
    QTest::newRow("Return on the homepage link")
        << 3 << "txtHomepage" << int(Qt::Key_Return) << none << false;
    QTest::newRow("keypad Enter on the mail link")
        << 4 << "txtEmail" << int(Qt::Key_Enter) << keypad << false;
    QTest::newRow("Return back in the help text, past everything")
        << 5 << "txtHelp" << int(Qt::Key_Return) << none << false;
}

void FrmHelpTest::keysOnEachControl() {
    QFETCH(int, tabs);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    Shown s;
    QTRY_COMPARE(focusName(), QStringLiteral("txtHelp"));
    for (int i = 0; i < tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), focus);
    QSignalSpy finished(s.form.get(), &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (closes) {
        QTRY_VERIFY(!s.form->isVisible());
        QCOMPARE(finished.count(), 1);
    } else {
        QCoreApplication::processEvents();
        QVERIFY(s.form->isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(focusName(), focus);
    }
    QVERIFY(recorded_.isEmpty());
}

void FrmHelpTest::tabOrder() {
    Shown s;
    QTRY_COMPARE(focusName(), QStringLiteral("txtHelp"));
    const QStringList order = {"cmdClose", "txtAbout", "txtHomepage", "txtEmail", "txtHelp"};
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), next);
    }
}

QTEST_MAIN(FrmHelpTest)
#include "tst_frm_help.moc"
