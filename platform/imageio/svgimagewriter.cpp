#include "svgimagewriter.h"

#include "replacingfile.h"
#include "texception.h"
#include "tpalette.h"

#include <QBuffer>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cmath>

namespace {

QColor styleColor(const TPalette *palette, int styleId) {
  const TColorStyle *style = palette ? palette->getStyle(styleId) : nullptr;
  const TPixel32 c         = style ? style->getMainColor() : TPixel32::Black;
  return QColor(c.r, c.g, c.b, c.m);
}

}  // namespace

void SvgImageWriter::save(const TImageP &image) {
  const TVectorImageP vector = image;
  if (!vector) throw TImageException(getFilePath(), "only vector images can be written as SVG");

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QMutexLocker guard(vector->getMutex());
    TRectD box = vector->getBBox();
    if (box.isEmpty()) box = TRectD(0, 0, 1, 1);
    const QRectF view(0, 0, box.getLx(), box.getLy());

    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(int(std::ceil(view.width())), int(std::ceil(view.height()))));
    svg.setViewBox(view);
    svg.setTitle(QString::fromStdString(getFilePath().getName()));

    QPainter p(&svg);
    p.setRenderHint(QPainter::Antialiasing);
    // Vector images have y going up, SVG pictures down.
    p.translate(-box.x0, box.y1);
    p.scale(1, -1);
    for (int i = 0; i < vector->getStrokeCount(); ++i) {
      const TStroke *stroke = vector->getStroke(i);
      const int n           = stroke->getControlPointCount();
      if (n == 0) continue;
      const TThickPoint first = stroke->getControlPoint(0);
      QPainterPath path(QPointF(first.x, first.y));
      for (int c = 0; c < stroke->getChunkCount(); ++c) {
        const TThickPoint p1 = stroke->getControlPoint(2 * c + 1),
                          p2 = stroke->getControlPoint(2 * c + 2);
        path.quadTo(QPointF(p1.x, p1.y), QPointF(p2.x, p2.y));
      }
      QPen pen(styleColor(vector->getPalette(), stroke->getStyle()),
               std::max(2 * stroke->getMaxThickness(), 0.1));
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      if (n == 1)
        p.drawPoint(QPointF(first.x, first.y));
      else
        p.drawPath(path);
    }
  }
  ReplacingFile::writeFile(getFilePath(), bytes);
}
