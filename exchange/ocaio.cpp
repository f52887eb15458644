#include "ocaio.h"

#include "desktopopen.h"

#include "exportlevelcommand.h"
#include "mappedbytes.h"
#include "tcores.h"
#include "xdtsio.h"

#include "iocommandbase.h"
#include "tapp.h"

#include "dialogs.h"
#include "progressdialog.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "preferences.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshfoldercolumn.h"
#include "txshlevelcolumn.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include "trendersettings.h"

#include "replacingfile.h"

#include "genericfilepopups.h"
#include "history.h"
#include "recentfiles.h"

#include "commandmanager.h"
#include "tenv.h"
#include "tfilestatus.h"
#include "texception.h"
#include "timage.h"
#include "tlevelio.h"
#include "tsystem.h"
#include "tfoldersync.h"
#include "tundo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QRegularExpression>
#include <QSet>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace OCAIo {

namespace {

QString ocaTr(const char *text) { return QObject::tr(text); }

QJsonArray canvasHalves(int width, int height) { return QJsonArray{width / 2, height / 2}; }

bool isBlankCell(const TXshCell &cell) { return cell.isEmpty() || cell.m_frameId.isStopFrame(); }

// Passed over by every walk: empty, folder and cell-less columns, hidden ones
// unless references go too, and every kind but drawings.
TXshCellColumn *exportedColumn(TXsheet *xsheet, int col, bool exportReferences) {
  if (xsheet->isColumnEmpty(col) || xsheet->isFolderColumn(col)) return nullptr;
  TXshColumn *column = xsheet->getColumn(col);
  if (!column || !column->getCellColumn()) return nullptr;
  if (!exportReferences && !column->isPreviewVisible(true)) return nullptr;
  if (column->getColumnType() != TXshColumn::eLevelType) return nullptr;
  return column->getCellColumn();
}

// Past the columns filed in the folder from col on, and past its own column.
int afterFolder(TXsheet *xsheet, int col, int folderId, int end) {
  while (col < end && xsheet->getColumn(col) &&
         xsheet->getColumn(col)->isContainedInFolder(folderId))
    ++col;
  return col + 1;
}

}  // namespace

// Each picture is written safely, through to the disk, on a thread of its
// own: a document of thousands of drawings waits for the disk in parallel.
class PictureWriters {
  QThreadPool m_pool;
  QMutex m_mutex;
  QString m_error;

public:
  PictureWriters() { m_pool.setMaxThreadCount(std::max(8, TCores::usableCount())); }
  ~PictureWriters() { m_pool.waitForDone(); }

  // Failures name shownPath, the picture's place in the export.
  void write(const TImageWriterP &writer, const TImageP &image, const QString &shownPath) {
    m_pool.start([this, writer, image, shownPath] {
      try {
        writer->save(image);
      } catch (const TSystemException &e) {
        QMutexLocker lock(&m_mutex);
        if (m_error.isEmpty())
          m_error = ocaTr("Couldn't write %1.\n%2")
                        .arg(shownPath, QString::fromStdWString(e.getReason()));
      } catch (const TException &e) {
        QMutexLocker lock(&m_mutex);
        if (m_error.isEmpty())
          m_error = ocaTr("Couldn't write %1.\n%2")
                        .arg(shownPath, QString::fromStdWString(e.getMessage()));
      } catch (const std::exception &e) {
        QMutexLocker lock(&m_mutex);
        if (m_error.isEmpty())
          m_error =
              ocaTr("Couldn't write %1.\n%2").arg(shownPath, QString::fromLocal8Bit(e.what()));
      }
    });
  }

  // Waits for every picture; why the first that failed was not written.
  QString finish() {
    m_pool.waitForDone();
    QMutexLocker lock(&m_mutex);
    return m_error;
  }
};

// ---------------------------------------------------------------- building

void OCAData::build(KravoScene *scene, TXsheet *xsheet, QString name, QString path, bool useEXR,
                    bool vectorAsSVG, bool exportReferences) {
  m_name      = name;
  m_path      = path;
  m_raEXR     = useEXR;
  m_veSVG     = vectorAsSVG;
  m_subId     = 0;
  m_startTime = 0;
  m_endTime   = xsheet->getFrameCount();

  QList<int> rows;
  rows.reserve(m_endTime - m_startTime);
  for (int row = m_startTime; row < m_endTime; ++row) rows.append(row);

  m_framerate             = scene->getProperties()->getOutputProperties()->getFrameRate();
  const TDimension res    = scene->getCurrentCamera()->getRes();
  m_width                 = res.lx;
  m_height                = res.ly;
  const TPixel32 bg       = scene->getProperties()->getBgColor();
  const double maxChannel = TPixel32::maxChannelValue;
  m_bgRed                 = bg.r / maxChannel;
  m_bgGreen               = bg.g / maxChannel;
  m_bgBlue                = bg.b / maxChannel;
  m_bgAlpha               = bg.m / maxChannel;

  m_pictureWriters = std::make_shared<PictureWriters>();
  buildColumns(xsheet, 0, xsheet->getColumnCount(), rows, exportReferences, m_layerTree, true);
  const QString pictureError = m_pictureWriters->finish();
  m_pictureWriters.reset();
  if (m_writeError.isEmpty()) m_writeError = pictureError;
}

void OCAData::buildColumns(TXsheet *xsheet, int first, int end, const QList<int> &rows,
                           bool exportReferences, QList<OCALayer> &layers, bool topLevel) {
  for (int col = first; col < end;) {
    TXshCellColumn *column = exportedColumn(xsheet, col, exportReferences);
    if (!column) {
      ++col;
      continue;
    }
    if (topLevel && m_progressDialog) {
      QString layerName;
      getLayerName(column, layerName);
      m_progressDialog->setLabelText(QObject::tr("Layer: ") + layerName);
      m_progressDialog->setMaximum(end);
      m_progressDialog->setValue(col);
      QCoreApplication::processEvents();
    }
    if (column->isInFolder()) {
      const int folderId = column->getFolderIdStack().first();
      OCALayer group;
      if (buildFolderGroup(group, rows, col, folderId, column, exportReferences)) {
        layers.append(std::move(group));
        col = afterFolder(xsheet, col, folderId, end);
      } else
        ++col;
      continue;
    }
    OCALayer layer;
    const bool made = isSubSceneGroup(column)
                          ? buildSubSceneGroup(layer, rows, column, exportReferences)
                          : buildLayer(layer, rows, column);
    if (made) layers.append(std::move(layer));
    ++col;
  }
}

