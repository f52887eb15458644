#include "tvpjsonio.h"

#include "xdtsio.h"

#include "tapp.h"

#include "dialogs.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "replacingfile.h"

#include "genericfilepopups.h"

#include "commandmanager.h"
#include "texception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>

#include <vector>

namespace TvpJsonIo {

const QMap<QString, BlendMode> &blendingMatch() {
  static const QMap<QString, BlendMode> match{{"Color", BlendMode_Color},
                                              {"Darken", BlendMode_Darken}};
  return match;
}

QString frameNumberWithLetters(int frame) {
  const int letterNum  = frame % 10;
  const QString letter = letterNum >= 1 && letterNum <= 9 ? QString(QChar('A' + letterNum - 1))
                                                          : QString();
  const QString number = frame < 10 ? QString("0") : QString::number(frame / 10);
  return number + letter;
}

namespace {

QString instanceName(const TFrameId &fid) {
  if (Preferences::instance()->isShowFrameNumberWithLettersEnabled())
    return frameNumberWithLetters(fid.getNumber());
  QString name = fid.getNumber() >= 0 ? QString::number(fid.getNumber()) : QString();
  return name + fid.getLetter();
}

}  // namespace

void TvpJsonVersion::write(JsonWriter &out) const {
  out.field("major", m_major);
  out.field("minor", m_minor);
}

void TvpJsonLayerLinkItem::build(int instance_index, QString instance_name, QString file,
                                 QList<int> images) {
  m_instance_index = instance_index;
  m_instance_name  = instance_name;
  m_file           = file;
  m_images         = images;
}

void TvpJsonLayerLinkItem::write(JsonWriter &out) const {
  out.field("file", m_file);
  out.key("images").beginArray();
  for (int row : m_images) out.value(row);
  out.endArray();
  out.field("instance-index", m_instance_index);
  out.field("instance-name", m_instance_name);
}

void TvpJsonLayer::build(int index, KravoScene *scene, TXshCellColumn *column) {
  m_position = index;
  column->getRange(m_start, m_end, false);

  TXshCell prevCell;
  const TFilePath sceneFolder = scene->decodeFilePath(scene->getScenePath().getParentDir());
  QMap<TXshLevel *, TFilePath> checkedLevels;
  QMap<TXshLevel *, QPair<int, char>> frameFormats;
  TXshLevel *firstFoundLevel = nullptr;
  QList<TXshCell> cellList;
  QList<QList<int>> imgsList;

  for (int row = m_start; row <= m_end; ++row) {
    TXshCell cell = column->getCell(row, true, true);
    if (cell.isEmpty()) cell = TXshCell();
    if (cell == prevCell) continue;
    TXshSimpleLevel *level = cell.getSimpleLevel();
    if (!level)
      cell = TXshCell();
    else if (checkedLevels.contains(level)) {
      if (checkedLevels.value(level).isEmpty()) cell = TXshCell();
    } else {
      const TFilePath levelFullPath = scene->decodeFilePath(level->getPath());
      if (level->getType() == OVL_XSHLEVEL && sceneFolder.isAncestorOf(levelFullPath)) {
        checkedLevels.insert(level, levelFullPath - sceneFolder);
        if (!firstFoundLevel) firstFoundLevel = level;
        std::vector<TFrameId> fids;
        level->getFids(fids);
        // A level whose files are missing has no frame to copy the format
        // from: numbers are written the common way.
        frameFormats.insert(level, fids.empty() ? qMakePair(4, '.')
                                                : qMakePair(fids.front().getZeroPadding(),
                                                            fids.front().getStartSeqInd()));
      } else {
        checkedLevels.insert(level, TFilePath());
        cell = TXshCell();
      }
    }
    if (cell == prevCell) continue;
    int at = cellList.indexOf(cell);
    if (at < 0) {
      cellList.append(cell);
      imgsList.append(QList<int>());
      at = cellList.size() - 1;
    }
    imgsList[at].append(row);
    prevCell = cell;
  }
  if (cellList.isEmpty()) return;

  auto withFormat = [&](TFrameId fid, TXshLevel *level) {
    const QPair<int, char> format = frameFormats.value(level, qMakePair(4, '.'));
    fid.setZeroPadding(format.first);
    fid.setStartSeqInd(format.second);
    return checkedLevels.value(level).withFrame(fid, TFrameId::USE_CURRENT_FORMAT).getQString();
  };
  for (int i = 0; i < cellList.size(); ++i) {
    const TXshCell &cell = cellList[i];
    QString name, file;
    if (!cell.isEmpty()) {
      name = instanceName(cell.m_frameId);
      file = withFormat(cell.m_frameId, cell.m_level.getPointer());
    } else {
      name = "0";
      file = withFormat(TFrameId(0), firstFoundLevel);
    }
    TvpJsonLayerLinkItem item;
    item.build(imgsList[i].first(), name, file, imgsList[i]);
    m_link.append(item);
  }
  m_name    = QString::fromStdWString(firstFoundLevel->getName());
  m_visible = column->isPreviewVisible(true);
  m_opacity = column->getOpacity();
}

void TvpJsonLayer::write(JsonWriter &out) const {
  QString mode = "Color";
  for (auto it = blendingMatch().begin(); it != blendingMatch().end(); ++it)
    if (it.value() == m_blending_mode) {
      mode = it.key();
      break;
    }
  out.field("blending-mode", mode);
  out.field("end", m_end);
  writeArray(out, "link", m_link);
  out.field("name", m_name);
  out.field("opacity", m_opacity);
  out.field("position", m_position);
  out.field("start", m_start);
  out.field("visible", m_visible);
}

void TvpJsonClip::build(KravoScene *scene, TXsheet *xsheet) {
  m_name = QString::fromStdWString(scene->getScenePath().getWideName());
  const TCamera *camera =
      xsheet->getStageObject(xsheet->getStageObjectTree()->getCurrentCameraId())->getCamera();
  m_cameraSize = QSize(camera->getRes().lx, camera->getRes().ly);
  TOutputProperties *output = scene->getProperties()->getOutputProperties();
  m_framerate               = output->getFrameRate();
  const TPointD dpi         = camera->getDpi();
  m_pixelaspectratio        = dpi.x != 0 ? dpi.y / dpi.x : 1.0;
  int from, to, step;
  if (xsheet == scene->getTopXsheet() && output->getRange(from, to, step))
    m_image_count = to + 1;
  else
    m_image_count = xsheet->getFrameCount();
  const TPixel32 bg = scene->getProperties()->getBgColor();
  m_bg              = QColor(bg.r, bg.g, bg.b);

  for (int col = xsheet->getColumnCount() - 1; col >= 0; --col) {
    if (xsheet->isColumnEmpty(col)) continue;
    TXshColumn *column = xsheet->getColumn(col);
    if (!column || !column->getCellColumn()) continue;
    TvpJsonLayer layer;
    layer.build(m_layers.size(), scene, column->getCellColumn());
    if (!layer.isEmpty()) m_layers.append(layer);
  }
}

void TvpJsonClip::write(JsonWriter &out) const {
  out.key("bg").beginObject();
  out.field("blue", m_bg.blue());
  out.field("green", m_bg.green());
  out.field("red", m_bg.red());
  out.endObject();
  out.field("framerate", m_framerate);
  out.field("height", m_cameraSize.height());
  out.field("image-count", m_image_count);
  writeArray(out, "layers", m_layers);
  out.field("name", m_name);
  out.field("pixelaspectratio", m_pixelaspectratio);
  out.field("width", m_cameraSize.width());
}

void TvpJsonProject::build(KravoScene *scene, TXsheet *xsheet) {
  m_formatExtension = QString::fromStdString(
      scene->getProperties()->getOutputProperties()->getPath().getUndottedType());
  m_clip.build(scene, xsheet);
}

void TvpJsonProject::write(JsonWriter &out) const {
  out.key("clip").beginObject();
  m_clip.write(out);
  out.endObject();
  out.key("format").beginObject();
  out.field("extension", m_formatExtension);
  out.endObject();
}

void TvpJsonData::build(KravoScene *scene, TXsheet *xsheet) {
  m_version.setVersion(5, 1);
  m_project.build(scene, xsheet);
}

void TvpJsonData::write(JsonWriter &out) const {
  out.key("project").beginObject();
  m_project.write(out);
  out.endObject();
  out.key("version").beginObject();
  m_version.write(out);
  out.endObject();
}

namespace {

QString noColumnsMessage() {
  return QObject::tr(
      "No columns can be exported. Please note the followings:\n - The level files must be "
      "placed at the same or child folder relative to the scene file.\n - Currently only the "
      "columns containing raster levels can be exported.");
}

}  // namespace

bool exportTvpJson(KravoScene *scene, TXsheet *xsheet, const TFilePath &path, QString *error) {
  TvpJsonData data;
  data.build(scene, xsheet);
  if (data.isEmpty()) {
    *error = noColumnsMessage();
    return false;
  }
  JsonWriter out;
  out.beginObject();
  data.write(out);
  out.endObject();
  try {
    ReplacingFile::writeFile(path, out.bytes());
  } catch (const TException &e) {
    // Said to the user, with the path and why, rather than only logged.
    *error = QObject::tr("Couldn't save the file %1.\n%2")
                 .arg(path.getQString(), QString::fromStdWString(e.getMessage()));
    return false;
  }
  return true;
}

namespace {

class ExportTvpJsonCommand final : public MenuItemHandler {
  GenericSaveFilePopup *m_savePopup = nullptr;

public:
  ExportTvpJsonCommand() : MenuItemHandler("MI_ExportTvpJson") {}

