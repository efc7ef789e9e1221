// frmSettings on the offscreen platform: controls, keys, focus, buttons.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "modal_driver.h"
#include "qt/dialogs/frm_help.h"
#include "qt/dialogs/frm_settings.h"
#include "qt/dialogs/number_box.h"

using vorel::Settings;
using vorel::qt::frmHelp;
using vorel::qt::frmSettings;
using vorel::qt::NumberBox;

namespace {

struct Shown {
    Settings settings;
    std::unique_ptr<frmSettings> form;

    explicit Shown(Settings loaded = Settings{}) : settings(loaded) {
        form = std::make_unique<frmSettings>(settings);
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get())) qWarning("settings window not active");
    }
    template <typename T = QWidget>
    T* child(const char* name) const {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    QWidget* focus() const { return QApplication::focusWidget(); }
};

QString focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

}  // namespace

class FrmSettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void controlsAndPlacesFromTheTable();
    void listItemsShowTheirAmpersand();
    void showsTheLoadedSettings();
    void okHasTheFocusAndNoButtonIsDefault();
    void typedCharacters_data();
    void typedCharacters();
    void controlKeysDoNothingInTheBoxes();
    void contextMenuPasteIsFiltered();
    void shiftInsertPasteIsFiltered();
    void wholeTextSelectedOnFocus();
    void clampWhenAPercentBoxLosesFocus();
    void noClampOnEnter();
    void intervalIsNeverClamped();
    void accessKeysMoveTheFocus_data();
    void accessKeysMoveTheFocus();
    void buttonAccessKeyLeavesTheBoxClamped_data();
    void buttonAccessKeyLeavesTheBoxClamped();
    void tabOrder();
    void defaultLeavesTheModeAlone();
    void outcomes_data();
    void outcomes();
    void modeOutsideTheListShowsNoSelection();
    void helpOpensModallyAnyNumberOfTimes();
};

