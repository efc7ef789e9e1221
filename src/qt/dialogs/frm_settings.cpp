#include "qt/dialogs/frm_settings.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "qt/dialogs/form_support.h"
#include "qt/dialogs/frm_help.h"
#include "qt/dialogs/number_box.h"

namespace vorel::qt {
namespace {

constexpr int kKeyEscape = 27;
constexpr int kKeyEnter = 13;

// The old key codes for the two keys the window acts on; 0 for any other key.
int keyCodeOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Escape:
            return kKeyEscape;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyEnter;
        default:
            return 0;
    }
}

// Would this key press reach a text box as a typed character, and is that character one the
// boxes refuse? Keys that type nothing (arrows, Delete, Home, Tab, Shift+Insert) pass, as they
// never reached the old KeyPress handler either.
bool isRefusedCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Backspace) return (mods & Qt::ControlModifier) != 0;  // Ctrl: 127
    if (event.key() >= Qt::Key_Escape) return false;  // special keys above the printable range
    // Ctrl with a printable key types a control character: Ctrl+C, X, V and Z among them.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) return true;
    const QString text = event.text();
    if (text.isEmpty()) return false;
    for (const QChar ch : text)
        if (!acceptTypedChar(ch.unicode())) return true;
    return false;
}

}  // namespace

frmSettings::frmSettings(Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QString::fromUtf8(kSettingsCaption));
    setFont(formFont());
    resize(pixelSize(kSettingsClientArea));
    setSizeGripEnabled(false);

    QHash<QString, QWidget*> byName;
    for (const ControlPlace& place : kSettingsControls) {
        const QString caption = QString::fromUtf8(place.caption);
        QWidget* widget = nullptr;
        switch (place.kind) {
            case ControlKind::Label: {
                auto* label = new QLabel(caption, this);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                widget = label;
                break;
            }
            case ControlKind::DropDownList: {
                auto* list = new QComboBox(this);
                list->setEditable(false);
                // Item texts are shown as they stand: no access key in "Darken&Lighten random".
                for (const char* mode : kModeNames) list->addItem(QString::fromUtf8(mode));
                widget = list;
                break;
            }
            case ControlKind::TextBox: {
                auto* box = new NumberBox(this);
                box->setText(caption);
                widget = box;
                break;
            }
            case ControlKind::Button: {
                auto* button = new QPushButton(caption, this);
                // Enter and Esc belong to the window's key handler alone.
                button->setAutoDefault(false);
                button->setDefault(false);
                widget = button;
                break;
            }
            case ControlKind::MultiLineText:
            case ControlKind::LinkBox:
                continue;  // the help window's kinds
        }
        widget->setObjectName(QString::fromUtf8(place.name));
        widget->setGeometry(pixelRect(place));
        byName.insert(widget->objectName(), widget);
    }
    const auto get = [&](const char* name) { return byName.value(QString::fromUtf8(name)); };
    lblMode = static_cast<QLabel*>(get("lblMode"));
    cmbMode = static_cast<QComboBox*>(get("cmbMode"));
    lblMaxDevPerc = static_cast<QLabel*>(get("lblMaxDevPerc"));
    txtMaxDevPerc = static_cast<NumberBox*>(get("txtMaxDevPerc"));
    lblSpeed = static_cast<QLabel*>(get("lblSpeed"));
    txtSpeed = static_cast<NumberBox*>(get("txtSpeed"));
    lblInterval = static_cast<QLabel*>(get("lblInterval"));
    txtInterval = static_cast<NumberBox*>(get("txtInterval"));
    cmdHelpAbout = static_cast<QPushButton*>(get("cmdHelpAbout"));
    cmdDefault = static_cast<QPushButton*>(get("cmdDefault"));
    cmdOk = static_cast<QPushButton*>(get("cmdOk"));
    cmdCancel = static_cast<QPushButton*>(get("cmdCancel"));

    // A label's access key goes to the next control after it in the tab order that takes focus.
    for (QLabel* label : {lblMode, lblMaxDevPerc, lblSpeed, lblInterval}) {
        const char* target = accessKeyTarget(label->objectName().toStdString());
        if (target) label->setBuddy(get(target));
    }
    QWidget* previous = nullptr;
    for (const char* name : kSettingsTabOrder) {
        QWidget* widget = get(name);
        if (!widget || qobject_cast<QLabel*>(widget)) continue;
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }

    connect(cmdOk, &QPushButton::clicked, this, &frmSettings::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSettings::cmdCancel_Click);
    connect(cmdDefault, &QPushButton::clicked, this, &frmSettings::cmdDefault_Click);
    connect(cmdHelpAbout, &QPushButton::clicked, this, &frmSettings::cmdHelpAbout_Click);

    // Key preview: the window sees Esc and Enter before any control does.
    for (QWidget* child : byName) child->installEventFilter(this);

    Form_Load();
    cmdOk->setFocus(Qt::OtherFocusReason);
}

