#include "ui/sheet/CellPictures.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <utility>

namespace kr::ui {

bool CellPictures::draw(QPainter& painter, std::size_t cell, const CellLook& look, const QRect& footprint) {
  auto& pictures = kept_[cell];
  const QTransform toDevice = painter.deviceTransform();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& picture = pictures[i];
    if (picture.pixels.isNull() || !(picture.look == look) || picture.placement != toDevice ||
        picture.pixels.size() != footprint.size())
      continue;
    // Copied where the cell's device pixels begin, as CellFrames places a
    // frame: opaque pixels, one for one.
    painter.drawImage(toDevice.inverted().map(QPointF(footprint.topLeft())), picture.pixels);
    if (i != 0) std::swap(pictures[0], pictures[i]);
    return true;
  }
  return false;
}

void CellPictures::keep(QPainter& painter, const QWidget* widget, std::size_t cell, const CellLook& look,
                        const QRect& footprint) {
  // Only the window's own pixels: a grab or a render paints elsewhere, and
  // the device transform keys the pictures to where they were taken.
  QPaintEngine* engine = painter.paintEngine();
  QBackingStore* store = widget->backingStore();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!store || !device || device != store->paintDevice() || device->devType() != QInternal::Image) return;
  const QImage& screen = *static_cast<const QImage*>(device);
  if (!screen.rect().contains(footprint)) return;
  // Every pixel of the cell painted now, under the region being repainted
  // (its rectangles never overlap; the caller sees to the painter's own
  // clip).
  const QRegion repainted = engine->systemClip();
  if (!repainted.isEmpty()) {
    qint64 covered = 0;
    for (const QRect& area : repainted) {
      const QRect common = area & footprint;
      covered += qint64(common.width()) * common.height();
    }
    if (covered != qint64(footprint.width()) * footprint.height()) return;
  }
  QImage pixels = screen.copy(footprint);
  // The cell's pixels are opaque (its frame is): without an alpha channel
  // the picture is copied as it stands, not blended.
  if (pixels.format() == QImage::Format_ARGB32_Premultiplied) pixels = std::move(pixels).convertToFormat(QImage::Format_RGB32);
  pixels.setDevicePixelRatio(painter.device()->devicePixelRatioF());
  auto& pictures = kept_[cell];
  pictures[1] = std::move(pictures[0]);
  pictures[0] = Picture{look, painter.deviceTransform(), std::move(pixels)};
}

void CellPictures::clear() {
  for (auto& pictures : kept_) pictures = {};
}

}  // namespace kr::ui