void FrmSettingsTest::controlsAndPlacesFromTheTable() {
    Shown s;
    QCOMPARE(s.form->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(s.form->size(), QSize(213, 202));  // 3195 x 3030 twips
    QVERIFY(s.form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(s.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    const struct {
        const char* name;
        QRect place;
        const char* caption;
    } expected[] = {
        {"lblMode", {8, 16, 41, 17}, "&Mode:"},
        {"cmbMode", {56, 16, 145, 21}, nullptr},
        {"lblMaxDevPerc", {8, 48, 97, 33}, "Maximum &deviation form original (%):"},
        {"txtMaxDevPerc", {168, 56, 33, 19}, "20"},
        {"lblSpeed", {8, 80, 57, 17}, "&Speed (%):"},
        {"txtSpeed", {168, 80, 33, 19}, "1"},
        {"lblInterval", {8, 104, 105, 17}, "&Refresh interval (ms):"},
        {"txtInterval", {168, 104, 33, 19}, "1000"},
        {"cmdHelpAbout", {24, 136, 73, 25}, "&Help/about..."},
        {"cmdDefault", {104, 136, 73, 25}, "D&efault"},
        {"cmdOk", {24, 168, 73, 25}, "&Ok"},
        {"cmdCancel", {104, 168, 73, 25}, "&Cancel"},
    };
    for (const auto& e : expected) {
        QWidget* w = s.child(e.name);
        QVERIFY2(w, e.name);
        QCOMPARE(w->geometry(), e.place);
        if (!e.caption) continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            QCOMPARE(label->text(), QString::fromLatin1(e.caption));
        else if (auto* button = qobject_cast<QPushButton*>(w))
            QCOMPARE(button->text(), QString::fromLatin1(e.caption));
        else if (auto* box = qobject_cast<QLineEdit*>(w))
            QCOMPARE(box->text(), QString::fromLatin1(e.caption));
        else
            QFAIL(e.name);
    }
}

void FrmSettingsTest::listItemsShowTheirAmpersand() {
    Shown s;
    auto* list = s.child<QComboBox>("cmbMode");
    QVERIFY(list);
    QVERIFY(!list->isEditable());
    const QStringList items = {"Fingerprints",         "Burning",       "Darken screen",
                               "Lighten screen",       "Darken random", "Lighten random",
                               "Darken&Lighten random"};
    QCOMPARE(list->count(), items.size());
    for (int i = 0; i < items.size(); ++i) QCOMPARE(list->itemText(i), items[i]);
    QCOMPARE(list->currentText(), QStringLiteral("Darken&Lighten random"));
}

void FrmSettingsTest::showsTheLoadedSettings() {
    Shown s(Settings{vorel::kBurning, 2.5f, 0.5f, 250});
    QCOMPARE(s.child<QComboBox>("cmbMode")->currentIndex(), 1);
    QCOMPARE(s.box("txtSpeed")->text(), QStringLiteral("2.5"));
    QCOMPARE(s.box("txtMaxDevPerc")->text(), QStringLiteral(".5"));
    QCOMPARE(s.box("txtInterval")->text(), QStringLiteral("250"));
}

void FrmSettingsTest::okHasTheFocusAndNoButtonIsDefault() {
    Shown s;
    QTRY_COMPARE(focusName(), QStringLiteral("cmdOk"));
    for (QPushButton* b : s.form->findChildren<QPushButton*>()) {
        QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));
        QVERIFY2(!b->autoDefault(), qPrintable(b->objectName()));
    }
}

void FrmSettingsTest::typedCharacters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    for (const char* box : {"txtSpeed", "txtMaxDevPerc", "txtInterval"}) {
        const QString b = QString::fromLatin1(box);
        QTest::addRow("%s letters", box) << b << "1a2B3"
                                         << "123";
        QTest::addRow("%s minus and plus", box) << b << "-5+6"
                                                << "56";
        QTest::addRow("%s several points", box) << b << "1.2.3"
                                                << "1.2.3";
        QTest::addRow("%s blank and comma", box) << b << "4 ,5"
                                                 << "45";
        QTest::addRow("%s only refused", box) << b << "abc-"
                                              << "";
    }
}

void FrmSettingsTest::typedCharacters() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Shown s;
    QLineEdit* edit = s.box(box.toLatin1().constData());
    edit->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), box);
    QTest::keyClick(edit, Qt::Key_Backspace);  // the whole text is selected: empties it
    QCOMPARE(edit->text(), QString());
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    // Backspace and the cursor keys still work.
    QTest::keyClicks(edit, "98");
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), shown + "8");
}

void FrmSettingsTest::controlKeysDoNothingInTheBoxes() {
    Shown s;
    QLineEdit* edit = s.box("txtInterval");
    edit->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("txtInterval"));
    QTest::keyClicks(edit, "123");
    QApplication::clipboard()->setText(QStringLiteral("777"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("123"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("123"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("123"));
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("777"));
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("123"));
}

void FrmSettingsTest::contextMenuPasteIsFiltered() {
    Shown s;
    auto* edit = s.child<NumberBox>("txtSpeed");
    QVERIFY(edit);
    edit->setText(QString());
    QApplication::clipboard()->setText(QStringLiteral("a1-2.b3 x"));
    std::unique_ptr<QMenu> menu(edit->createContextMenu());
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
        QVERIFY2(!a->text().contains("Undo", Qt::CaseInsensitive) &&
                     !a->text().contains("Redo", Qt::CaseInsensitive),
                 "the menu must not offer undo");
        if (a->objectName() == QLatin1String("edit-paste")) paste = a;
    }
    QVERIFY(paste);
    QVERIFY(paste->isEnabled());
    paste->trigger();
    QCOMPARE(edit->text(), QStringLiteral("12.3"));
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    edit->pasteFiltered();
    QCOMPARE(edit->text(), QStringLiteral("12.3"));
}

