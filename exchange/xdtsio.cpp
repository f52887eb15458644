#include "xdtsio.h"

#include "desktopopen.h"

#include "mappedbytes.h"
#include "xdtsimportpopup.h"

#include "tapp.h"

#include "dialogs.h"

#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "tpalette.h"
#include "txshlevel.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include "replacingfile.h"

#include "genericfilepopups.h"

#include "commandmanager.h"
#include "tsystem.h"

#include "texception.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>

namespace XdtsIo {

namespace {

const QByteArray identifierStr("exchangeDigitalTimeSheet Save Data");

int _tick1Id           = -1;
int _tick2Id           = -1;
bool _exportAllColumn  = true;

QString xdtsTr(const char *text) { return QObject::tr(text); }

// Every element of the array read into a fresh item and appended.
template <class Item>
void readArray(const QJsonValue &value, QList<Item> &items) {
  for (const QJsonValue &element : value.toArray()) {
    Item item;
    item.read(element.toObject());
    items.append(item);
  }
}

}  // namespace

void setExportOptions(int tick1Id, int tick2Id, bool exportAllColumns) {
  _tick1Id         = tick1Id;
  _tick2Id         = tick2Id;
  _exportAllColumn = exportAllColumns;
}

// ---------------------------------------------------------------- reading and writing

void XdtsHeader::read(const QJsonObject &json) {
  static const QRegularExpression digits("\\A\\d{1,4}\\z");
  m_cut   = json["cut"].toString();
  m_scene = json["scene"].toString();
  if (!digits.match(m_cut).hasMatch())
    qWarning("The XdtsHeader value \"cut\" does not match the pattern.");
  if (!digits.match(m_scene).hasMatch())
    qWarning("The XdtsHeader value \"scene\" does not match the pattern.");
}

void XdtsHeader::write(JsonWriter &out) const {
  out.field("cut", m_cut);
  out.field("scene", m_scene);
}

void XdtsFrameDataItem::read(const QJsonObject &json) {
  m_id = DataId(qRound(json["id"].toDouble()));
  for (const QJsonValue &value : json["values"].toArray()) m_values.append(value.toString());
}

void XdtsFrameDataItem::write(JsonWriter &out) const {
  out.field("id", int(m_id));
  out.key("values").beginArray();
  for (const QString &value : m_values) out.value(value);
  out.endArray();
}

TFrameId XdtsFrameDataItem::str2Fid(const QString &str) {
  if (str.isEmpty()) return TFrameId(TFrameId::EMPTY_FRAME);
  bool ok;
  const int number = str.toInt(&ok);
  if (ok) return TFrameId(number);
  const QRegularExpression pattern(QString("^%1$").arg(TFilePath::fidRegExpStr()));
  const QRegularExpressionMatch match = pattern.match(str);
  if (!match.hasMatch()) return TFrameId(TFrameId::EMPTY_FRAME);
  const int frame = match.captured(1).toInt(&ok);
  if (!ok) return TFrameId(TFrameId::EMPTY_FRAME);
  return TFrameId(frame, match.captured(2));
}

QString XdtsFrameDataItem::fid2Str(const TFrameId &fid) {
  switch (fid.getNumber()) {
  case TFrameId::EMPTY_FRAME: return "SYMBOL_NULL_CELL";
  case SYMBOL_TICK_1: return "SYMBOL_TICK_1";
  case SYMBOL_TICK_2: return "SYMBOL_TICK_2";
  default: return QString::number(fid.getNumber()) + fid.getLetter();
  }
}

TFrameId XdtsFrameDataItem::getFrameId() const {
  if (m_values.isEmpty()) return TFrameId(TFrameId::EMPTY_FRAME);
  const QString &value = m_values.first();
  if (value == "SYMBOL_NULL_CELL") return TFrameId(TFrameId::EMPTY_FRAME);
  if (value == "SYMBOL_HYPHEN") return TFrameId(TFrameId::NO_FRAME);
  if (value == "SYMBOL_TICK_1") return TFrameId(SYMBOL_TICK_1);
  if (value == "SYMBOL_TICK_2") return TFrameId(SYMBOL_TICK_2);
  return str2Fid(value);
}

void XdtsTrackFrameItem::read(const QJsonObject &json) {
  readArray(json["data"], m_data);
  m_frame = json["frame"].toInt();
}

void XdtsTrackFrameItem::write(JsonWriter &out) const {
  writeArray(out, "data", m_data);
  out.field("frame", m_frame);
}

QPair<int, TFrameId> XdtsTrackFrameItem::frameFid() const {
  return qMakePair(m_frame, m_data.first().getFrameId());
}

void XdtsFieldTrackItem::read(const QJsonObject &json) {
  readArray(json["frames"], m_frames);
  m_trackNo = json["trackNo"].toInt();
}

void XdtsFieldTrackItem::write(JsonWriter &out) const {
  writeArray(out, "frames", m_frames);
  out.field("trackNo", m_trackNo);
}

void XdtsTimeTableFieldItem::read(const QJsonObject &json) {
  m_fieldId = FieldId(qRound(json["fieldId"].toDouble()));
  readArray(json["tracks"], m_tracks);
}

void XdtsTimeTableFieldItem::write(JsonWriter &out) const {
  out.field("fieldId", int(m_fieldId));
  writeArray(out, "tracks", m_tracks);
}

void XdtsTimeTableHeaderItem::read(const QJsonObject &json) {
  m_fieldId = FieldId(qRound(json["fieldId"].toDouble()));
  for (const QJsonValue &value : json["names"].toArray()) m_names.append(value.toString());
}

void XdtsTimeTableHeaderItem::write(JsonWriter &out) const {
  out.field("fieldId", int(m_fieldId));
  out.key("names").beginArray();
  for (const QString &name : m_names) out.value(name);
  out.endArray();
}

void XdtsTimeTableItem::read(const QJsonObject &json) {
  if (json.contains("fields")) {
    for (const QJsonValue &value : json["fields"].toArray()) {
      XdtsTimeTableFieldItem field;
      field.read(value.toObject());
      m_fields.append(field);
      if (field.isCellField()) m_cellFieldIndex = m_fields.size() - 1;
    }
  }
  m_duration = json["duration"].toInt();
  m_name     = json["name"].toString();
  for (const QJsonValue &value : json["timeTableHeaders"].toArray()) {
    XdtsTimeTableHeaderItem header;
    header.read(value.toObject());
    m_timeTableHeaders.append(header);
    if (header.isCellField()) m_cellHeaderIndex = m_timeTableHeaders.size() - 1;
  }
}

void XdtsTimeTableItem::write(JsonWriter &out) const {
  out.field("duration", m_duration);
  if (!m_fields.isEmpty()) writeArray(out, "fields", m_fields);
  out.field("name", m_name);
  writeArray(out, "timeTableHeaders", m_timeTableHeaders);
}

void XdtsData::read(const QJsonObject &json) {
  if (json.contains("header")) m_header.read(json["header"].toObject());
  readArray(json["timeTables"], m_timeTables);
  m_version = Version(qRound(json["version"].toDouble()));
}

void XdtsData::write(JsonWriter &out) const {
  if (!m_header.isEmpty()) {
    out.key("header").beginObject();
    m_header.write(out);
    out.endObject();
  }
  writeArray(out, "timeTables", m_timeTables);
  out.field("version", int(m_version));
}

// ---------------------------------------------------------------- building

QString XdtsFieldTrackItem::build(TXshCellColumn *column) {
  TXshCell prevCell;  // starts as the empty cell
  int r0, r1;
  column->getRange(r0, r1, false);
  if (r0 > 0) addFrame(0, TFrameId(TFrameId::EMPTY_FRAME));
  TXshLevel *level = nullptr;
  for (int row = r0; row <= r1; ++row) {
    TXshCell cell = column->getCell(row, true, true);
    if (!level) {
      if (TXshLevel *lv = cell.getSimpleLevel())
        level = lv;
      else if (cell.getChildLevel())
        level = cell.m_level.getPointer();
      else
        cell = TXshCell();
    } else if (cell.m_level.getPointer() != level)
      cell = TXshCell();

    if (cell.m_level == prevCell.m_level && cell.m_frameId == prevCell.m_frameId) {
      const int mark = column->getCellMark(row);
      if (_tick1Id >= 0 && mark == _tick1Id)
        addFrame(row, TFrameId(XdtsFrameDataItem::SYMBOL_TICK_1));
      else if (_tick2Id >= 0 && mark == _tick2Id)
        addFrame(row, TFrameId(XdtsFrameDataItem::SYMBOL_TICK_2));
      continue;
    }
    addFrame(row, cell.isEmpty() ? TFrameId(TFrameId::EMPTY_FRAME) : cell.m_frameId);
    prevCell = cell;
  }
  addFrame(r1 + 1, TFrameId(TFrameId::EMPTY_FRAME));
  if (level) return QString::fromStdWString(level->getName());
  m_frames.clear();
  return QString();
}

void XdtsTimeTableFieldItem::build(TXsheet *xsheet, QStringList &columnLabels) {
  m_fieldId = CELL;
  int trackNo = 0;
  for (int col = 0; col < xsheet->getFirstFreeColumnIndex(); ++col) {
    if (xsheet->isColumnEmpty(col)) {
      columnLabels.append(QString());
      ++trackNo;
      continue;
    }
    TXshColumn *column         = xsheet->getColumn(col);
    TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
    if (!cellColumn) continue;
    if (!_exportAllColumn && !column->isPreviewVisible(true)) continue;
    XdtsFieldTrackItem track(trackNo);
    columnLabels.append(track.build(cellColumn));
    if (!track.isEmpty()) m_tracks.append(track);
    ++trackNo;
  }
}

void XdtsTimeTableItem::build(TXsheet *xsheet, const QString &name, int duration) {
  m_duration = duration;
  m_name     = name;
  QStringList labels;
  XdtsTimeTableFieldItem field(CELL);
  field.build(xsheet, labels);
  m_fields.append(field);
  while (!labels.isEmpty() && labels.last().isEmpty()) labels.removeLast();
  if (labels.isEmpty()) {
    m_fields.clear();
    return;
  }
  XdtsTimeTableHeaderItem header(CELL);
  header.build(labels);
  m_timeTableHeaders.append(header);
  m_cellFieldIndex  = 0;
  m_cellHeaderIndex = 0;
}

void XdtsData::build(TXsheet *xsheet, const QString &name, int duration) {
  XdtsTimeTableItem table;
  table.build(xsheet, name, duration);
  if (!table.isEmpty()) m_timeTables.append(table);
}

// ---------------------------------------------------------------- expanding

bool frameLessThan(const QPair<int, TFrameId> &a, const QPair<int, TFrameId> &b) {
  return a.first < b.first;
}

QVector<TFrameId> XdtsFieldTrackItem::getCellFrameIdTrack(QList<int> &tick1,
                                                         QList<int> &tick2) const {
  QList<QPair<int, TFrameId>> pairs;
  for (const XdtsTrackFrameItem &frame : m_frames) pairs.append(frame.frameFid());
  // Stable, so that keyed frames of one row keep the file's order.
  std::stable_sort(pairs.begin(), pairs.end(), frameLessThan);

  QVector<TFrameId> track;
  TFrameId initial(TFrameId::EMPTY_FRAME);
  int row = 0;
  for (const auto &pair : pairs) {
    while (row < pair.first) {
      track.append(track.isEmpty() ? initial : track.last());
      ++row;
    }
    if (pair.first < 0) {
      initial = pair.second;
      continue;
    }
    const TFrameId repeated = track.isEmpty() ? TFrameId(TFrameId::EMPTY_FRAME) : track.last();
    switch (pair.second.getNumber()) {
    case TFrameId::NO_FRAME: track.append(repeated); break;
    case XdtsFrameDataItem::SYMBOL_TICK_1:
      track.append(repeated);
      tick1.append(row);
      break;
    case XdtsFrameDataItem::SYMBOL_TICK_2:
      track.append(repeated);
      tick2.append(row);
      break;
    default: track.append(pair.second); break;
    }
    ++row;
  }
  return track;
}

QList<int> XdtsTimeTableFieldItem::getOccupiedColumns() const {
  QList<int> columns;
  for (const XdtsFieldTrackItem &track : m_tracks)
    if (!track.isEmpty()) columns.append(track.getTrackNo());
  return columns;
}

QVector<TFrameId> XdtsTimeTableFieldItem::getColumnTrack(int col, QList<int> &tick1,
                                                        QList<int> &tick2) const {
  for (const XdtsFieldTrackItem &track : m_tracks)
    if (track.getTrackNo() == col) return track.getCellFrameIdTrack(tick1, tick2);
  return QVector<TFrameId>();
}

QStringList XdtsTimeTableItem::getLevelNames() const {
  QStringList names;
  const QStringList headerNames = getCellHeader().getLayerNames();
  for (int col : getCellField().getOccupiedColumns()) names.append(headerNames.value(col));
  return names;
}

QStringList XdtsData::getLevelNames() const { return timeTable().getLevelNames(); }

// ---------------------------------------------------------------- files

namespace {

// Everything the import relies on, checked before the scene is touched.
bool checkSheet(const XdtsData &data, QString *error) {
  if (data.isEmpty()) {
    *error = xdtsTr("The file holds no time table.");
    return false;
  }
  const XdtsTimeTableItem &table = data.timeTable();
  if (table.m_cellFieldIndex < 0) {
    *error = xdtsTr("The time table has no cell field.");
    return false;
  }
  if (table.m_cellHeaderIndex < 0) {
    *error = xdtsTr("The time table has no cell header.");
    return false;
  }
  if (table.m_duration <= 0 || table.m_duration > MaxRows) {
    *error = xdtsTr("The duration %1 is out of range (1 to %2).")
                 .arg(table.m_duration)
                 .arg(MaxRows);
    return false;
  }
  const int names = table.getCellHeader().m_names.size();
  for (const XdtsFieldTrackItem &track : table.getCellField().m_tracks) {
    if (track.isEmpty()) continue;
    if (track.m_trackNo < 0 || track.m_trackNo >= names) {
      *error = xdtsTr("Track %1 has no name in the time table's header.").arg(track.m_trackNo);
      return false;
    }
    for (const XdtsTrackFrameItem &frame : track.m_frames) {
      if (frame.m_frame > MaxRows || frame.m_frame < -MaxRows) {
        *error = xdtsTr("Track %1, row %2: the row is out of range.")
                     .arg(track.m_trackNo)
                     .arg(frame.m_frame);
        return false;
      }
      if (frame.m_data.isEmpty() || frame.m_data.first().m_values.isEmpty()) {
        *error = xdtsTr("Track %1, row %2: the keyed frame holds no cell.")
                     .arg(track.m_trackNo)
                     .arg(frame.m_frame);
        return false;
      }
      // Letters or a number past any frame would read as an empty cell: the
      // drawing would be lost without a word.
      const QString &value = frame.m_data.first().m_values.first();
      if (!value.isEmpty() && value != "SYMBOL_NULL_CELL" &&
          frame.m_data.first().getFrameId().isEmptyFrame()) {
        *error = xdtsTr("Track %1, row %2: the cell \"%3\" cannot be read.")
                     .arg(track.m_trackNo)
                     .arg(frame.m_frame)
                     .arg(value.left(40));
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool readXdtsFile(const TFilePath &path, XdtsData &data, QString *error) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning("Couldn't open save file.");
    *error = xdtsTr("The file cannot be opened: %1").arg(file.errorString());
    return false;
  }
  const QByteArray whole = mappedBytes(file);
  if (!whole.startsWith(identifierStr)) {
    qWarning("The first line does not start with XDTS identifier string.");
    *error = xdtsTr("The first line does not start with XDTS identifier string.");
    return false;
  }
  const QByteArray bytes = QByteArray::fromRawData(whole.constData() + identifierStr.size(),
                                                   whole.size() - identifierStr.size());
  if (readXdtsJson(bytes, data)) return checkSheet(data, error);
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
    *error = parseError.error != QJsonParseError::NoError
                 ? xdtsTr("Parse error at %1: %2")
                       .arg(parseError.offset + identifierStr.size())
                       .arg(parseError.errorString())
                 : xdtsTr("The document is not a JSON object.");
    return false;
  }
  data = XdtsData();
  data.read(document.object());
  return checkSheet(data, error);
}

namespace {

void writeSheet(JsonWriter &out, const XdtsData &data) {
  out.beginObject();
  data.write(out);
  out.endObject();
}

}  // namespace

QByteArray xdtsFileBytes(const XdtsData &data) {
  JsonWriter out;
  writeSheet(out, data);
  return identifierStr + '\n' + out.bytes();
}

bool exportXdts(TXsheet *xsheet, int duration, const TFilePath &path, int tick1Id, int tick2Id,
                bool exportAllColumns, QString *error) {
  setExportOptions(tick1Id, tick2Id, exportAllColumns);
  XdtsData data(XdtsData::Ver_2018_11_29);
  data.build(xsheet, QString::fromStdString(path.getName()), duration);
  if (data.isEmpty()) {
    *error = xdtsTr("No columns can be exported.");
    return false;
  }
  // What the import would refuse is not written: it could not be read back.
  QString refusal;
  if (!checkSheet(data, &refusal)) {
    *error = xdtsTr("The sheet cannot be exported: %1").arg(refusal);
    return false;
  }
  try {
    // Written as it is made: the text of a long sheet runs to many megabytes.
    ReplacingFile file(path);
    file.write(identifierStr + '\n');
    JsonWriter out([&file](const QByteArray &bytes) { file.write(bytes); });
    writeSheet(out, data);
    out.flush();
    file.commit();
  } catch (const TException &e) {
    *error = xdtsTr("Couldn't save the file %1.\n%2")
                 .arg(path.getQString(), QString::fromStdWString(e.getMessage()));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- opening as a scene

namespace {

QString loadFailure(const TFilePath &path, const QString &reason) {
  return xdtsTr("Couldn't load the XDTS file %1.\n%2").arg(path.getQString(), reason);
}

}  // namespace

QString fileSafeLevelName(const QString &name) {
  QString safe = name;
  safe.replace('/', '_').replace('\\', '_');
  if (safe.isEmpty() || safe.count('.') == safe.size()) safe = "_" + safe;
  return safe;
}

bool fillScene(KravoScene *scene, const XdtsData &data, const ImportChoices &choices,
               QString *error) {
  QStringList names = data.getLevelNames();
  names.removeDuplicates();

  QMap<QString, TXshLevel *> levels;
  const int defaultType = Preferences::instance()->getIntValue(DefLevelType);
  try {
    for (const QString &name : names) {
      const QString path = choices.levelPaths.value(name);
      TXshLevel *level   = nullptr;
      if (!path.isEmpty())
        level = scene->loadLevel(scene->decodeFilePath(TFilePath(path)), nullptr,
                                 name.toStdWString());
      if (!level) {
        level = scene->createNewLevel(defaultType, fileSafeLevelName(name).toStdWString(),
                                      TDimension(0, 0), 0.0, TFilePath());
        // A level that keeps a palette starts from its kind's default, as
        // New Level's do.
        TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
        if (sl && (defaultType == PLI_XSHLEVEL || defaultType == KVX_XSHLEVEL))
          if (TPalette *palette =
                  TApp::instance()->getPaletteController()->getDefaultPalette(defaultType))
            sl->setPalette(palette->clone());
      }
      levels.insert(name, level);
    }
  } catch (const TException &e) {
    *error = QString::fromStdWString(e.getMessage());
    return false;
  } catch (...) {
    *error = xdtsTr("Unhandled exception encountered");
    return false;
  }

  const TFrameId &format           = scene->getProperties()->formatTemplateFIdForInput();
  const XdtsTimeTableItem &table   = data.timeTable();
  const XdtsTimeTableFieldItem &field = table.getCellField();
  const QStringList headerNames    = table.getCellHeader().getLayerNames();
  const int duration               = table.getDuration();
  TXsheet *xsh                     = scene->getXsheet();

  for (int c : field.getOccupiedColumns()) {
    const QString name      = headerNames.value(c);
    TXshLevel *level        = levels.value(name);
    if (!level) continue;
    TXshSimpleLevel *simple = level->getSimpleLevel();
    auto formatted = [&](const TFrameId &fid) {
      return simple ? TXshSimpleLevel::formatFId(fid, format) : fid;
    };
    QList<int> tick1, tick2;
    const QVector<TFrameId> track = field.getColumnTrack(c, tick1, tick2);
    if (TXshSoundLevel *sound = level->getSoundLevel()) {
      // A sound's cells are its own offsets, not the sheet's numbers: it
      // plays whole from the track's first exposed row.
      int first = 0;
      while (first < track.size() && track[first].isEmptyFrame()) ++first;
      if (first < track.size()) xsh->exposeLevel(first, c, sound, sound->getCellFrameIds(), false);
    } else {
      for (int row = 0; row < track.size(); ++row)
        if (!track[row].isEmptyFrame())
          xsh->setCell(row, c, TXshCell(level, formatted(track[row])));
    }
    if (!level->getSoundLevel() && !track.isEmpty() && !track.last().isEmptyFrame()) {
      const TXshCell last(level, formatted(track.last()));
      for (int row = track.size(); row < duration; ++row) xsh->setCell(row, c, last);
    }
    TXshColumn *column         = xsh->getColumn(c);
    TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
    // A track of empty rows only makes no column to mark or name.
    if (!cellColumn) continue;
    if (choices.tick1Id >= 0)
      for (int row : tick1) cellColumn->setCellMark(row, choices.tick1Id);
    if (choices.tick2Id >= 0)
      for (int row : tick2) cellColumn->setCellMark(row, choices.tick2Id);
    if (TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(c)))
      object->setName(name.toStdString());
  }

  xsh->updateFrameCount();
  if (duration < xsh->getFrameCount()) {
    scene->getProperties()->getPreviewProperties()->setRange(0, duration - 1, 1);
    scene->getProperties()->getOutputProperties()->setRange(0, duration - 1, 1);
  }
  return true;
}

bool loadXdtsScene(KravoScene *scene, const TFilePath &scenePath) {
  QApplication::restoreOverrideCursor();

  XdtsData data(XdtsData::Ver_2018_11_29);
  QString error;
  if (!readXdtsFile(scenePath, data, &error)) {
    RkGui::error(loadFailure(scenePath, error));
    return false;
  }
  std::shared_ptr<TProject> project = TProjectManager::instance()->loadSceneProject(scenePath);
  if (!project) {
    RkGui::error(loadFailure(scenePath, xdtsTr("The file does not belong to any project.")));
    return false;
  }

  QStringList names = data.getLevelNames();
  names.removeDuplicates();

  scene->clear();
  scene->setProject(project);
  scene->setScenePath(scenePath.getParentDir() + TFilePath(scenePath.getWideName() + L".zmr"));
  scene->setForeignPath(true);
  TSceneHandle *handle = TApp::instance()->getCurrentScene();
  handle->setScene(scene);

  ImportChoices choices;
  {
    XDTSImportPopup popup(names, scene, scenePath);
    if (popup.exec() != QDialog::Accepted) return false;
    for (const QString &name : names) choices.levelPaths.insert(name, popup.getLevelPath(name));
    popup.getMarkerIds(choices.tick1Id, choices.tick2Id);
  }

  if (!fillScene(scene, data, choices, &error)) {
    RkGui::error(loadFailure(scenePath, error));
    return false;
  }
  handle->notifySceneChanged(true);
  return true;
}

bool XdtsDocumentServices::checkXdtsScene(const TFilePath &path) {
  XdtsData data;
  QString error;
  if (!readXdtsFile(path, data, &error)) {
    RkGui::error(loadFailure(path, error));
    return false;
  }
  if (!TProjectManager::instance()->loadSceneProject(path)) {
    RkGui::error(loadFailure(path, xdtsTr("The file does not belong to any project.")));
    return false;
  }
  return true;
}

bool XdtsDocumentServices::loadXdtsScene(KravoScene *scene, const TFilePath &path) {
  return XdtsIo::loadXdtsScene(scene, path);
}


// ---------------------------------------------------------------- the export command

namespace {

}  // namespace

void refreshCellMarkComboItems(QComboBox *combo) {
  const int current = combo->count() > 0 && combo->currentIndex() >= 0
                          ? combo->currentData().toInt()
                          : -1;
  combo->clear();
  combo->addItem(QObject::tr("None"), -1);
  const QList<TSceneProperties::CellMark> marks =
      TApp::instance()->getCurrentScene()->getScene()->getProperties()->getCellMarks();
  for (int i = 0; i < marks.size(); ++i) {
    QPixmap swatch(15, 15);
    swatch.fill(QColor(marks[i].color.r, marks[i].color.g, marks[i].color.b));
    combo->addItem(QIcon(swatch), QString("%1: %2").arg(i).arg(marks[i].name), i);
  }
  if (current >= 0) combo->setCurrentIndex(combo->findData(current));
}

namespace {

int markOf(const QComboBox *combo) {
  return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

int sheetDuration(KravoScene *scene, TXsheet *xsheet) {
  int from, to, step;
  if (xsheet == scene->getTopXsheet() &&
      scene->getProperties()->getOutputProperties()->getRange(from, to, step))
    return to + 1;
  return xsheet->getFrameCount();
}

}  // namespace

void showExportedMessage(const TFilePath &path) {
  const QString text = QObject::tr("The file %1 has been exported successfully.")
                           .arg(QString::fromStdString(path.getLevelName()));
  const int ret = RkGui::MsgBox(RkGui::INFORMATION, text,
                                {QObject::tr("OK"), QObject::tr("Open containing folder")}, 0);
  if (ret != 2) return;
  const TFilePath folder = path.getParentDir();
  RkGui::openWithDesktop(folder);
}

class ExportXDTSCommand final : public MenuItemHandler {
  GenericSaveFilePopup *m_savePopup = nullptr;
  QComboBox *m_tick1Id              = nullptr;
  QComboBox *m_tick2Id              = nullptr;
  QComboBox *m_targetColumnCombo    = nullptr;

public:
  ExportXDTSCommand() : MenuItemHandler("MI_ExportXDTS") {}

  void execute() override {
    TApp *app         = TApp::instance();
    KravoScene *scene = app->getCurrentScene()->getScene();
    TXsheet *xsheet   = app->getCurrentXsheet()->getXsheet();
    const TFilePath fp = scene->getScenePath().withType("xdts");
    const int duration = sheetDuration(scene, xsheet);

    setExportOptions(-1, -1, true);
    XdtsData probe(XdtsData::Ver_2018_11_29);
    probe.build(xsheet, QString::fromStdString(fp.getName()), duration);
    if (probe.isEmpty()) {
      RkGui::error(QObject::tr("No columns can be exported."));
      return;
    }

    if (!m_savePopup) {
      QWidget *options    = new QWidget();
      QGridLayout *layout = new QGridLayout(options);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(10);
      m_tick1Id           = new QComboBox(options);
      m_tick2Id           = new QComboBox(options);
      m_targetColumnCombo = new QComboBox(options);
      m_tick1Id->setObjectName("Tick1Combo");
      m_tick2Id->setObjectName("Tick2Combo");
      m_targetColumnCombo->setObjectName("TargetColumnCombo");
      const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
      layout->addWidget(new QLabel(QObject::tr("Cell Mark for Inbetween Symbol 1 (O)")), 0, 0,
                        right);
      layout->addWidget(m_tick1Id, 0, 1);
      layout->addWidget(new QLabel(QObject::tr("Cell Mark for Inbetween Symbol 2 (*)")), 1, 0,
                        right);
      layout->addWidget(m_tick2Id, 1, 1);
      layout->addWidget(new QLabel(QObject::tr("Target column")), 2, 0, right);
      layout->addWidget(m_targetColumnCombo, 2, 1);
      layout->setColumnStretch(0, 1);
      refreshCellMarkComboItems(m_tick1Id);
      refreshCellMarkComboItems(m_tick2Id);
      m_tick1Id->setCurrentIndex(m_tick1Id->findData(0));
      m_tick2Id->setCurrentIndex(m_tick2Id->findData(1));
      m_targetColumnCombo->addItem(QObject::tr("All columns"), true);
      m_targetColumnCombo->addItem(QObject::tr("Only active columns"), false);
      m_targetColumnCombo->setCurrentIndex(0);
      m_savePopup = new GenericSaveFilePopup(
          QObject::tr("Export Exchange Digital Time Sheet (XDTS)"), options);
      m_savePopup->setObjectName("ExportXDTSPopup");
      m_savePopup->addFilterType("xdts");
    } else {
      refreshCellMarkComboItems(m_tick1Id);
      refreshCellMarkComboItems(m_tick2Id);
    }

    if (scene->isUntitled())
      m_savePopup->setFolder(TProjectManager::instance()->getCurrentProject()->getScenesPath());
    else
      m_savePopup->setFolder(fp.getParentDir());
    m_savePopup->setFilename(fp.withParentDir(TFilePath()));

    const TFilePath path = m_savePopup->getPath();
    if (path.isEmpty()) return;

    QString error;
    if (!exportXdts(xsheet, duration, path, markOf(m_tick1Id), markOf(m_tick2Id),
                    m_targetColumnCombo->currentData().toBool(), &error)) {
      RkGui::error(error);
      return;
    }
    showExportedMessage(path);
  }
} exportXDTSCommand;

}  // namespace XdtsIo