bool OCAData::isBlank(TXshCellColumn *column, int row) const {
  return isBlankCell(column->getCell(row, true, true));
}

bool OCAData::getLayerName(TXshCellColumn *column, QString &out) const {
  const TXshCell cell = column->getCell(column->getFirstRow(), true, true);
  if (isBlankCell(cell)) return false;
  out = QString::fromStdWString(cell.m_level->getName());
  return true;
}

bool OCAData::getCellName(TXshCellColumn *column, int row, QString &out) const {
  const TXshCell cell = column->getCell(row, true, true);
  if (isBlankCell(cell)) return false;
  out = TFilePath(cell.m_level->getName())
            .withFrame(cell.m_frameId, TFrameId::FOUR_ZEROS)
            .getQString();
  return true;
}

bool OCAData::isSubSceneGroup(TXshCellColumn *column) const {
  return column->getCell(column->getFirstRow(), true, true).getChildLevel() != nullptr;
}

int OCAData::frameLen(TXshCellColumn *column, const QList<int> &rows, int index) const {
  const TXshCell reference = column->getCell(rows[index], true, true);
  const bool blank         = isBlankCell(reference);
  int len                  = 1;
  for (int i = index + 1; i < rows.size(); ++i, ++len) {
    const TXshCell cell = column->getCell(rows[i], true, true);
    if (blank ? !isBlankCell(cell)
              : (cell.m_level != reference.m_level || cell.m_frameId != reference.m_frameId))
      break;
  }
  return len;
}

bool OCAData::saveCell(TXshCellColumn *column, int row, const QString &cellname, OCAAsset &out) {
  const TXshCell cell = column->getCell(row, true, true);
  TXshSimpleLevel *sl = cell.getSimpleLevel();
  if (!sl) return false;
  const QString format = m_raEXR ? "exr" : "png";
  TImageP image = IoCmd::exportedImage(format.toStdString(), *sl, cell.m_frameId,
                                       IoCmd::ExportLevelOptions());
  TRasterImageP raster = image;
  if (!raster || !raster->getRaster()) return false;
  out.width   = raster->getRaster()->getLx();
  out.height  = raster->getRaster()->getLy();
  out.fileExt = format;
  if (m_veSVG) {
    TImageP own = cell.getImage(false, 0);
    if (TVectorImageP(own)) {
      image       = own;
      out.fileExt = "svg";
    }
  }
  // The cell name comes from a level name: never let it climb out of the
  // image folder.
  const QString filePart =
      QString("/%1.%2").arg(XdtsIo::fileSafeLevelName(cellname), out.fileExt);
  const TFilePath fullPath((m_writeFolder.isEmpty() ? m_path : m_writeFolder) + filePart);
  out.fileName = QString::fromStdWString(TFilePath(m_path).getWideName()) + filePart;
  TImageWriterP writer(fullPath);
  if (!writer) {
    if (m_writeError.isEmpty())
      m_writeError = ocaTr("Couldn't write %1.\n%2")
                         .arg(fullPath.getQString(), ocaTr("No writer for %1").arg(fullPath.getQString()));
    return false;
  }
  const QString shownPath = m_path + filePart;
  if (m_pictureWriters)
    m_pictureWriters->write(writer, image, shownPath);
  else {
    PictureWriters alone;
    alone.write(writer, image, shownPath);
    const QString error = alone.finish();
    if (!error.isEmpty()) {
      if (m_writeError.isEmpty()) m_writeError = error;
      return false;
    }
  }
  return true;
}

bool OCAData::buildLayer(OCALayer &layer, const QList<int> &rows, TXshCellColumn *column) {
  QString layerName, firstCellName;
  if (!getLayerName(column, layerName)) return false;
  if (!getCellName(column, column->getFirstRow(), firstCellName)) return false;

  QJsonObject &json = layer.keys;
  json["name"]     = layerName;
  json["position"] = canvasHalves(m_width, m_height);
  json["width"]    = 0;
  json["height"]   = 0;
  QString fileType;
  QList<OCAFrame> &frames = layer.frames;
  bool sized              = false;
  for (int i = 0; i < rows.size();) {
    const int row = rows[i];
    const int len = frameLen(column, rows, i);
    OCAFrame frame;
    frame.frameNumber = i;
    frame.duration    = len;
    QString cellName;
    if (!getCellName(column, row, cellName))
      frame.name = "_blank";
    else {
      auto found = m_assets.constFind(cellName);
      OCAAsset asset;
      if (found != m_assets.constEnd())
        asset = found.value();
      else {
        if (!saveCell(column, row, cellName, asset)) return false;
        m_assets.insert(cellName, asset);
      }
      frame.name     = cellName;
      frame.fileName = asset.fileName;
      frame.width    = asset.width;
      frame.height   = asset.height;
      if (!sized) {
        sized          = true;
        json["width"]  = asset.width;
        json["height"] = asset.height;
        fileType       = asset.fileExt;
      }
    }
    frames.append(std::move(frame));
    i += len;
  }

  TXshColumn *col      = column;
  json["fileType"]     = fileType;
  json["type"]         = fileType == "svg" ? "vectorlayer" : "paintlayer";
  json["blendingMode"] = "normal";
  json["animated"]     = frames.size() > 1;
  json["label"]        = 0;
  json["opacity"]      = col->getOpacity() / 255.0;
  json["visible"]      = col->isCamstandVisible(true);
  json["passThrough"]  = false;
  json["reference"]    = !col->isPreviewVisible(true);
  json["inheritAlpha"] = false;
  return true;
}

