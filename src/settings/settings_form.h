#pragma once
// frmSettings's behaviour, written once: what loading, the keys, the buttons, an access key and
// leaving a percentage box do, and the settings run around the dialog. A front end builds the
// controls (settings/form_layout.h), implements SettingsView with them and feeds the window's
// events to a SettingsForm; it decides nothing itself.
#include <filesystem>
#include <string_view>

#include "settings/form_layout.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_view.h"

namespace vorel {

class SettingsForm final {
  public:
    // OK writes the controls into settings; every other way out leaves them alone.
    SettingsForm(Settings& settings, SettingsView& view) : settings_(settings), view_(view) {}

    // SettingsToControls, and the focus on the first control of the tab order (cmdOk).
    void Form_Load();
    // Key preview, for every key the window receives: Esc is Cancel, Enter is OK, whichever control
    // has the focus; Enter is the one way to OK without leaving the box, so it skips the clamp.
    // True when the key was acted on.
    bool Form_KeyDown(int keyCode);
    // Alt with a letter: a label's key moves the focus to its control (accessKeyTarget), a button's
    // moves the focus to the button and clicks it. Moving the focus first means a percentage box
    // left this way is clamped before OK reads it. False when no control has that key.
    bool accessKey(char32_t letter);
    // A control lost the focus: when it is one of the two percentage boxes, both are clamped,
    // speed first. The window reports every control losing the focus to another control of this
    // window (not to another window or a popup); others than the two are ignored.
    void LostFocus(std::string_view control);
    // A button was pressed (mouse, Space, or Enter on a focused button where the toolkit does so).
    void click(std::string_view button);

    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdDefault_Click();
    void cmdHelpAbout_Click();

    bool isUnloaded() const { return unloaded_; }
    // True once OK has taken the controls into the settings.
    bool tookSettings() const { return tookSettings_; }

  private:
    void showTexts(const SettingsFields& fields);
    void unload();

    Settings& settings_;
    SettingsView& view_;
    bool unloaded_ = false;
    bool tookSettings_ = false;
};

// LoadSettings, the dialog, then SaveSettings however it closed: Cancel writes back what was
// loaded, or the defaults; but a file that is there and could not be read, or no folder at all,
// gets only values the user changed (without a folder that is an error). A failed write has been
// shown to the user; the run still ends normally. Returns the exit status.
int runSettingsRun(const std::filesystem::path& folder, SettingsRunHost& host);

}  // namespace vorel
