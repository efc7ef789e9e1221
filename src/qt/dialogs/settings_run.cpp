#include "qt/dialogs/settings_run.h"

#include <QMessageBox>
#include <QString>

#include "qt/dialogs/frm_settings.h"
#include "settings/settings_form.h"

namespace vorel::qt {
namespace {

class QtSettingsRun final : public SettingsRunHost {
  public:
    void showSettingsDialog(Settings& settings) override {
        frmSettings form(settings);
        form.exec();
    }

    void showCriticalError(std::string_view text, std::string_view title) override {
        QMessageBox::critical(nullptr, QString::fromUtf8(title.data(), qsizetype(title.size())),
                              QString::fromUtf8(text.data(), qsizetype(text.size())),
                              QMessageBox::Ok);
    }
};

}  // namespace

int runSettingsRun(const std::filesystem::path& folder) {
    QtSettingsRun host;
    return ::vorel::runSettingsRun(folder, host);
}

}  // namespace vorel::qt