namespace {

void setGroupKeys(OCALayer &layer, const QString &name, int width, int height,
                  QList<OCALayer> &&children, const TXshColumn *column) {
  layer.children       = std::move(children);
  QJsonObject &json    = layer.keys;
  json["name"]         = name;
  json["position"]     = canvasHalves(width, height);
  json["width"]        = width;
  json["height"]       = height;
  json["type"]         = "grouplayer";
  json["fileType"]     = "png";
  json["blendingMode"] = "normal";
  json["animated"]     = false;
  json["label"]        = 0;
  json["opacity"]      = column->getOpacity() / 255.0;
  json["visible"]      = column->isCamstandVisible(true);
  json["passThrough"]  = false;
  json["reference"]    = !column->isPreviewVisible(true);
  json["inheritAlpha"] = false;
}

}  // namespace

bool OCAData::buildFolderGroup(OCALayer &layer, const QList<int> &rows, int columnIndex,
                               int folderId, TXshCellColumn *column, bool exportReferences) {
  TXsheet *xsheet = column->getXsheet();
  if (!xsheet) return false;
  const int end   = xsheet->getFirstFreeColumnIndex();
  int folderIndex = -1;
  for (int c = columnIndex; c < end; ++c) {
    TXshColumn *candidate = xsheet->getColumn(c);
    if (!candidate || candidate->isEmpty() || !candidate->getFolderColumn()) continue;
    if (candidate->getFolderColumn()->getFolderColumnFolderId() != folderId) continue;
    folderIndex = c;
    break;
  }
  if (folderIndex < 0) return false;
  TXshColumn *folderColumn = xsheet->getColumn(folderIndex);
  const QString name       = QString::fromStdString(
      xsheet->getStageObject(TStageObjectId::ColumnId(folderIndex))->getName());

  QList<OCALayer> children;
  for (int c = columnIndex; c < folderIndex;) {
    TXshCellColumn *member = exportedColumn(xsheet, c, exportReferences);
    if (!member) {
      ++c;
      continue;
    }
    QStack<int> stack = member->getFolderIdStack();
    while (!stack.isEmpty() && stack.first() != folderId) stack.removeFirst();
    if (!stack.isEmpty()) stack.removeFirst();
    OCALayer child;
    if (stack.isEmpty()) {
      const bool made = isSubSceneGroup(member)
                            ? buildSubSceneGroup(child, rows, member, exportReferences)
                            : buildLayer(child, rows, member);
      if (made) children.append(std::move(child));
      ++c;
      continue;
    }
    const int nestedId = stack.first();
    if (buildFolderGroup(child, rows, c, nestedId, member, exportReferences)) {
      children.append(std::move(child));
      c = afterFolder(xsheet, c, nestedId, folderIndex);
    } else
      ++c;
  }
  setGroupKeys(layer, name, m_width, m_height, std::move(children), folderColumn);
  return true;
}

bool OCAData::buildSubSceneGroup(OCALayer &layer, const QList<int> &, TXshCellColumn *column,
                                 bool exportReferences) {
  QString name;
  if (!getLayerName(column, name)) return false;
  TXshChildLevel *child = column->getCell(column->getFirstRow(), true, true).getChildLevel();
  TXsheet *subXsheet    = child ? child->getXsheet() : nullptr;
  if (!subXsheet) return false;
  QList<int> subRows;
  for (int row = 0; row < subXsheet->getFrameCount(); ++row) subRows.append(row);
  ++m_subId;
  QList<OCALayer> children;
  buildColumns(subXsheet, 0, subXsheet->getFirstFreeColumnIndex(), subRows, exportReferences,
               children, false);
  setGroupKeys(layer, name, m_width, m_height, std::move(children), column);
  return true;
}

namespace {

// Keys in Qt's order, as every object of the document.
void writeFrame(JsonWriter &out, const OCAFrame &frame, int canvasWidth, int canvasHeight) {
  out.beginObject();
  out.field("duration", frame.duration);
  out.field("fileName", frame.fileName);
  out.field("frameNumber", frame.frameNumber);
  out.field("height", frame.height);
  out.field("name", frame.name);
  out.field("opacity", 1.0);
  out.key("position").beginArray();
  out.value(canvasWidth / 2);
  out.value(canvasHeight / 2);
  out.endArray();
  out.field("width", frame.width);
  out.endObject();
}

void writeLayer(JsonWriter &out, const OCALayer &layer, int canvasWidth, int canvasHeight) {
  // The frames and children go among the plain keys where Qt would sort them.
  const QString childrenKey = QStringLiteral("childLayers");
  const QString framesKey   = QStringLiteral("frames");
  bool childrenDone = false, framesDone = false;
  auto writeListsBefore = [&](const QString *key) {
    if (!childrenDone && (!key || childrenKey < *key)) {
      childrenDone = true;
      out.key(childrenKey).beginArray();
      for (const OCALayer &child : layer.children) writeLayer(out, child, canvasWidth, canvasHeight);
      out.endArray();
    }
    if (!framesDone && (!key || framesKey < *key)) {
      framesDone = true;
      out.key(framesKey).beginArray();
      for (const OCAFrame &frame : layer.frames)
        writeFrame(out, frame, canvasWidth, canvasHeight);
      out.endArray();
    }
  };
  out.beginObject();
  for (auto it = layer.keys.begin(); it != layer.keys.end(); ++it) {
    const QString key = it.key();
    writeListsBefore(&key);
    out.key(key).value(it.value());
  }
  writeListsBefore(nullptr);
  out.endObject();
}

}  // namespace

namespace {
int levelsOf(const QList<OCALayer> &layers) {
  int deepest = 0;
  for (const OCALayer &layer : layers) deepest = std::max(deepest, levelsOf(layer.children));
  return layers.isEmpty() ? 0 : deepest + 1;
}
}  // namespace

int OCAData::layerLevels() const { return levelsOf(m_layerTree); }

