/*
 * A link goes through AllowedLink first, and only a non-empty result reaches the handler stored by
 * SetUrlHandler or, with none stored, the desktop.
 */
#include "ui/prompts/LinkOpener.h"

#include <QDesktopServices>

namespace kr::ui {

namespace {

UrlHandler& Handler() {
  static UrlHandler handler;
  return handler;
}

}  // namespace

QUrl AllowedLink(const QString& target) {
  const QUrl url(target, QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
    return url;
  if (scheme == QLatin1String("mailto") && !url.path().isEmpty() && url.host().isEmpty())
    return url;
  return {};
}

bool OpenLink(const QString& target) {
  const QUrl url = AllowedLink(target);
  if (url.isEmpty()) return false;
  if (Handler())
    Handler()(url);
  else
    QDesktopServices::openUrl(url);
  return true;
}

void SetUrlHandler(UrlHandler handler) { Handler() = std::move(handler); }

}  // namespace kr::ui
