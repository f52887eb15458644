#pragma once

// TVPaint JSON clips: one layer per exported column, each listing its
// instances (the distinct drawings it shows) with the rows where their
// exposures begin and the files that hold them, relative to the scene's
// folder. Only raster drawings kept in or below the scene's folder are
// exported; every other cell counts as an empty row.

#include "tfilepath.h"
#include "txshcell.h"

#include "jsonwriter.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

class KravoScene;
class TXsheet;
class TXshCellColumn;

namespace TvpJsonIo {

enum BlendMode { BlendMode_Color = 0, BlendMode_Darken = 1, BlendModeCount = 2 };

// The names of the blending modes, in the order they are looked up.
const QMap<QString, BlendMode> &blendingMatch();

// A frame number as the sheet shows it with letters: 123 gives "12C".
QString frameNumberWithLetters(int frame);

class TvpJsonVersion {
public:
  int m_major = 0;
  int m_minor = 0;

  void setVersion(int major, int minor) {
    m_major = major;
    m_minor = minor;
  }
  void write(JsonWriter &out) const;
};

class TvpJsonLayerLinkItem {
public:
  int m_instance_index = 0;
  QString m_instance_name;
  QString m_file;
  QList<int> m_images;

  void build(int instance_index, QString instance_name, QString file, QList<int> images);
  void write(JsonWriter &out) const;
};

class TvpJsonLayer {
public:
  QString m_name;
  bool m_visible  = true;
  int m_position  = 0;
  int m_opacity   = 255;
  int m_start     = 0;
  int m_end       = 0;
  BlendMode m_blending_mode = BlendMode_Color;
  QList<TvpJsonLayerLinkItem> m_link;

  void build(int index, KravoScene *scene, TXshCellColumn *column);
  void write(JsonWriter &out) const;
  bool isEmpty() const { return m_link.isEmpty(); }
};

class TvpJsonClip {
public:
  QString m_name;
  QSize m_cameraSize;
  double m_framerate        = 24;
  double m_pixelaspectratio = 1;
  int m_image_count         = 0;
  QColor m_bg;
  QList<TvpJsonLayer> m_layers;

  void build(KravoScene *scene, TXsheet *xsheet);
  void write(JsonWriter &out) const;
  bool isEmpty() const { return m_layers.isEmpty(); }
};

class TvpJsonProject {
public:
  QString m_formatExtension;
  TvpJsonClip m_clip;

  void build(KravoScene *scene, TXsheet *xsheet);
  void write(JsonWriter &out) const;
  bool isEmpty() const { return m_clip.isEmpty(); }
};

class TvpJsonData {
public:
  TvpJsonVersion m_version;
  TvpJsonProject m_project;

  void build(KravoScene *scene, TXsheet *xsheet);
  void write(JsonWriter &out) const;
  bool isEmpty() const { return m_project.isEmpty(); }
};

// Builds the xsheet and writes it safely to path. False with the message to
// show: nothing to export, or why the file could not be written.
bool exportTvpJson(KravoScene *scene, TXsheet *xsheet, const TFilePath &path, QString *error);

}  // namespace TvpJsonIo
