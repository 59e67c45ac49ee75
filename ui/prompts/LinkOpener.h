// Opens a web or mail link with the desktop's URL handler. Only http, https
// and mailto links are opened; anything else is refused. Tests replace the
// handler so that nothing is launched.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace kr::ui {

// The link as a URL when it may be opened (http or https with a host, or
// mailto with an address); an empty URL otherwise.
QUrl AllowedLink(const QString& target);

// Opens the link through the handler; false when it was refused.
bool OpenLink(const QString& target);

// Replaces the handler (QDesktopServices::openUrl); an empty function puts
// the desktop's handler back.
using UrlHandler = std::function<void(const QUrl&)>;
void SetUrlHandler(UrlHandler handler);

}  // namespace kr::ui
