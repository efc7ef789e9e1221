#pragma once
// The settings dialog: mode, maximum deviation, speed and refresh interval, edited in place.
#include <QDialog>

#include "settings/dialog_logic.h"
#include "settings/settings.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vorel::qt {

class NumberBox;

class frmSettings final : public QDialog {
    Q_OBJECT
  public:
    // OK writes the dialog's values into settings; every other way out leaves them alone.
    explicit frmSettings(Settings& settings, QWidget* parent = nullptr);

    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdDefault_Click();
    void cmdHelpAbout_Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    // True when the key was Esc or Enter and has been acted on.
    bool Form_KeyDown(int keyCode);
    void SettingsToControls();
    void ControlsToSettings();
    void ClampPercentFields();

    SettingsFields fieldsFromControls() const;
    void showFields(const SettingsFields& fields);
    bool isNumberBox(const QObject* object) const;

    Settings& settings_;

    QLabel* lblMode = nullptr;
    QComboBox* cmbMode = nullptr;
    QLabel* lblMaxDevPerc = nullptr;
    NumberBox* txtMaxDevPerc = nullptr;
    QLabel* lblSpeed = nullptr;
    NumberBox* txtSpeed = nullptr;
    QLabel* lblInterval = nullptr;
    NumberBox* txtInterval = nullptr;
    QPushButton* cmdHelpAbout = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace vorel::qt
