#pragma once
// Where the help window's links go. The desktop's URL handler by default; tests put a recorder in.
#include <QUrl>
#include <functional>

namespace vorel::qt {

using UrlOpener = std::function<void(const QUrl&)>;

// Replaces how links are opened and returns the previous opener. An empty function brings back
// the desktop's URL handler.
UrlOpener setUrlOpener(UrlOpener opener);

// Hands the address over; a link that cannot be opened does nothing visible.
void openLink(const QUrl& url);

}  // namespace vorel::qt