void FrmSettingsTest::shiftInsertPasteIsFiltered() {
    Shown s;
    QLineEdit* edit = s.box("txtMaxDevPerc");
    edit->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("txtMaxDevPerc"));
    QApplication::clipboard()->setText(QStringLiteral("-4e5"));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(edit->text(), QStringLiteral("45"));
}

void FrmSettingsTest::wholeTextSelectedOnFocus() {
    Shown s(Settings{0, 12.5f, 33.0f, 1500});
    QTRY_COMPARE(focusName(), QStringLiteral("cmdOk"));
    // By Tab, by an access key, and by a plain focus change.
    QTest::keyClick(s.focus(), Qt::Key_Tab);
    QTest::keyClick(s.focus(), Qt::Key_Tab);
    QTest::keyClick(s.focus(), Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("txtMaxDevPerc"));
    QCOMPARE(s.box("txtMaxDevPerc")->selectedText(), QStringLiteral("33"));
    QTest::keyClick(s.focus(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(focusName(), QStringLiteral("txtSpeed"));
    QCOMPARE(s.box("txtSpeed")->selectedText(), QStringLiteral("12.5"));
    s.box("txtInterval")->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("txtInterval"));
    QCOMPARE(s.box("txtInterval")->selectedText(), QStringLiteral("1500"));
    // Typing replaces the selection.
    QTest::keyClicks(s.focus(), "7");
    QCOMPARE(s.box("txtInterval")->text(), QStringLiteral("7"));
}

void FrmSettingsTest::clampWhenAPercentBoxLosesFocus() {
    Shown s;
    QLineEdit* speed = s.box("txtSpeed");
    QLineEdit* maxDev = s.box("txtMaxDevPerc");
    speed->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("txtSpeed"));
    QTest::keyClicks(speed, "150");
    QCOMPARE(speed->text(), QStringLiteral("150"));
    QTest::keyClick(speed, Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("txtInterval"));
    QCOMPARE(speed->text(), QStringLiteral("100"));

    // Leaving either box clamps both; a negative text (only a loaded value can have one) gives 0.
    maxDev->setText(QStringLiteral("-3"));
    speed->setText(QStringLiteral("250.5"));
    maxDev->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("txtMaxDevPerc"));
    QCOMPARE(maxDev->text(), QStringLiteral("-3"));
    QTest::keyClick(maxDev, Qt::Key_Tab);
    QCOMPARE(maxDev->text(), QStringLiteral("0"));
    QCOMPARE(speed->text(), QStringLiteral("100"));

    // Values inside the range stay exactly as typed.
    speed->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("txtSpeed"));
    QTest::keyClicks(speed, "1.2.3");
    QTest::keyClick(speed, Qt::Key_Tab);
    QCOMPARE(speed->text(), QStringLiteral("1.2.3"));
}

void FrmSettingsTest::noClampOnEnter() {
    Shown s;
    QLineEdit* speed = s.box("txtSpeed");
    speed->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("txtSpeed"));
    QTest::keyClicks(speed, "150");
    QTest::keyClick(speed, Qt::Key_Return);
    QCOMPARE(s.form->result(), int(QDialog::Accepted));
    QVERIFY(!s.form->isVisible());
    QCOMPARE(s.settings.speed, 150.0f);
}

void FrmSettingsTest::intervalIsNeverClamped() {
    Shown s;
    QLineEdit* interval = s.box("txtInterval");
    interval->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("txtInterval"));
    QTest::keyClicks(interval, "99999");
    QTest::keyClick(interval, Qt::Key_Tab);
    QCOMPARE(interval->text(), QStringLiteral("99999"));
    interval->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(interval, "0");
    QTest::keyClick(interval, Qt::Key_Tab);
    QCOMPARE(interval->text(), QStringLiteral("0"));
}

