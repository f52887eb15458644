#include "boardpainter.h"

BoardContext BoardContext::fromScene(KravoScene *, const TFilePath &moviePath, int frameCount) {
  BoardContext context;
  context.m_moviePathFull = moviePath;
  context.m_frameCount    = frameCount;
  return context;
}

QString boardItemText(const BoardItem &item, const BoardContext &) { return item.m_text; }

QImage paintBoard(const BoardSettings &, const QSize &size, const BoardContext &) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}