void OCAData::write(JsonWriter &out) const {
  out.key("backgroundColor").beginArray();
  for (double channel : {m_bgRed, m_bgGreen, m_bgBlue, m_bgAlpha}) out.value(channel);
  out.endArray();
  out.field("colorDepth", m_raEXR ? "U16" : "U8");
  out.field("endTime", m_endTime);
  out.field("frameRate", m_framerate);
  out.field("height", m_height);
  out.key("layers").beginArray();
  for (const OCALayer &layer : m_layerTree) writeLayer(out, layer, m_width, m_height);
  out.endArray();
  out.field("name", m_name);
  out.field("ocaVersion", "1.1.0");
  out.field("originApp", "Quilbo");
  out.field("originAppVersion", QString::fromStdString(TEnv::getApplicationVersion()));
  out.field("startTime", m_startTime);
  out.field("width", m_width);
}

// ---------------------------------------------------------------- the export

bool exportOca(KravoScene *scene, TXsheet *xsheet, const TFilePath &chosenPath, bool useEXR,
               bool rasterizeVectors, bool exportReferences, RkGui::ProgressDialog *progress,
               QString *error, TFilePath *document) {
  const TFilePath documentPath = chosenPath + chosenPath.withoutParentDir();
  const TFilePath ocaFolder    = documentPath.getParentDir();
  const TFilePath imageFolder  = ocaFolder + TFilePath(documentPath.getWideName() + L"_files");
  if (document) *document = documentPath;

  // Every refusal names the file or folder and the system's reason.
  auto reason = [](const TFilePath &path, const TSystemException &e) {
    return QString::fromStdWString(TSystemException(path, e.getReason()).getMessage());
  };
  try {
    TSystem::mkDir(ocaFolder);
  } catch (const TSystemException &e) {
    *error = ocaTr("Unable to create OCA folder.") + "\n" + reason(ocaFolder, e);
    return false;
  }
  if (QFileInfo(documentPath.getQString()).isDir()) {
    *error = ocaTr("Unable to open OCA file for saving.") + "\n" +
             QString::fromStdWString(TSystemException(documentPath, EISDIR).getMessage());
    return false;
  }
  // The new pictures are written beside the old ones, in a folder of their
  // own made in the document's folder, and replace them only once they and
  // the document are complete: a failure leaves the previous export whole.
  // Where that folder cannot be made, neither can the document.
  std::unique_ptr<SideFolder> stagingFolder;
  try {
    stagingFolder.reset(new SideFolder(imageFolder));
  } catch (const TSystemException &e) {
    *error = ocaTr("Unable to open OCA file for saving.") + "\n" + reason(documentPath, e);
    return false;
  }
  const TFilePath staging = stagingFolder->path();
  try {
    TSystem::mkDir(imageFolder);
  } catch (const TSystemException &e) {
    *error = ocaTr("Unable to create folder for saving layers.") + "\n" + reason(imageFolder, e);
    return false;
  }
  // Earlier versions staged under one fixed name; one left by a crash goes.
  const TFilePath oldStaging =
      ocaFolder + TFilePath(L"." + imageFolder.withoutParentDir().getWideString() + L".saving");
  struct stat oldStagingStatus;
  if (::lstat(QFile::encodeName(oldStaging.getQString()).constData(), &oldStagingStatus) == 0 &&
      S_ISDIR(oldStagingStatus.st_mode) && oldStagingStatus.st_uid == ::geteuid()) {
    try {
      TSystem::rmDirTree(oldStaging);
    } catch (const TException &) {
    }
  }

  OCAData data;
  data.setProgressDialog(progress);
  data.setWriteFolder(staging.getQString());
  {
    // The pictures' folder is synced once, before the document names them.
    TSystem::DeferredFolderSync pictureFolderSync(staging);
    data.build(scene, xsheet, QString::fromStdWString(documentPath.getWideName()),
               imageFolder.getQString(), useEXR, !rasterizeVectors, exportReferences);
    try {
      pictureFolderSync.finish();
    } catch (const TException &e) {
      *error = ocaTr("Couldn't write %1.\n%2")
                   .arg(imageFolder.getQString(), QString::fromStdWString(e.getMessage()));
      return false;
    }
  }
  // A drawing that could not be written is said, never exported as missing.
  if (!data.writeError().isEmpty()) {
    *error = data.writeError();
    return false;
  }
  if (data.isEmpty()) {
    *error = ocaTr("No columns can be exported.");
    return false;
  }
  // The import refuses a document that nests deeper: it is not written.
  if (data.layerLevels() > MaxDepth) {
    *error = ocaTr("The folders and sub-xsheets nest the layers %1 levels deep, deeper than the "
                   "%2 an OCA document holds.")
                 .arg(data.layerLevels())
                 .arg(MaxDepth);
    return false;
  }
  std::unique_ptr<ReplacingFile> file;
  try {
    file.reset(new ReplacingFile(documentPath));
    JsonWriter out([&file](const QByteArray &bytes) { file->write(bytes); });
    out.beginObject();
    data.write(out);
    out.endObject();
    out.flush();
    file->finish();
  } catch (const TException &e) {
    *error = ocaTr("Unable to open OCA file for saving.") + "\n" +
             QString::fromStdWString(e.getMessage());
    return false;
  }
  // Everything is on the disk: the pictures go in place, then the document.
  // A failure on the way puts back every picture already replaced.
  TFilePath picture;
  try {
    ReplacingSet pictures;
    TSystem::DeferredFolderSync pictureFolderSync(imageFolder);
    const QStringList names =
        QDir(staging.getQString()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
      picture = imageFolder + TFilePath(name);
      pictures.replace(picture, staging + TFilePath(name));
    }
    picture = imageFolder;
    pictureFolderSync.finish();
    picture = documentPath;
    file->replace();
    pictures.keep();
  } catch (const TSystemException &e) {
    *error = ocaTr("Couldn't write %1.\n%2")
                 .arg(picture.getQString(), QString::fromStdWString(e.getReason()));
    return false;
  }
  return true;
}

namespace {

void openContainingFolder(const TFilePath &path) {
  const TFilePath folder = path.getParentDir();
  RkGui::openWithDesktop(folder);
}

QString menuTr(const char *text) { return QCoreApplication::translate("MenuItemHandler", text); }

class ExportOCACommand final : public MenuItemHandler {
  GenericSaveFilePopup *m_savePopup = nullptr;
  QCheckBox *m_exrImageFormat       = nullptr;
  QCheckBox *m_rasVectors           = nullptr;
  QCheckBox *m_exportReferences     = nullptr;
  RkGui::ProgressDialog *m_progressDialog = nullptr;