void FrmSettingsTest::accessKeysMoveTheFocus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target");
    QTest::newRow("Alt+D") << int(Qt::Key_D) << "txtMaxDevPerc";
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "txtSpeed";
    QTest::newRow("Alt+R") << int(Qt::Key_R) << "txtInterval";
    QTest::newRow("Alt+M") << int(Qt::Key_M) << "txtSpeed";  // lblMode follows cmbMode
}

void FrmSettingsTest::accessKeysMoveTheFocus() {
    QFETCH(int, key);
    QFETCH(QString, target);
    Shown s;
    QTRY_COMPARE(focusName(), QStringLiteral("cmdOk"));
    QTest::keyClick(s.focus(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(focusName(), target);
    QVERIFY(s.form->isVisible());  // an access key to a box never closes the window
}

void FrmSettingsTest::buttonAccessKeyLeavesTheBoxClamped_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Alt+O") << int(Qt::Key_O) << true << "cmdOk";
    QTest::newRow("Alt+E") << int(Qt::Key_E) << false << "cmdDefault";
}

// The access key moves the focus to the button before the click, so the box is left and clamped
// as it is by the mouse; only Enter takes an unclamped value.
void FrmSettingsTest::buttonAccessKeyLeavesTheBoxClamped() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(QString, focus);
    Shown s;
    QLineEdit* speed = s.box("txtSpeed");
    QTest::keyClick(s.focus(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(focusName(), QStringLiteral("txtSpeed"));
    QTest::keyClicks(speed, "150");
    QTest::keyClick(s.focus(), Qt::Key(key), Qt::AltModifier);
    if (closes) {
        QTRY_VERIFY(!s.form->isVisible());
        QCOMPARE(s.settings.speed, 100.0f);
    } else {
        QCOMPARE(focusName(), focus);
        QCOMPARE(speed->text(), QStringLiteral("1"));  // clamped to 100, then Default
        QVERIFY(s.form->isVisible());
    }
}

void FrmSettingsTest::tabOrder() {
    Shown s;
    QTRY_COMPARE(focusName(), QStringLiteral("cmdOk"));
    const QStringList order = {"cmdCancel", "cmdHelpAbout", "txtMaxDevPerc", "cmbMode",
                               "txtSpeed",  "txtInterval",  "cmdDefault",    "cmdOk"};
    for (const QString& next : order) {
        QTest::keyClick(s.focus(), Qt::Key_Tab);
        QCOMPARE(focusName(), next);
    }
    QTest::keyClick(s.focus(), Qt::Key_Backtab);
    QCOMPARE(focusName(), QStringLiteral("cmdDefault"));
}

void FrmSettingsTest::defaultLeavesTheModeAlone() {
    Shown s(Settings{vorel::kLightenScreen, 7.0f, 8.0f, 9});
    s.child<QComboBox>("cmbMode")->setCurrentIndex(4);
    s.box("txtInterval")->setText(QStringLiteral("42"));
    QTest::mouseClick(s.child("cmdDefault"), Qt::LeftButton);
    QCOMPARE(s.box("txtSpeed")->text(), QStringLiteral("1"));
    QCOMPARE(s.box("txtMaxDevPerc")->text(), QStringLiteral("20"));
    QCOMPARE(s.box("txtInterval")->text(), QStringLiteral("1000"));
    QCOMPARE(s.child<QComboBox>("cmbMode")->currentIndex(), 4);
    QVERIFY(s.form->isVisible());
    // Nothing is taken until OK.
    QCOMPARE(s.settings, (Settings{vorel::kLightenScreen, 7.0f, 8.0f, 9}));
}

void FrmSettingsTest::outcomes_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("taken");
    QTest::newRow("OK button") << "ok" << true;
    QTest::newRow("Alt+O") << "alt-o" << true;
    QTest::newRow("Enter in a box") << "enter" << true;
    QTest::newRow("Enter on Cancel") << "enter-on-cancel" << true;
    QTest::newRow("Cancel button") << "cancel" << false;
    QTest::newRow("Esc in a box") << "esc" << false;
    QTest::newRow("Esc in the list") << "esc-list" << false;
    QTest::newRow("close box") << "close" << false;
}

void FrmSettingsTest::outcomes() {
    QFETCH(QString, how);
    QFETCH(bool, taken);
    const Settings loaded{vorel::kFingerprints, 3.0f, 40.0f, 500};
    Shown s(loaded);
    s.child<QComboBox>("cmbMode")->setCurrentIndex(5);
    s.box("txtSpeed")->setText(QStringLiteral("4.5"));
    s.box("txtMaxDevPerc")->setText(QStringLiteral("60"));
    s.box("txtInterval")->setText(QStringLiteral("2.5"));
    QSignalSpy accepted(s.form.get(), &QDialog::accepted);
    QSignalSpy rejected(s.form.get(), &QDialog::rejected);

    if (how == "ok") {
        QTest::mouseClick(s.child("cmdOk"), Qt::LeftButton);
    } else if (how == "alt-o") {
        QTest::keyClick(s.focus(), Qt::Key_O, Qt::AltModifier);
    } else if (how == "enter") {
        s.box("txtInterval")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("txtInterval"));
        QTest::keyClick(s.focus(), Qt::Key_Enter);
    } else if (how == "enter-on-cancel") {
        s.child("cmdCancel")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("cmdCancel"));
        QTest::keyClick(s.focus(), Qt::Key_Return);
    } else if (how == "cancel") {
        QTest::mouseClick(s.child("cmdCancel"), Qt::LeftButton);
    } else if (how == "esc") {
        s.box("txtSpeed")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("txtSpeed"));
        QTest::keyClick(s.focus(), Qt::Key_Escape);
    } else if (how == "esc-list") {
        s.child("cmbMode")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("cmbMode"));
        QTest::keyClick(s.focus(), Qt::Key_Escape);
    } else if (how == "close") {
        QVERIFY(s.form->close());
    }
    QTRY_VERIFY(!s.form->isVisible());
    // One outcome, once: no second accept or reject from QDialog's own key handling.
    QCOMPARE(accepted.count() + rejected.count(), 1);
    QCOMPARE(accepted.count(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(s.settings, (Settings{vorel::kLightenRandom, 4.5f, 60.0f, 2}));
    else
        QCOMPARE(s.settings, loaded);
}

void FrmSettingsTest::modeOutsideTheListShowsNoSelection() {
    Shown s(Settings{9, 1.0f, 20.0f, 1000});
    QCOMPARE(s.child<QComboBox>("cmbMode")->currentIndex(), -1);
    QTest::mouseClick(s.child("cmdOk"), Qt::LeftButton);
    QCOMPARE(s.settings.mode, std::int16_t(9));
}

void FrmSettingsTest::helpOpensModallyAnyNumberOfTimes() {
    Shown s;
    int opened = 0;
    ModalDriver driver;
    const auto closeHelp = [&](QWidget* w) {
        ++opened;
        QVERIFY(w->isModal());
        QCOMPARE(w->parentWidget(), s.form.get());
        QCOMPARE(w->windowTitle(), QStringLiteral("Vorel Screensaver Help"));
        QTest::keyClick(w, Qt::Key_Escape);
    };
    driver.then(isA<frmHelp>, closeHelp).then(isA<frmHelp>, closeHelp);
    QTest::mouseClick(s.child("cmdHelpAbout"), Qt::LeftButton);
    QCOMPARE(opened, 1);
    QVERIFY(s.form->isVisible());
    QApplication::setActiveWindow(s.form.get());
    QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
    QTest::keyClick(s.form.get(), Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(opened, 2);
    QVERIFY(driver.allDone());
    QVERIFY(s.form->isVisible());
    QCOMPARE(s.form->findChildren<frmHelp*>().size(), 0);  // each help window is gone again
}

QTEST_MAIN(FrmSettingsTest)
#include "tst_frm_settings.moc"
