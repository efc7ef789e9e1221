#include "qt/dialogs/link_opener.h"

#include <QDesktopServices>
#include <utility>

namespace vorel::qt {
namespace {

UrlOpener& currentOpener() {
    static UrlOpener opener;
    return opener;
}

}  // namespace

UrlOpener setUrlOpener(UrlOpener opener) {
    return std::exchange(currentOpener(), std::move(opener));
}

void openLink(const QUrl& url) {
    if (const UrlOpener& opener = currentOpener()) {
        opener(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

}  // namespace vorel::qt