  void makeDialogs() {
    QWidget *options    = new QWidget();
    QGridLayout *layout = new QGridLayout(options);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    m_exrImageFormat = new QCheckBox(menuTr("Save Images in EXR Format"), options);
    m_exrImageFormat->setToolTip(
        menuTr("Checked: Images are saved as EXR\nUnchecked: Images are saved as PNG"));
    m_exrImageFormat->setChecked(false);
    m_rasVectors = new QCheckBox(menuTr("Rasterize Vectors"), options);
    m_rasVectors->setToolTip(
        menuTr("Checked: Rasterize into EXR/PNG\nUnchecked: Vectors are saved as SVG"));
    m_rasVectors->setChecked(true);
    m_exportReferences = new QCheckBox(menuTr("Export Reference Layers"), options);
    m_exportReferences->setToolTip(
        menuTr("Checked: Layers with Preview Visible OFF are also exported\nUnchecked: Only "
               "layers with Preview Visible ON are exported"));
    m_exportReferences->setChecked(false);
    layout->addWidget(m_exrImageFormat, 0, 0);
    layout->addWidget(m_rasVectors, 1, 0);
    layout->addWidget(m_exportReferences, 2, 0);

    m_savePopup = new GenericSaveFilePopup(QObject::tr("Export Open Cel Animation (OCA)"), options);
    m_savePopup->setObjectName("ExportOCAPopup");
    m_savePopup->addFilterType("oca");

    m_progressDialog = new RkGui::ProgressDialog("", menuTr("Hide"), 0, 0, nullptr,
                                                 Qt::Dialog | Qt::WindowTitleHint);
    m_progressDialog->setWindowTitle(menuTr("Exporting..."));
    m_progressDialog->setWindowModality(Qt::WindowModal);
  }

public:
  ExportOCACommand() : MenuItemHandler("MI_ExportOCA") {}

  void execute() override {
    TApp *app          = TApp::instance();
    KravoScene *scene  = app->getCurrentScene()->getScene();
    TXsheet *xsheet    = app->getCurrentXsheet()->getXsheet();
    const TFilePath fp = scene->getScenePath().withType("oca");
    if (!m_savePopup) makeDialogs();
    if (scene->isUntitled())
      m_savePopup->setFolder(TProjectManager::instance()->getCurrentProject()->getScenesPath());
    else
      m_savePopup->setFolder(fp.getParentDir());
    m_savePopup->setFilename(fp.withoutParentDir());
    const TFilePath path = m_savePopup->getPath();
    if (path.isEmpty()) return;

    m_progressDialog->setLabelText(menuTr("Starting..."));
    m_progressDialog->setValue(0);
    m_progressDialog->show();
    QCoreApplication::processEvents();
    QString error;
    TFilePath document;
    const bool done = exportOca(scene, xsheet, path, m_exrImageFormat->isChecked(),
                                m_rasVectors->isChecked(), m_exportReferences->isChecked(),
                                m_progressDialog, &error, &document);
    m_progressDialog->close();
    if (!done) {
      RkGui::error(error);
      return;
    }
    const QString text = QObject::tr("%1 has been exported successfully.")
                             .arg(QString::fromStdString(document.getLevelName()));
    if (RkGui::MsgBox(RkGui::INFORMATION, text,
                      {QObject::tr("OK"), QObject::tr("Open containing folder")}, 0) == 2)
      openContainingFolder(document);
  }
} exportOCACommand;

}  // namespace

// ---------------------------------------------------------------- reading

OCAInputData::OCAInputData(float antialiasSoftness, bool whiteTransp, bool doPremultiply)
    : m_antialiasSoftness(antialiasSoftness)
    , m_whiteTransp(whiteTransp)
    , m_doPremultiply(doPremultiply) {
  TApp *app = TApp::instance();
  m_scene   = app->getCurrentScene()->getScene();
  m_xsheet  = app->getCurrentXsheet()->getXsheet();
  m_oprop   = m_scene->getProperties()->getOutputProperties();
  m_dpi     = int(Preferences::instance()->getDefLevelDpi());
}

void OCAInputData::showImportMessage(RkGui::MsgType msgType, QString msg) {
  if (m_supressImportMessages) return;
  std::unique_ptr<RkGui::MessageAndCheckboxDialog> dialog(RkGui::createMsgandCheckbox(
      msgType, msg, QObject::tr("Ignore all future warnings and errors."), {QObject::tr("Ok")}, 0,
      Qt::Unchecked));
  dialog->exec();
  if (dialog->getChecked() == Qt::Checked) m_supressImportMessages = true;
}

bool OCAInputData::read(QString path, QJsonObject &json) {
  m_path      = path;
  m_parentDir = TFilePath(path).getParentDir();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    RkGui::error(QObject::tr("Unable to open OCA file for loading."));
    return false;
  }
  // A box the user must close for every step would ask nothing: the status
  // bar tells what is read.
  TApp::instance()->showMessage(QObject::tr("Reading OCA file: %1").arg(path), 5000);
  const QByteArray bytes = mappedBytes(file);
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    RkGui::warning(
        QObject::tr("Parse error at %1 while loading OCA file.").arg(parseError.offset));
    return false;
  }
  // An array or a bare value is not a document, rather than an empty one.
  if (!document.isObject()) {
    RkGui::warning(QObject::tr("The OCA file does not hold a JSON object."));
    return false;
  }
  json = document.object();
  QString error;
  if (!checkDocument(json, &error)) {
    RkGui::warning(error);
    return false;
  }
  return true;
}

void OCAInputData::getSceneData() {
  m_framerate          = m_oprop->getFrameRate();
  const TDimension res = m_scene->getCurrentCamera()->getRes();
  m_width              = res.lx;
  m_height             = res.ly;
}

