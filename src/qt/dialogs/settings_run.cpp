#include "qt/dialogs/settings_run.h"

#include <QMessageBox>
#include <QString>

#include "qt/dialogs/frm_settings.h"
#include "settings/settings_file.h"

namespace vorel::qt {
namespace {

class BoxSink final : public MessageSink {
  public:
    void showCriticalError(std::string_view text, std::string_view title) override {
        QMessageBox::critical(nullptr, QString::fromUtf8(title.data(), qsizetype(title.size())),
                              QString::fromUtf8(text.data(), qsizetype(text.size())),
                              QMessageBox::Ok);
    }
};

}  // namespace

int runSettingsRun(const std::filesystem::path& folder) {
    Settings settings = LoadSettings(folder);
    {
        frmSettings form(settings);
        form.exec();
    }
    // Saved however the dialog closed: Cancel writes back what was loaded (or the defaults).
    BoxSink sink;
    SaveSettings(folder, settings, sink);
    return 0;
}

}  // namespace vorel::qt
