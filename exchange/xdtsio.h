#pragma once

// Exchange time sheets: a line "exchangeDigitalTimeSheet Save Data" and a
// JSON document of time tables, fields, tracks and keyed frames. The model
// reads and writes that document, builds it from an xsheet and expands a
// track back into one frame id per row.

#include "documentservices.h"

#include "tfilepath.h"

#include "jsonwriter.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class KravoScene;
class QComboBox;
class TXsheet;
class TXshCellColumn;

namespace XdtsIo {

// Whole int range: other programs' files may hold any number.
enum FieldId : int { CELL = 0, DIALOG = 3, CAMERAWORK = 5 };

// Sheets longer than this are refused: a hostile "duration" or "frame" would
// otherwise loop or fill the memory while rows are expanded.
constexpr int MaxRows = 1000000;

class XdtsHeader {
public:
  QString m_cut;
  QString m_scene;

  void read(const QJsonObject &json);
  void write(JsonWriter &out) const;
  bool isEmpty() const { return m_cut.isEmpty() && m_scene.isEmpty(); }
};

class XdtsFrameDataItem {
public:
  enum DataId : int { Default = 0 };
  enum { SYMBOL_TICK_1 = -100, SYMBOL_TICK_2 = -200 };

  DataId m_id = Default;
  QList<QString> m_values;

  XdtsFrameDataItem() = default;
  explicit XdtsFrameDataItem(const TFrameId &fid) : m_values{fid2Str(fid)} {}

  void read(const QJsonObject &json);
  void write(JsonWriter &out) const;
  TFrameId getFrameId() const;

  static TFrameId str2Fid(const QString &str);
  static QString fid2Str(const TFrameId &fid);
};

class XdtsTrackFrameItem {
public:
  QList<XdtsFrameDataItem> m_data;
  int m_frame = 0;

  XdtsTrackFrameItem() = default;
  XdtsTrackFrameItem(int frame, const TFrameId &fid) : m_data{XdtsFrameDataItem(fid)}, m_frame(frame) {}

  void read(const QJsonObject &json);
  void write(JsonWriter &out) const;
  // Needs a data item (readXdtsFile refuses frames without one).
  QPair<int, TFrameId> frameFid() const;
};

class XdtsFieldTrackItem {
public:
  QList<XdtsTrackFrameItem> m_frames;
  int m_trackNo = 0;

  explicit XdtsFieldTrackItem(int trackNo = 0) : m_trackNo(trackNo) {}

  void read(const QJsonObject &json);
  void write(JsonWriter &out) const;
  bool isEmpty() const { return m_frames.isEmpty(); }
  int getTrackNo() const { return m_trackNo; }

  // Fills the track from the column's changes; the column's level name, or a
  // null string (and no frames) when no cell has a level of drawings.
  QString build(TXshCellColumn *column);
  void addFrame(int frame, const TFrameId &fid) { m_frames.append(XdtsTrackFrameItem(frame, fid)); }
  // One frame id per row from row 0; the rows of tick symbols go to the lists.
  QVector<TFrameId> getCellFrameIdTrack(QList<int> &tick1, QList<int> &tick2) const;
};

class XdtsTimeTableFieldItem {
public:
  FieldId m_fieldId;
  QList<XdtsFieldTrackItem> m_tracks;

  explicit XdtsTimeTableFieldItem(FieldId id = CELL) : m_fieldId(id) {}

  void read(const QJsonObject &json);
  void write(JsonWriter &out) const;
  bool isCellField() const { return m_fieldId == CELL; }
  void build(TXsheet *xsheet, QStringList &columnLabels);
  QList<int> getOccupiedColumns() const;
  QVector<TFrameId> getColumnTrack(int col, QList<int> &tick1, QList<int> &tick2) const;
};

class XdtsTimeTableHeaderItem {
public:
  FieldId m_fieldId;
  QStringList m_names;

  explicit XdtsTimeTableHeaderItem(FieldId id = CELL) : m_fieldId(id) {}

  void read(const QJsonObject &json);
  void write(JsonWriter &out) const;
  bool isCellField() const { return m_fieldId == CELL; }
  QStringList getLayerNames() const { return m_names; }
  void addName(const QString &name) { m_names.append(name); }
  void build(const QStringList &columnLabels) { m_names += columnLabels; }
};

class XdtsTimeTableItem {
public:
  QList<XdtsTimeTableFieldItem> m_fields;
  int m_cellFieldIndex = -1;
  int m_duration       = 0;
  QString m_name;
  QList<XdtsTimeTableHeaderItem> m_timeTableHeaders;
  int m_cellHeaderIndex = -1;