void OCAInputData::load(const QJsonObject &json, bool importFiles) {
  m_originApp        = json["originApp"].toString();
  m_originAppVersion = json["originAppVersion"].toString();
  m_ocaVersion       = json["ocaVersion"].toString();
  m_name             = json["name"].toString();
  m_colorDepth       = json["colorDepth"].toString();
  // A rate such as 23.976 is kept whole, not cut to 23.
  const double rate = json["frameRate"].toDouble(m_framerate);
  if (rate > 0 && std::isfinite(rate)) m_framerate = rate;
  m_width     = json["width"].toInt(m_width);
  m_height    = json["height"].toInt(m_height);
  m_startTime = json["startTime"].toInt(m_startTime);
  m_endTime   = json["endTime"].toInt(m_endTime);
  const QJsonArray bg = json["backgroundColor"].toArray();
  m_bgRed             = bg.at(0).toDouble();
  m_bgGreen           = bg.at(1).toDouble();
  m_bgBlue            = bg.at(2).toDouble();
  m_bgAlpha           = bg.at(3).toDouble();
  m_layers            = json["layers"].toArray();
  for (const QJsonValue &layer : m_layers)
    importOcaLayer(layer.toObject(), importFiles, QStack<int>());
}

void OCAInputData::setSceneData() {
  if (!m_scene->isUntitled()) return;
  m_oprop->setFrameRate(m_framerate);
  TCamera *camera = m_scene->getCurrentCamera();
  // Divided in floating point: 1000 pixels at 120 dpi are 8.33 inches, not 8.
  if (m_dpi > 0 && m_width > 0 && m_height > 0)
    camera->setSize(TDimensionD(double(m_width) / m_dpi, double(m_height) / m_dpi), false, false);
  if (m_width > 0 && m_height > 0) camera->setRes(TDimension(m_width, m_height));
  m_xsheet->updateFrameCount();
  if (m_bgRed != 0 || m_bgGreen != 0 || m_bgBlue != 0 || m_bgAlpha != 0) {
    auto channel = [](double value) { return int(qBound(0.0, value, 1.0) * 255); };
    m_scene->getProperties()->setBgColor(
        TPixel32(channel(m_bgRed), channel(m_bgGreen), channel(m_bgBlue), channel(m_bgAlpha)));
  }
  int needed = 0;
  if (m_colorDepth == "U8")
    needed = 32;
  else if (m_colorDepth == "U16" || m_colorDepth == "F16")
    needed = 64;
  else if (m_colorDepth == "U32")
    needed = 128;
  TRenderSettings settings = m_oprop->getRenderSettings();
  if (needed > settings.m_bpp) {
    settings.m_bpp = needed;
    m_oprop->setRenderSettings(settings);
  }
}

namespace {

unsigned char opacityByte(double opacity) {
  if (opacity >= 1.0) return 255;
  if (opacity <= 0.0) return 0;
  return (unsigned char)(opacity * 256);
}

void setColumnKeys(TXsheet *xsheet, int index, TXshColumn *column, const QJsonObject &layer) {
  xsheet->getStageObject(TStageObjectId::ColumnId(index))
      ->setName(layer["name"].toString().toUtf8().toStdString());
  column->setOpacity(opacityByte(layer["opacity"].toDouble(0)));
  column->setPreviewVisible(!layer["reference"].toBool(false));
  column->setCamstandVisible(layer["visible"].toBool(false));
  column->setColorFilterId(layer["label"].toInt(0));
}

// Whether a frame's file stays inside the document's folder: no absolute
// name, no ".." that climbs out.
bool staysInside(const TFilePath &folder, const QString &fileName) {
  if (QDir::isAbsolutePath(fileName) || fileName.startsWith('\\') ||
      (fileName.size() > 1 && fileName[1] == ':'))
    return false;
  const QString base  = QDir::cleanPath(folder.getQString());
  const QString whole = QDir::cleanPath(base + "/" + fileName);
  return whole.startsWith(base + "/");
}

// A frame file's level and frame id: "ink.0001.png" as file paths read it,
// and "ink_0001.png", as other programs number frames, the way the raster
// level reader lists a level's underscore frames (file paths in general read
// it as a single picture). A single picture gives itself and NO_FRAME.
std::pair<TFilePath, TFrameId> levelAndFrame(const TFilePath &file) {
  try {
    if (file.getDots() == ".")
      return {file.getParentDir() + TFilePath(file.getLevelNameW()), file.getFrame()};
  } catch (const TException &) {
    // A number too large for a frame id: a single picture.
  }
  const QRegularExpression underscored("^(?<name>.+)_(?<fid>" + TFilePath::fidRegExpStr() +
                                       ")\\.(?<ext>[^.]+)$");
  const QRegularExpressionMatch match =
      underscored.match(QString::fromStdWString(file.withoutParentDir().getWideString()));
  if (match.hasMatch()) {
    const QString name = match.captured("name"), ext = match.captured("ext");
    try {
      // Read as its dotted twin, so number, letter and padding follow the same rules.
      TFrameId fid = TFilePath(name + "." + match.captured("fid") + "." + ext).getFrame();
      if (fid.getNumber() >= 0) {
        fid.setStartSeqInd('_');
        return {file.getParentDir() + TFilePath(name + ".." + ext), fid};
      }
    } catch (const TException &) {
    }
  }
  return {file, TFrameId(TFrameId::NO_FRAME)};
}

}  // namespace

