#include "qt/dialogs/frm_settings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

#include "qt/dialogs/form_support.h"
#include "qt/dialogs/frm_help.h"
#include "qt/dialogs/number_box.h"

namespace vorel::qt {
namespace {

// The core's key codes for the two keys the window acts on; 0 for any other key.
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
// boxes refuse? Keys that type nothing (arrows, Delete, Home, Tab, Shift+Insert) pass: they are
// no typed character, so the filter never sees them.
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

// The letter of an access key's key sequence (Alt+S gives 's'); 0 when it is not a letter.
char32_t accessLetter(const QKeySequence& sequence) {
    if (sequence.isEmpty()) return 0;
    const int key = sequence[0].key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return U'a' + char32_t(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return U'0' + char32_t(key - Qt::Key_0);
    return 0;
}

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

frmSettings::frmSettings(Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      form_(settings, *this) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QString::fromUtf8(kSettingsCaption));
    setFont(formFont());
    resize(pixelSize(kSettingsClientArea));
    setSizeGripEnabled(false);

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
                const std::string name = place.name;
                connect(button, &QPushButton::clicked, this, [this, name] { form_.click(name); });
                widget = button;
                break;
            }
            case ControlKind::MultiLineText:
            case ControlKind::LinkBox:
                continue;  // the help window's kinds
        }
        widget->setObjectName(QString::fromUtf8(place.name));
        widget->setGeometry(pixelRect(place));
        // Key preview, access keys and focus changes all pass through the form.
        widget->installEventFilter(this);
    }
    cmbMode = static_cast<QComboBox*>(control("cmbMode"));
    txtMaxDevPerc = static_cast<NumberBox*>(control("txtMaxDevPerc"));
    txtSpeed = static_cast<NumberBox*>(control("txtSpeed"));
    txtInterval = static_cast<NumberBox*>(control("txtInterval"));

    // A buddy makes a label show its access key underlined and claim the key; what the key then
    // does is the form's (see the Shortcut case in eventFilter).
    for (const ControlPlace& place : kSettingsControls) {
        if (place.kind != ControlKind::Label) continue;
        if (const char* target = accessKeyTarget(place.name))
            static_cast<QLabel*>(control(place.name))->setBuddy(control(target));
    }
    QWidget* previous = nullptr;
    for (const char* name : kSettingsTabOrder) {
        QWidget* widget = control(name);
        if (!widget || qobject_cast<QLabel*>(widget)) continue;
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }

    form_.Form_Load();
}

QWidget* frmSettings::control(std::string_view name) const {
    return findChild<QWidget*>(qText(name), Qt::FindDirectChildrenOnly);
}

void frmSettings::keyPressEvent(QKeyEvent* event) {
    if (form_.Form_KeyDown(keyCodeOf(*event))) {
        event->accept();
        return;
    }
    // Not QDialog's handler: that one would act on Enter and Esc a second time.
    QWidget::keyPressEvent(event);
}

void frmSettings::closeEvent(QCloseEvent* event) {
    // The close box, like Cancel, leaves the settings as they were.
    form_.cmdCancel_Click();
    event->accept();
}

bool frmSettings::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (form_.Form_KeyDown(keyCodeOf(key))) return true;
            // The three boxes' typing filter (acceptTypedChar).
            if (isNumberBox(watched) && isRefusedCharacter(key)) return true;
            break;
        }
        case QEvent::Shortcut: {
            // Qt would click a button without moving the focus to it, so a box left by Alt+O
            // would never be clamped; the form moves the focus first, as the keyboard does.
            const auto& shortcut = static_cast<const QShortcutEvent&>(*event);
            if (form_.accessKey(accessLetter(shortcut.key()))) return true;
            break;
        }
        case QEvent::FocusOut: {
            // Only when the focus moves to another control of this window, not when a popup
            // opens or another window is activated.
            const auto reason = static_cast<const QFocusEvent&>(*event).reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                form_.LostFocus(watched->objectName().toStdString());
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

SettingsFields frmSettings::fields() const {
    return SettingsFields{cmbMode->currentIndex(), txtMaxDevPerc->text().toStdString(),
                          txtSpeed->text().toStdString(), txtInterval->text().toStdString()};
}

void frmSettings::setModeIndex(int index) { cmbMode->setCurrentIndex(index); }

void frmSettings::setText(std::string_view box, std::string_view text) {
    if (auto* edit = qobject_cast<NumberBox*>(control(box))) edit->setText(qText(text));
}

void frmSettings::setFocus(std::string_view name) {
    if (QWidget* widget = control(name)) widget->setFocus(Qt::ShortcutFocusReason);
}

void frmSettings::unload() { done(form_.tookSettings() ? Accepted : Rejected); }

void frmSettings::showHelp() {
    {
        frmHelp help(this);
        help.exec();
    }
    // Back to this window for the keyboard: without a window manager nobody else hands it back.
    activateWindow();
}

}  // namespace vorel::qt