void frmSettings::Form_Load() { SettingsToControls(); }

bool frmSettings::Form_KeyDown(int keyCode) {
    if (keyCode == kKeyEscape) {
        cmdCancel_Click();
        return true;
    }
    if (keyCode == kKeyEnter) {
        cmdOk_Click();
        return true;
    }
    return false;
}

void frmSettings::keyPressEvent(QKeyEvent* event) {
    if (Form_KeyDown(keyCodeOf(*event))) {
        event->accept();
        return;
    }
    // Not QDialog's handler: that one would act on Enter and Esc a second time.
    QWidget::keyPressEvent(event);
}

bool frmSettings::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (Form_KeyDown(keyCodeOf(key))) return true;
            // txtSpeed_KeyPress, txtMaxDevPerc_KeyPress, txtInterval_KeyPress.
            if (isNumberBox(watched) && isRefusedCharacter(key)) return true;
            break;
        }
        case QEvent::FocusOut: {
            // txtSpeed_LostFocus, txtMaxDevPerc_LostFocus: only when the focus moves to another
            // control of this window, not when a popup opens or another window is activated.
            const auto reason = static_cast<const QFocusEvent&>(*event).reason();
            if ((watched == txtSpeed || watched == txtMaxDevPerc) &&
                reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                ClampPercentFields();
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmSettings::isNumberBox(const QObject* object) const {
    return object == txtSpeed || object == txtMaxDevPerc || object == txtInterval;
}

SettingsFields frmSettings::fieldsFromControls() const {
    return SettingsFields{cmbMode->currentIndex(), txtMaxDevPerc->text().toStdString(),
                          txtSpeed->text().toStdString(), txtInterval->text().toStdString()};
}

void frmSettings::showFields(const SettingsFields& fields) {
    cmbMode->setCurrentIndex(fields.modeIndex);
    txtMaxDevPerc->setText(QString::fromStdString(fields.maxDevPerc));
    txtSpeed->setText(QString::fromStdString(fields.speed));
    txtInterval->setText(QString::fromStdString(fields.interval));
}

void frmSettings::SettingsToControls() { showFields(::vorel::SettingsToControls(settings_)); }

void frmSettings::ControlsToSettings() {
    ::vorel::ControlsToSettings(fieldsFromControls(), settings_);
}

void frmSettings::ClampPercentFields() {
    SettingsFields fields = fieldsFromControls();
    ::vorel::ClampPercentFields(fields);
    // Only a text that changed is set again, so a box's caret and selection stay otherwise.
    const QString speed = QString::fromStdString(fields.speed);
    const QString maxDev = QString::fromStdString(fields.maxDevPerc);
    if (txtSpeed->text() != speed) txtSpeed->setText(speed);
    if (txtMaxDevPerc->text() != maxDev) txtMaxDevPerc->setText(maxDev);
}

void frmSettings::cmdOk_Click() {
    ControlsToSettings();
    accept();
}

void frmSettings::cmdCancel_Click() { reject(); }

void frmSettings::cmdDefault_Click() {
    SettingsFields fields = fieldsFromControls();
    applyDefaults(fields);
    showFields(fields);
}

void frmSettings::cmdHelpAbout_Click() {
    {
        frmHelp help(this);
        help.exec();
    }
    // Back to this window for the keyboard: without a window manager nobody else hands it back.
    activateWindow();
}

}  // namespace vorel::qt
