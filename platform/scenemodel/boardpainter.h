#pragma once

// Draws a clapperboard (BoardSettings): the picture the renderer puts before
// the first frame and the board editor shows.

#include "toutputproperties.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

class KravoScene;

// What the items of a board show besides their own text.
struct BoardContext {
  QString m_projectName;
  QString m_sceneName;
  TFilePath m_scenePathAliased, m_scenePathFull;
  TFilePath m_moviePathAliased, m_moviePathFull;
  int m_frameCount   = 0;  // frames rendered, the board's excluded
  double m_frameRate = 24;
  QString m_userName;
  QDateTime m_now;

  // The scene's names and paths, the user and the current time; moviePath
  // is the output (absolute).
  static BoardContext fromScene(KravoScene *scene, const TFilePath &moviePath, int frameCount);
};

// The text an item shows: its free text, or the value its type names (the
// scene's name, the duration as frames, seconds+frames or HH:MM:SS:FF, ...);
// empty for an image item.
QString boardItemText(const BoardItem &item, const BoardContext &context);

// The board at size: each item in its rectangle (ratios of the board), texts
// in their font and colour at the largest size up to the item's maximum that
// fits, images scaled by their aspect-ratio mode. Opaque.
QImage paintBoard(const BoardSettings &board, const QSize &size, const BoardContext &context);
