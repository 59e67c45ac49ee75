#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <cstdint>

#include "ui/app/DesktopIdentity.h"

namespace kr::ui {

namespace {

struct IconPicture {
  int size;
  const std::uint32_t* pixels;  // size x size, premultiplied ARGB
};

// kPictures: the icon's small drawings, made from data/icons/png at build
// time (data/IconPixels.cpp).
#include "ui/app/ApplicationIconPixels.inc"

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (const IconPicture& picture : kPictures) {
    // The image reads the pixels where they are; the pixmap takes them in
    // the form it keeps, without a conversion.
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.size, picture.size,
                       picture.size * 4, QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

void ApplyDesktopIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileId));
  QGuiApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace kr::ui
