#pragma once

// One item of a clapperboard: a text or an image in a rectangle of the board.

#include "tfilepath.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class BoardItem {
public:
  enum Type {
    FreeText          = 0,
    ProjectName       = 1,
    SceneName         = 2,
    Duration_Frame    = 3,
    Duration_SecFrame = 4,
    Duration_HHMMSSFF = 5,
    CurrentDate       = 6,
    CurrentDateTime   = 7,
    UserName          = 8,
    ScenePath_Aliased = 9,
    ScenePath_Full    = 10,
    MoviePath_Aliased = 11,
    MoviePath_Full    = 12,
    Image             = 13,
    TypeCount         = 14
  };

  QString m_name;
  Type m_type;
  QRectF m_rect;  // in ratios of the board
  int m_maximumFontSize;
  QColor m_color;
  QFont m_font;
  QString m_text;
  TFilePath m_imgPath;
  Qt::AspectRatioMode m_imgARMode;

  BoardItem();
};
