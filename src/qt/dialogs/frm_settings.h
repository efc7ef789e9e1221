#pragma once
// The settings dialog's window on Linux: the controls, laid out from the shared table, and the
// events that feed the shared SettingsForm, which decides what each one does.
#include <QDialog>

#include "settings/settings.h"
#include "settings/settings_form.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vorel::qt {

class NumberBox;

class frmSettings final : public QDialog, private SettingsView {
    Q_OBJECT
  public:
    // OK writes the dialog's values into settings; every other way out leaves them alone.
    explicit frmSettings(Settings& settings, QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SettingsFields fields() const override;
    void setModeIndex(int index) override;
    void setText(std::string_view box, std::string_view text) override;
    void setFocus(std::string_view control) override;
    void unload() override;
    void showHelp() override;

    QWidget* control(std::string_view name) const;
    bool isNumberBox(const QObject* object) const;

    SettingsForm form_;

    QComboBox* cmbMode = nullptr;
    NumberBox* txtMaxDevPerc = nullptr;
    NumberBox* txtSpeed = nullptr;
    NumberBox* txtInterval = nullptr;
};

}  // namespace vorel::qt
