#pragma once

// Letters drawn as a pencil draws them: round lines of one width,
// antialiased, black on white, in a 200 x 220 picture.

#include "tgeometry.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace LetterPicture {

const int W = 200, H = 220;
// The "A"'s lines, in raster pixels: the legs from their feet to the apex,
// and the bar between the legs.
const TPointD LeftFoot(40, 200), Apex(100, 20), RightFoot(160, 200);
const TPointD BarLeft(40 + 70.0 / 180 * 60, 130), BarRight(160 - 70.0 / 180 * 60, 130);

// "A", "O" or "S" in a line of the width.
inline QImage shapePicture(const QString &shape, double width) {
  QImage picture(W, H, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  auto q = [](const TPointD &p) { return QPointF(p.x, p.y); };
  if (shape == "A") {
    painter.drawLine(q(LeftFoot), q(Apex));
    painter.drawLine(q(Apex), q(RightFoot));
    painter.drawLine(q(BarLeft), q(BarRight));
  } else if (shape == "O") {
    painter.drawEllipse(QPointF(100, 110), 60, 85);
  } else if (shape == "S") {
    QPainterPath path(QPointF(150, 40));
    path.cubicTo(QPointF(60, 0), QPointF(20, 90), QPointF(100, 110));
    path.cubicTo(QPointF(180, 130), QPointF(140, 220), QPointF(50, 180));
    painter.drawPath(path);
  }
  return picture;
}

}  // namespace LetterPicture
