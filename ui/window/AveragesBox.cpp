/*
 * Joins both averages into one accessible name, which a factory installed by the first box built
 * exposes to screen readers under the status bar role.
 */
#include "ui/window/AveragesBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kr::ui {

namespace {

QAccessibleInterface* AveragesBoxAccessible(const QString& className, QObject* object) {
  // Null leaves objects of other classes to the other factories.
  if (className != QLatin1String(AveragesBox::staticMetaObject.className()) || !object->isWidgetType())
    return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
}

QString Average(const QString& caption, const QString& value) {
  return caption + QLatin1Char(' ') + (value.isEmpty() ? QStringLiteral("なし") : value);
}

}  // namespace

AveragesBox::AveragesBox(QWidget* parent) : QFrame(parent) {
  // The comma gives the static a value, as installFactory returns void.
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(AveragesBoxAccessible), true);
  setFrameStyle(QFrame::Box | QFrame::Sunken);
}

void AveragesBox::setAverages(const QString& priceCaption, const QString& price, const QString& stCaption,
                              const QString& st) {
  // Captions "A" and "B" with "5616" and an empty text give "A 5616、B なし".
  const QString name = Average(priceCaption, price) + QStringLiteral("、") + Average(stCaption, st);
  // An unchanged name is not set again, which spares readers a needless change event.
  if (accessibleName() != name) setAccessibleName(name);
}

}  // namespace kr::ui
