#pragma once
// What the settings window's behaviour (settings/settings_form.h) needs of a front end. It sits
// with the settings rather than in platform/ because it speaks in their terms (the fields, the
// record): platform/ holds only the interfaces that need nothing of the core.
#include <string_view>

#include "platform/message_sink.h"
#include "settings/dialog_logic.h"
#include "settings/settings.h"

namespace vorel {

// What the form needs of the window. Controls are named as in kSettingsControls.
class SettingsView {
  public:
    virtual ~SettingsView() = default;
    virtual SettingsFields fields() const = 0;
    virtual void setModeIndex(int index) = 0;
    // One of the three boxes.
    virtual void setText(std::string_view box, std::string_view text) = 0;
    // Gives the control the focus, as a click or Tab would. When a percentage box loses it, the
    // window reports that through SettingsForm::LostFocus before this returns.
    virtual void setFocus(std::string_view control) = 0;
    // Closes the window: the modal loop around it ends.
    virtual void unload() = 0;
    // The help window, modal over this one, until it closes.
    virtual void showHelp() = 0;
};

// What the settings run needs of a front end: the dialog, and a box for a failed save.
class SettingsRunHost : public MessageSink {
  public:
    // Shows frmSettings modally over settings (a SettingsForm on the front end's window).
    virtual void showSettingsDialog(Settings& settings) = 0;
};

}  // namespace vorel