  void read(const QJsonObject &json);
  void write(JsonWriter &out) const;
  void build(TXsheet *xsheet, const QString &name, int duration);
  QStringList getLevelNames() const;
  XdtsTimeTableFieldItem &getCellField() { return m_fields[m_cellFieldIndex]; }
  const XdtsTimeTableFieldItem &getCellField() const { return m_fields[m_cellFieldIndex]; }
  const XdtsTimeTableHeaderItem &getCellHeader() const {
    return m_timeTableHeaders[m_cellHeaderIndex];
  }
  int getDuration() const { return m_duration; }
  bool isEmpty() const {
    return m_duration == 0 || m_fields.isEmpty() || m_timeTableHeaders.isEmpty();
  }
};

class XdtsData {
public:
  enum Version : int { Ver_2018_11_29 = 5 };

  XdtsHeader m_header;
  QList<XdtsTimeTableItem> m_timeTables;
  Version m_version;

  explicit XdtsData(Version version = Ver_2018_11_29) : m_version(version) {}

  void read(const QJsonObject &json);
  void write(JsonWriter &out) const;
  void build(TXsheet *xsheet, const QString &name, int duration);
  QStringList getLevelNames() const;
  XdtsTimeTableItem &timeTable() { return m_timeTables[0]; }
  const XdtsTimeTableItem &timeTable() const { return m_timeTables[0]; }
  bool isEmpty() const { return m_timeTables.isEmpty(); }
};

bool frameLessThan(const QPair<int, TFrameId> &a, const QPair<int, TFrameId> &b);

// The options the builder reads: the cell marks written as the two tick
// symbols (-1 none) and whether hidden columns are exported too.
void setExportOptions(int tick1Id, int tick2Id, bool exportAllColumns);

// Reads and checks a sheet: the identifier, the JSON, a time table with a cell
// field and header, rows within MaxRows, tracks within the names and keyed
// frames with a cell. False with the reason in *error when anything fails.
bool readXdtsFile(const TFilePath &path, XdtsData &data, QString *error);

// Reads the JSON of a sheet straight into data, as XdtsData::read reads
// Qt's document of it; false, with data untouched, when the text holds
// anything out of the ordinary that only Qt's reader should decide.
bool readXdtsJson(const QByteArray &json, XdtsData &data);

// The whole file content of a sheet: identifier, line feed, indented JSON.
QByteArray xdtsFileBytes(const XdtsData &data);

// Builds the current xsheet into a sheet and writes it safely to path with
// the given options; false with the reason in *error.
bool exportXdts(TXsheet *xsheet, int duration, const TFilePath &path, int tick1Id,
                int tick2Id, bool exportAllColumns, QString *error);

// Refills a cell-mark choice: "None" (-1), then "<id>: <name>" per mark of
// the current scene; the chosen mark stays chosen while it exists, and a mark
// that went leaves no current item.
void refreshCellMarkComboItems(QComboBox *combo);

// The information box of a finished export, with "Open containing folder".
void showExportedMessage(const TFilePath &path);

// What the import dialog answers.
struct ImportChoices {
  QMap<QString, QString> levelPaths;  // level name -> path text (may be coded)
  int tick1Id = -1;
  int tick2Id = -1;
};

// Fills the cleared scene from a checked sheet: levels loaded from the
// chosen paths or made new, tracks expanded into the columns of their
// numbers, tick rows marked and the ranges cut to the sheet's duration.
// False with the reason when a level cannot be loaded.
bool fillScene(KravoScene *scene, const XdtsData &data, const ImportChoices &choices,
               QString *error);

// A track's name as the name of a new level, whose files it names: never a
// path ("../x", "a/b").
QString fileSafeLevelName(const QString &name);

// Opens the sheet as the scene: false when it cannot be read (with a
// message), belongs to no project, or the user cancels the dialog.
bool loadXdtsScene(KravoScene *scene, const TFilePath &scenePath);

// The Load Scene branch for sheets: a sheet that cannot be read is refused,
// with its message, before the current scene is touched.
class XdtsDocumentServices : public DocumentServices {
public:
  bool checkXdtsScene(const TFilePath &path) override;
  bool loadXdtsScene(KravoScene *scene, const TFilePath &path) override;
};

}  // namespace XdtsIo
