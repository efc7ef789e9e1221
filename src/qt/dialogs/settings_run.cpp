#include "qt/dialogs/settings_run.h"

#include <QMessageBox>
#include <QString>
#include <cstdio>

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

    // The box keeps its words and adds which file and why, as the log on standard error does.
    void showCriticalError(std::string_view text, std::string_view title,
                           std::string_view detail) override {
        QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (!detail.empty()) {
            std::fprintf(stderr, "vorel-screensaver: %.*s: %.*s\n", int(text.size()), text.data(),
                         int(detail.size()), detail.data());
            std::fflush(stderr);
        }
        QMessageBox box(QMessageBox::Critical,
                        QString::fromUtf8(title.data(), qsizetype(title.size())), shown,
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        if (!detail.empty())
            box.setInformativeText(QString::fromUtf8(detail.data(), qsizetype(detail.size())));
        box.exec();
    }
};

}  // namespace

int runSettingsRun(const std::filesystem::path& folder) {
    QtSettingsRun host;
    return ::vorel::runSettingsRun(folder, host);
}

}  // namespace vorel::qt
