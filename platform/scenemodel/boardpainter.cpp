#include "boardpainter.h"

#include "kravoscene.h"
#include "tproject.h"
#include "tsceneproperties.h"
#include "tsystem.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

BoardContext BoardContext::fromScene(KravoScene *scene, const TFilePath &moviePath, int frameCount) {
  BoardContext context;
  context.m_moviePathFull    = moviePath;
  context.m_moviePathAliased = moviePath;
  context.m_frameCount       = frameCount;
  context.m_userName         = TSystem::getUserName();
  context.m_now              = QDateTime::currentDateTime();
  if (scene) {
    if (TProject *project = scene->getProject()) context.m_projectName = project->getName();
    context.m_sceneName        = QString::fromStdWString(scene->getSceneName());
    context.m_scenePathFull    = scene->getScenePath();
    context.m_scenePathAliased = scene->codeFilePath(scene->getScenePath());
    context.m_moviePathAliased = scene->codeFilePath(moviePath);
    if (TSceneProperties *props = scene->getProperties())
      context.m_frameRate = props->getOutputProperties()->getFrameRate();
  }
  return context;
}

QString boardItemText(const BoardItem &item, const BoardContext &context) {
  // Durations count whole frames of the (rounded) rate: 30 frames at 24 fps
  // are one second and 6 frames.
  const int fps    = std::max(1, int(std::lround(context.m_frameRate)));
  const int frames = std::max(0, context.m_frameCount);
  switch (item.m_type) {
  case BoardItem::FreeText:
    return item.m_text;
  case BoardItem::ProjectName:
    return context.m_projectName;
  case BoardItem::SceneName:
    return context.m_sceneName;
  case BoardItem::Duration_Frame:
    return QString::number(frames);
  case BoardItem::Duration_SecFrame:
    return QString("%1 + %2").arg(frames / fps).arg(frames % fps, 2, 10, QChar('0'));
  case BoardItem::Duration_HHMMSSFF: {
    const int seconds = frames / fps;
    return QString("%1:%2:%3:%4")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'))
        .arg(frames % fps, 2, 10, QChar('0'));
  }
  case BoardItem::CurrentDate:
    return QLocale().toString(context.m_now.date(), QLocale::ShortFormat);
  case BoardItem::CurrentDateTime:
    return QLocale().toString(context.m_now, QLocale::ShortFormat);
  case BoardItem::UserName:
    return context.m_userName;
  case BoardItem::ScenePath_Aliased:
    return context.m_scenePathAliased.getQString();
  case BoardItem::ScenePath_Full:
    return context.m_scenePathFull.getQString();
  case BoardItem::MoviePath_Aliased:
    return context.m_moviePathAliased.getQString();
  case BoardItem::MoviePath_Full:
    return context.m_moviePathFull.getQString();
  case BoardItem::Image:
  case BoardItem::TypeCount:
    break;
  }
  return QString();
}

namespace {

// The largest pixel size, up to the item's maximum, at which the wrapped
// text fits the rectangle; at least 1.
int boardFittingPixelSize(const QFont &base, const QString &text, const QRectF &rect, int maximum) {
  int lo = 1, hi = std::max(1, maximum);
  auto fits = [&](int size) {
    QFont font = base;
    font.setPixelSize(size);
    const QRectF needed = QFontMetricsF(font).boundingRect(
        rect, Qt::AlignCenter | Qt::TextWordWrap, text);
    return needed.width() <= rect.width() + 0.5 && needed.height() <= rect.height() + 0.5;
  };
  if (fits(hi)) return hi;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

void boardDrawImage(QPainter &painter, const BoardItem &item, const QRectF &rect) {
  QImageReader reader(item.m_imgPath.getQString());
  // A board picture never needs more than the board's own pixels.
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > qint64(1) << 28) return;
  const QImage image = reader.read();
  if (image.isNull() || rect.width() < 1 || rect.height() < 1) return;
  const QSizeF scaled = QSizeF(image.size()).scaled(rect.size(), item.m_imgARMode);
  QRectF target(QPointF(), scaled);
  target.moveCenter(rect.center());
  painter.save();
  painter.setClipRect(rect);
  painter.drawImage(target, image);
  painter.restore();
}

}  // namespace

QImage paintBoard(const BoardSettings &board, const QSize &size, const BoardContext &context) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const BoardItem &item : board.m_items) {
    const QRectF rect(item.m_rect.x() * size.width(), item.m_rect.y() * size.height(),
                      item.m_rect.width() * size.width(), item.m_rect.height() * size.height());
    if (item.m_type == BoardItem::Image) {
      boardDrawImage(painter, item, rect);
      continue;
    }
    const QString text = boardItemText(item, context);
    if (text.isEmpty() || rect.width() < 1 || rect.height() < 1) continue;
    QFont font = item.m_font;
    font.setPixelSize(boardFittingPixelSize(font, text, rect, item.m_maximumFontSize));
    painter.setFont(font);
    painter.setPen(item.m_color);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, text);
  }
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}