  void execute() override {
    TApp *app         = TApp::instance();
    KravoScene *scene = app->getCurrentScene()->getScene();
    if (scene->isUntitled()) {
      RkGui::error(QObject::tr("TVPaint JSON file cannot be exported from untitled scene. Save "
                               "the scene first."));
      return;
    }
    TXsheet *xsheet    = app->getCurrentXsheet()->getXsheet();
    const TFilePath fp = scene->getScenePath().withType("json");
    TvpJsonData probe;
    probe.build(scene, xsheet);
    if (probe.isEmpty()) {
      RkGui::error(noColumnsMessage());
      return;
    }
    if (!m_savePopup) {
      m_savePopup = new GenericSaveFilePopup(QObject::tr("Export TVPaint JSON File"));
      m_savePopup->setObjectName("ExportTvpJsonPopup");
      m_savePopup->addFilterType("json");
    }
    m_savePopup->setFolder(fp.getParentDir());
    m_savePopup->setFilename(fp.withoutParentDir());
    const TFilePath path = m_savePopup->getPath();
    if (path.isEmpty()) return;
    QString error;
    if (!exportTvpJson(scene, xsheet, path, &error)) {
      RkGui::error(error);
      return;
    }
    XdtsIo::showExportedMessage(path);
  }
} exportTvpJsonCommand;

}  // namespace

}  // namespace TvpJsonIo
