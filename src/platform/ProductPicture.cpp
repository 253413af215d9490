/*
 * Loads a product picture, works out its fit in twips, and shows it in pixels. ShowProductPicture
 * converts the picture, box and frame sizes to twips, passes them to FitProductPicture, and
 * converts the result back to pixels. It then draws the picture into a pixmap filled with the
 * box's background and fixes the box and frame to the fitted sizes.
 */
#include "platform/ProductPicture.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace {
QSize toTwips(const QSize& px) { return px * ProductPicture::kTwipsPerPixel; }
// Rounds to the nearest pixel, so 22 twips (about 1.47) becomes 1 pixel.
int toPixels(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / ProductPicture::kTwipsPerPixel)); }
QSize toPixels(const QSize& twips) { return {toPixels(twips.width()), toPixels(twips.height())}; }
}  // namespace

PictureFit FitProductPicture(const QSize& picture, const QSize& box, const QSize& frame) {
  PictureFit fit;
  fit.box = box;
  fit.frame = frame;
  // A picture with no width or height returns before the divisions below, so box and frame keep
  // their sizes.
  if (picture.width() <= 0 || picture.height() <= 0) return fit;
  fit.drawn = true;
  // A square picture takes the else branch and fills the box's height.
  if (picture.width() > picture.height()) {
    // Landscape: the whole width, the height to scale.
    const int h = static_cast<int>(std::lround(static_cast<float>(box.width()) * static_cast<float>(picture.height()) /
                                               static_cast<float>(picture.width())));
    fit.target = QRect(0, 0, box.width(), h);
    fit.box.setHeight(h);
    fit.frame.setHeight(h + 16);
  } else {
    const int w = static_cast<int>(std::lround(static_cast<float>(box.height()) * static_cast<float>(picture.width()) /
                                               static_cast<float>(picture.height())));
    fit.target = QRect(0, 0, w, box.height());
    fit.box.setWidth(w);
    fit.frame.setWidth(w + 16);
  }
  return fit;
}

ProductPicture::ProductPicture(QLabel* box, QWidget* frame) : box_(box), frame_(frame) {}

PictureFit ProductPicture::ShowProductPicture(const QString& path) {
  QImage loaded;
  // A failed load leaves picture_ as it was, so the earlier picture is fitted again.
  if (!path.isEmpty() && loaded.load(path)) picture_ = loaded;
  const QSize frameSize = frame_ ? frame_->size() : QSize();
  const PictureFit fit = FitProductPicture(toTwips(picture_.size()), toTwips(box_->size()), toTwips(frameSize));
  if (!fit.drawn) return fit;
  const QSize boxSize = toPixels(fit.box);
  const QRect target(toPixels(fit.target.x()), toPixels(fit.target.y()), toPixels(fit.target.width()),
                     toPixels(fit.target.height()));
  // Keeps the canvas at least one pixel each way when the fitted box rounds to zero.
  QPixmap canvas(boxSize.expandedTo(QSize(1, 1)));
  canvas.fill(box_->palette().color(box_->backgroundRole()));
  {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
  }
  box_->setFixedSize(boxSize);
  box_->setPixmap(canvas);
  if (frame_) frame_->setFixedSize(toPixels(fit.frame));
  return fit;
}