void OCAInputData::importOcaLayer(const QJsonObject &jsonLayer, bool importFiles,
                                  QStack<int> folderIds) {
  const QString type = jsonLayer["type"].toString();
  const QString name = jsonLayer["name"].toString();

  if (type == "grouplayer") {
    const int folderId = m_xsheet->getNewFolderId();
    folderIds.push(folderId);
    for (const QJsonValue &child : jsonLayer["childLayers"].toArray())
      importOcaLayer(child.toObject(), importFiles, folderIds);
    folderIds.pop();
    const int index              = m_xsheet->getFirstFreeColumnIndex();
    TXshFolderColumn *folder     = new TXshFolderColumn();
    m_xsheet->insertColumn(index, folder);
    setColumnKeys(m_xsheet, index, folder, jsonLayer);
    folder->setFolderColumnFolderId(folderId);
    folder->setFolderIdStack(folderIds);
    return;
  }
  if (type != "paintlayer" && type != "vectorlayer") {
    showImportMessage(RkGui::WARNING,
                      QObject::tr("Skipping unimplemented %1 '%2'").arg(type, name));
    return;
  }

  const QString blendingMode = jsonLayer["blendingMode"].toString();
  if (blendingMode != "normal")
    showImportMessage(RkGui::WARNING, QObject::tr("Blending mode '%1' not implemented for %2 '%3'")
                                          .arg(blendingMode, type, name));

  const QJsonArray frames = jsonLayer["frames"].toArray();
  QString firstFile;
  // A layer shows its few drawings in many frames: each name is checked once.
  QSet<QString> checked;
  for (const QJsonValue &frame : frames) {
    const QString fileName = frame.toObject()["fileName"].toString();
    if (fileName.isEmpty() || checked.contains(fileName)) continue;
    checked.insert(fileName);
    if (!staysInside(m_parentDir, fileName)) {
      showImportMessage(RkGui::WARNING,
                        QObject::tr("Skipped %1 '%2'. The image file %3 lies outside the "
                                    "document's folder.")
                            .arg(type, name, fileName));
      return;
    }
    if (firstFile.isEmpty()) firstFile = fileName;
  }
  if (firstFile.isEmpty()) {
    showImportMessage(RkGui::WARNING,
                      QObject::tr("Skipped %1 '%2'. No image file indicated.").arg(type, name));
    return;
  }
  const TFilePath levelPath = levelAndFrame(m_parentDir + TFilePath(firstFile)).first;

  IoCmd::LoadResourceArguments args((TFilePath()), TFilePath());
  args.resourceDatas.push_back(IoCmd::ResourceData(levelPath));
  args.importPolicy = importFiles ? IoCmd::LoadResourceArguments::IMPORT
                                  : IoCmd::LoadResourceArguments::LOAD;
  args.expose       = false;
  IoCmd::loadResources(args, true, nullptr);
  if (args.loadedLevels.empty()) {
    showImportMessage(RkGui::CRITICAL,
                      QObject::tr("Unable to load images for %1 '%2'.").arg(type, name));
    return;
  }
  TXshSimpleLevel *level = args.loadedLevels.front()->getSimpleLevel();
  if (!level) return;

  LevelProperties *props = level->getProperties();
  props->setImageRes(TDimension(m_width, m_height));
  const int formatIndex = Preferences::instance()->matchLevelFormat(level->getPath());
  if (formatIndex >= 0)
    props->options() = Preferences::instance()->levelFormat(formatIndex).m_options;
  else {
    props->setWhiteTransp(m_whiteTransp);
    props->setDoPremultiply(m_doPremultiply);
    props->options().m_antialias = int(m_antialiasSoftness);
    props->setDpi(m_dpi);
    props->setDpiPolicy(LevelOptions::DP_CustomDpi);
  }

  const int index          = m_xsheet->getFirstFreeColumnIndex();
  TXshLevelColumn *column  = new TXshLevelColumn();
  m_xsheet->insertColumn(index, column);
  setColumnKeys(m_xsheet, index, column, jsonLayer);
  column->setFolderIdStack(folderIds);

  const bool implicit = Preferences::instance()->isImplicitHoldEnabled();
  const TXshCell stop(level, TFrameId(TFrameId::STOP_FRAME));
  int lastRow = -1;
  QHash<QString, TFrameId> frameIds;  // by file name, read once each
  for (const QJsonValue &value : frames) {
    const QJsonObject frame = value.toObject();
    const QString fileName  = frame["fileName"].toString();
    TXshCell cell;
    if (frame["name"].toString() != "_blank" && !fileName.isEmpty()) {
      auto known = frameIds.constFind(fileName);
      if (known == frameIds.constEnd()) {
        TFrameId fid = levelAndFrame(TFilePath(fileName)).second;
        if (fid.isNoFrame())
          fid = TFrameId(type == "vectorlayer" ? 65534 : int(TFrameId::NO_FRAME));
        known = frameIds.insert(fileName, fid);
      }
      cell = TXshCell(level, known.value());
    }
    const int row = frame["frameNumber"].toInt(0);
    const int len = frame["duration"].toInt(1);
    if (implicit) {
      if (lastRow >= 0 && lastRow + 1 < row) m_xsheet->setCell(lastRow + 1, index, stop);
      lastRow = row + len - 1;
      if (!cell.isEmpty())
        m_xsheet->setCell(row, index, cell);
      else if (row != 0)
        m_xsheet->setCell(row, index, stop);
    } else if (len >= 1)
      for (int r = row; r < row + len; ++r) m_xsheet->setCell(r, index, cell);
  }
  if (implicit && lastRow >= 0) m_xsheet->setCell(lastRow + 1, index, stop);

  TApp::instance()->getCurrentLevel()->setLevel(level);
  TApp::instance()->getCurrentLevel()->notifyLevelChange();
  TApp::instance()->getCurrentScene()->notifyCastChange();
}

// ---------------------------------------------------------------- checks

namespace {

bool checkLayers(const QJsonArray &layers, int depth, QString *error) {
  if (depth > MaxDepth) {
    *error = ocaTr("The layers are nested deeper than %1 groups.").arg(MaxDepth);
    return false;
  }
  for (const QJsonValue &value : layers) {
    const QJsonObject layer = value.toObject();
    const QString name      = layer["name"].toString();
    const QJsonArray frames = layer["frames"].toArray();
    for (int i = 0; i < frames.size(); ++i) {
      const QJsonObject frame = frames[i].toObject();
      const double row        = frame["frameNumber"].toDouble(0);
      const double len        = frame["duration"].toDouble(1);
      if (!(row >= 0 && len <= MaxRows && row + std::max(len, 1.0) <= MaxRows)) {
        *error = ocaTr("Layer '%1', frame %2: the frame number %3 and duration %4 lie past "
                       "row %5.")
                     .arg(name)
                     .arg(i + 1)
                     .arg(row, 0, 'f', 0)
                     .arg(len, 0, 'f', 0)
                     .arg(MaxRows);
        return false;
      }
    }
    if (!checkLayers(layer["childLayers"].toArray(), depth + 1, error)) return false;
  }
  return true;
}

// The columns an import adds, and the scene settings it gave an untitled
// scene, as one record.
class OcaImportUndo final : public TUndo {
  struct Added {
    int index;
    TXshColumnP column;
    std::string name;
  };
  TXsheet *m_xsheet;
  std::vector<Added> m_added;
  TOutputProperties m_oldOutput, m_newOutput;
  TCamera m_oldCamera, m_newCamera;
  TPixel32 m_oldBg, m_newBg;

