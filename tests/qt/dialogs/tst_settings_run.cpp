// The settings run end to end on the offscreen platform: load, the dialog, save, the error box.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "modal_driver.h"
#include "qt/dialogs/frm_settings.h"
#include "qt/dialogs/settings_run.h"
#include "settings/settings_file.h"

using vorel::qt::frmSettings;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

constexpr char kDefaultBytes[] = " 6 \r\n 100 \r\n 2000 \r\n 1000 \r\n";

}  // namespace

class SettingsRunTest : public QObject {
    Q_OBJECT
  private slots:
    void savedHoweverTheDialogCloses_data();
    void savedHoweverTheDialogCloses();
    void typedSpeedStoredOnEnter();
    void writeFailureShowsTheErrorBoxAndWhyThenEndsWithAFailure();
};

void SettingsRunTest::savedHoweverTheDialogCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("before");  // empty: no settings file
    QTest::addColumn<QByteArray>("after");
    const QByteArray loaded = " 1 \r\n 250 \r\n 50 \r\n 300 \r\n";
    QTest::newRow("no file, Esc") << "esc" << QByteArray() << QByteArray(kDefaultBytes);
    QTest::newRow("no file, close box") << "close" << QByteArray() << QByteArray(kDefaultBytes);
    QTest::newRow("no file, OK") << "ok" << QByteArray() << QByteArray(kDefaultBytes);
    QTest::newRow("file, Cancel after editing") << "edit-cancel" << loaded << loaded;
    QTest::newRow("file, OK after editing")
        << "edit-ok" << loaded << QByteArray(" 1 \r\n 750 \r\n 50 \r\n 300 \r\n");
    QTest::newRow("unreadable file, Cancel")
        << "edit-cancel" << QByteArray("x\r\n") << QByteArray(kDefaultBytes);
}

void SettingsRunTest::savedHoweverTheDialogCloses() {
    QFETCH(QString, how);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path folder = fs::path(dir.path().toStdString()) / "vorel-screensaver";
    const fs::path file = folder / vorel::kSettingsFileName;
    if (!before.isEmpty()) writeAll(file, before.toStdString());

    ModalDriver driver;
    driver.then(isA<frmSettings>, [&](QWidget* w) {
        if (how.startsWith("edit-")) {
            auto* speed = w->findChild<QLineEdit*>("txtSpeed");
            speed->setText(QStringLiteral("7.5"));
        }
        if (how == "esc") QTest::keyClick(w, Qt::Key_Escape);
        if (how == "close") w->close();
        if (how == "ok" || how == "edit-ok")
            QTest::mouseClick(w->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
        if (how == "edit-cancel")
            QTest::mouseClick(w->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    });
    QCOMPARE(vorel::qt::runSettingsRun(folder), 0);
    QVERIFY(driver.allDone());
    QCOMPARE(QByteArray::fromStdString(readAll(file)), after);
}

void SettingsRunTest::typedSpeedStoredOnEnter() {
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "cfg";
    ModalDriver driver;
    driver.then(isA<frmSettings>, [&](QWidget* w) {
        auto* speed = w->findChild<QLineEdit*>("txtSpeed");
        speed->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(speed, "150");  // over 100: only leaving the box would clamp it
        QTest::keyClick(speed, Qt::Key_Return);
    });
    QCOMPARE(vorel::qt::runSettingsRun(folder), 0);
    QVERIFY(driver.allDone());
    QCOMPARE(readAll(folder / vorel::kSettingsFileName),
             std::string(" 6 \r\n 15000 \r\n 2000 \r\n 1000 \r\n"));
}

void SettingsRunTest::writeFailureShowsTheErrorBoxAndWhyThenEndsWithAFailure() {
    // A folder below a regular file cannot be made, even by root.
    QTemporaryDir dir;
    const fs::path blocker = fs::path(dir.path().toStdString()) / "not-a-folder";
    writeAll(blocker, "plain file");
    const fs::path folder = blocker / "vorel-screensaver";

    QString text, title, detail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    ModalDriver driver;
    driver.then(isA<frmSettings>, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); })
        .then(isA<QMessageBox>, [&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            text = box->text();
            detail = box->informativeText();
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
    QCOMPARE(vorel::qt::runSettingsRun(folder), 1);
    QVERIFY(driver.allDone());
    QCOMPARE(text, QStringLiteral("An error occurred while writing the settings file"));
    // Which file, and the system's reason.
    QVERIFY2(detail.startsWith(
                 QString::fromStdString((folder / "Vorel_Screensaver_Config.cfg").string() + ": ")),
             qPrintable(detail));
    QVERIFY2(detail.contains(QStringLiteral("Not a directory")), qPrintable(detail));
    QCOMPARE(title, QStringLiteral("Error!"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(readAll(blocker), std::string("plain file"));
}

QTEST_MAIN(SettingsRunTest)
#include "tst_settings_run.moc"
