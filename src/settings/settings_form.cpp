#include "settings/settings_form.h"

namespace vorel {

void SettingsForm::Form_Load() {
    const SettingsFields fields = SettingsToControls(settings_);
    view_.setModeIndex(fields.modeIndex);
    showTexts(fields);
    view_.setFocus(kSettingsTabOrder.front());
}

bool SettingsForm::Form_KeyDown(int keyCode) {
    if (unloaded_) return false;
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

bool SettingsForm::accessKey(char32_t letter) {
    if (unloaded_) return false;
    const ControlPlace* control = controlWithAccessKey(letter);
    if (!control) return false;
    if (control->kind == ControlKind::Label) {
        if (const char* target = accessKeyTarget(control->name)) view_.setFocus(target);
        return true;
    }
    view_.setFocus(control->name);
    // The focus move may have clamped a box; the click reads what the boxes show now.
    click(control->name);
    return true;
}

void SettingsForm::LostFocus(std::string_view control) {
    if (unloaded_ || (control != "txtSpeed" && control != "txtMaxDevPerc")) return;
    const SettingsFields before = view_.fields();
    SettingsFields after = before;
    ClampPercentFields(after);
    // Only a box whose text changes is set again, so the other keeps its caret and selection.
    if (after.speed != before.speed) view_.setText("txtSpeed", after.speed);
    if (after.maxDevPerc != before.maxDevPerc) view_.setText("txtMaxDevPerc", after.maxDevPerc);
}

void SettingsForm::click(std::string_view button) {
    if (button == "cmdOk") cmdOk_Click();
    if (button == "cmdCancel") cmdCancel_Click();
    if (button == "cmdDefault") cmdDefault_Click();
    if (button == "cmdHelpAbout") cmdHelpAbout_Click();
}

void SettingsForm::cmdOk_Click() {
    if (unloaded_) return;
    ControlsToSettings(view_.fields(), settings_);
    tookSettings_ = true;
    unload();
}

void SettingsForm::cmdCancel_Click() {
    if (!unloaded_) unload();
}

void SettingsForm::cmdDefault_Click() {
    if (unloaded_) return;
    SettingsFields fields = view_.fields();
    applyDefaults(fields);
    showTexts(fields);
}

void SettingsForm::showTexts(const SettingsFields& fields) {
    view_.setText("txtMaxDevPerc", fields.maxDevPerc);
    view_.setText("txtSpeed", fields.speed);
    view_.setText("txtInterval", fields.interval);
}

void SettingsForm::cmdHelpAbout_Click() {
    if (!unloaded_) view_.showHelp();
}

void SettingsForm::unload() {
    unloaded_ = true;
    view_.unload();
}

int runSettingsRun(const std::filesystem::path& folder, SettingsRunHost& host) {
    const LoadedSettings loaded = ReadSettingsFile(folder);
    Settings settings = loaded.settings;
    host.showSettingsDialog(settings);
    // Defaults shown in place of a file that could not be read are not the user's choice: left
    // as they were (Cancel, or OK on them), they never replace that file.
    const bool chosen = !(settings == loaded.settings);
    const bool unread = loaded.state == SettingsFileState::Unreadable ||
                        loaded.state == SettingsFileState::NoFolder;
    if (unread && !chosen) return 0;
    if (loaded.state == SettingsFileState::NoFolder) {
        host.showCriticalError(kSaveErrorText, kSaveErrorTitle,
                               "there is no home folder to keep the settings in (HOME is not set "
                               "and the account has none)");
        return 1;
    }
    // A run whose choices were not stored did not do its job: callers and scripts learn so.
    return SaveSettings(folder, settings, host) ? 0 : 1;
}

}  // namespace vorel
