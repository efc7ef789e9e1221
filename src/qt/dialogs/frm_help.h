#pragma once
// The help and about window opened from the settings dialog.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vorel::qt {

class frmHelp final : public QDialog {
    Q_OBJECT
  public:
    explicit frmHelp(QWidget* parent = nullptr);

    void cmdClose_Click();
    void txtHomepage_Click();
    void txtEmail_Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void alignLinksWithAboutLines();
    bool Form_KeyDown(int keyCode);

    QPlainTextEdit* txtHelp = nullptr;
    QPlainTextEdit* txtAbout = nullptr;
    QLineEdit* txtHomepage = nullptr;
    QLineEdit* txtEmail = nullptr;
    QPushButton* cmdClose = nullptr;
};

}  // namespace vorel::qt