  void setScene(const TOutputProperties &output, const TCamera &camera, const TPixel32 &bg) const {
    KravoScene *scene                           = TApp::instance()->getCurrentScene()->getScene();
    *scene->getProperties()->getOutputProperties() = output;
    *scene->getCurrentCamera()                  = camera;
    scene->getProperties()->setBgColor(bg);
  }

  void notify() const {
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    TApp::instance()->getCurrentScene()->notifyCastChange();
    TApp::instance()->getCurrentScene()->notifySceneChanged(true);
  }

public:
  OcaImportUndo(TXsheet *xsheet, int first, int end, const TOutputProperties &oldOutput,
                const TCamera &oldCamera, const TPixel32 &oldBg)
      : m_xsheet(xsheet), m_oldOutput(oldOutput), m_oldCamera(oldCamera), m_oldBg(oldBg) {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    m_newOutput       = *scene->getProperties()->getOutputProperties();
    m_newCamera       = *scene->getCurrentCamera();
    m_newBg           = scene->getProperties()->getBgColor();
    for (int c = first; c < end; ++c)
      m_added.push_back(
          {c, xsheet->getColumn(c),
           xsheet->getStageObject(TStageObjectId::ColumnId(c))->getName()});
  }
  bool isEmpty() const { return m_added.empty(); }

  void undo() const override {
    for (auto it = m_added.rbegin(); it != m_added.rend(); ++it) m_xsheet->removeColumn(it->index);
    setScene(m_oldOutput, m_oldCamera, m_oldBg);
    notify();
  }
  void redo() const override {
    for (const Added &added : m_added) {
      m_xsheet->insertColumn(added.index, added.column.getPointer());
      m_xsheet->getStageObject(TStageObjectId::ColumnId(added.index))->setName(added.name);
    }
    setScene(m_newOutput, m_newCamera, m_newBg);
    notify();
  }
  int getSize() const override { return int(sizeof(*this) + m_added.size() * sizeof(Added)); }
  QString getHistoryString() override { return QObject::tr("Import OCA"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace

bool checkDocument(const QJsonObject &json, QString *error) {
  return checkLayers(json["layers"].toArray(), 0, error);
}

bool importOca(const TFilePath &chosenPath, bool importFiles) {
  // A path coded against the project ("+extras/...") is read and named as
  // the file it stands for.
  KravoScene *current = TApp::instance()->getCurrentScene()->getScene();
  TFilePath path      = current ? current->decodeFilePath(chosenPath) : chosenPath;
  if (TFileStatus(path).isDirectory()) path = path + path.withoutParentDir();

  OCAInputData data(0.0f, false, false);
  QJsonObject json;
  if (!data.read(path.getQString(), json)) {
    RkGui::warning(QObject::tr("Failed to load OCA file: %1").arg(path.getQString()));
    return false;
  }

  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  TXsheet *xsheet   = app->getCurrentXsheet()->getXsheet();
  const TOutputProperties oldOutput = *scene->getProperties()->getOutputProperties();
  const TCamera oldCamera           = *scene->getCurrentCamera();
  const TPixel32 oldBg              = scene->getProperties()->getBgColor();
  const int first                   = xsheet->getFirstFreeColumnIndex();
  {
    // Each layer is a load of its own: the history and recent levels are
    // written once for the document.
    History::SaveHold historyHold;
    RecentFiles::SaveHold recentFilesHold;
    TUndoScopedBlock block;
    data.getSceneData();
    data.load(json, importFiles);
    data.setSceneData();
    auto *undo = new OcaImportUndo(xsheet, first, xsheet->getFirstFreeColumnIndex(), oldOutput,
                                   oldCamera, oldBg);
    TUndoManager::manager()->add(undo);
  }
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentScene()->notifyCastChange();
  app->getCurrentScene()->notifySceneChanged(true);
  return true;
}

namespace {

class ImportOCACommand final : public MenuItemHandler {
  GenericLoadFilePopup *m_loadPopup = nullptr;

public:
  ImportOCACommand() : MenuItemHandler("MI_ImportOCA") {}

  void execute() override {
    KravoScene *scene  = TApp::instance()->getCurrentScene()->getScene();
    const TFilePath fp = scene->getScenePath().withType("oca");
    if (!m_loadPopup) {
      m_loadPopup = new GenericLoadFilePopup(QObject::tr("Import Open Cel Animation (OCA)"));
      m_loadPopup->setObjectName("ImportOCAPopup");
      m_loadPopup->addFilterType("oca");
    }
    if (scene->isUntitled())
      m_loadPopup->setFolder(TProjectManager::instance()->getCurrentProject()->getScenesPath());
    else
      m_loadPopup->setFolder(fp.getParentDir());
    m_loadPopup->setFilename(fp.withoutParentDir());
    const TFilePath path = m_loadPopup->getPath();
    if (path.isEmpty()) {
      RkGui::info(QObject::tr("OCA Import cancelled : empty filepath."));
      return;
    }
    // The one question of the import; the file it reads is named in the
    // status bar and in any message about it.
    std::unique_ptr<RkGui::Dialog> question(RkGui::createMsgBox(
        RkGui::QUESTION,
        QObject::tr("Do you want to import or load image files from their original location?"),
        {QObject::tr("Import"), QObject::tr("Load"), QObject::tr("Cancel")}, 0));
    const int answer = question->exec();
    if (answer == 0 || answer == 3) return;
    importOca(path, answer == 1);
  }
} importOCACommand;

}  // namespace

}  // namespace OCAIo
