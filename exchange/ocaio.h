#pragma once

// Open Cel Animation documents: one JSON file describing the canvas and a
// tree of layers, and one image file per distinct drawing in a folder beside
// it. OCAData builds such a document from an xsheet and writes it;
// OCAInputData reads one back into the current scene.

#include "dialogs.h"

#include "tfilepath.h"

#include "jsonwriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStack>
#include <QString>

#include <memory>

class KravoScene;
class TOutputProperties;
class TXsheet;
class TXshCellColumn;

namespace RkGui {
class ProgressDialog;
}

namespace OCAIo {

class PictureWriters;

// Documents that expose frames past this row are refused: a hostile
// "frameNumber" or "duration" would otherwise fill the memory.
constexpr int MaxRows = 1000000;
// Documents whose layers nest deeper (every layer lists its children, a
// layer without any an empty list) are refused too; the export makes none.
constexpr int MaxDepth = 64;

struct OCAAsset {
  int width  = 0;
  int height = 0;
  QString fileName;  // relative to the document's folder: "<images>/<cell>.<ext>"
  QString fileExt;   // "png", "exr" or "svg"
};

// One frame of a layer as the document lists it.
struct OCAFrame {
  int frameNumber = 0;
  int duration    = 1;
  QString name;
  QString fileName;
  int width  = 0;
  int height = 0;
};

// One layer of an export: its plain keys, and its frames and children kept
// out of Qt's JSON values, which cost an allocation a key on big sheets.
struct OCALayer {
  QJsonObject keys;
  QList<OCAFrame> frames;
  QList<OCALayer> children;
};

class OCAData {
protected:
  QString m_path;  // the image folder (export) or the document (import)
  // Where an export writes its pictures when not in m_path itself (the
  // document still names them in m_path).
  QString m_writeFolder;
  QString m_name;
  double m_framerate = 24;
  int m_width        = 0;
  int m_height       = 0;
  int m_startTime    = 0;
  int m_endTime      = 0;
  double m_bgRed = 0, m_bgGreen = 0, m_bgBlue = 0, m_bgAlpha = 0;
  QList<OCALayer> m_layerTree;
  int m_subId = 0;
  QMap<QString, OCAAsset> m_assets;
  bool m_raEXR = false;
  bool m_veSVG = false;
  RkGui::ProgressDialog *m_progressDialog = nullptr;
  // Why an image could not be written; a failed write is not a skipped layer.
  QString m_writeError;
  // The pictures of a build are written on threads while it goes on.
  std::shared_ptr<PictureWriters> m_pictureWriters;

public:
  void setProgressDialog(RkGui::ProgressDialog *dialog) { m_progressDialog = dialog; }
  void setWriteFolder(const QString &folder) { m_writeFolder = folder; }
  void build(KravoScene *scene, TXsheet *xsheet, QString name, QString path, bool useEXR,
             bool vectorAsSVG, bool exportReferences);
  bool isEmpty() const { return m_layerTree.isEmpty(); }
  // The levels of layers the document nests, 1 for top-level layers only.
  int layerLevels() const;
  void write(JsonWriter &out) const;
  QString writeError() const { return m_writeError; }

  bool buildLayer(OCALayer &layer, const QList<int> &rows, TXshCellColumn *column);
  bool buildFolderGroup(OCALayer &layer, const QList<int> &rows, int columnIndex, int folderId,
                        TXshCellColumn *column, bool exportReferences);
  bool buildSubSceneGroup(OCALayer &layer, const QList<int> &rows, TXshCellColumn *column,
                          bool exportReferences);
  bool isSubSceneGroup(TXshCellColumn *column) const;
  int frameLen(TXshCellColumn *column, const QList<int> &rows, int index) const;
  bool isBlank(TXshCellColumn *column, int row) const;
  bool getLayerName(TXshCellColumn *column, QString &out) const;
  bool getCellName(TXshCellColumn *column, int row, QString &out) const;
  bool saveCell(TXshCellColumn *column, int row, const QString &cellname, OCAAsset &out);

private:
  // The columns of one xsheet from first below end, as the top-level walk
  // takes them; the layers made are appended to layers.
  void buildColumns(TXsheet *xsheet, int first, int end, const QList<int> &rows,
                    bool exportReferences, QList<OCALayer> &layers, bool topLevel);
};

class OCAInputData : public OCAData {
  QJsonArray m_layers;
  QString m_colorDepth;
  QString m_originApp;
  QString m_originAppVersion;
  QString m_ocaVersion;
  KravoScene *m_scene         = nullptr;
  TXsheet *m_xsheet           = nullptr;
  TOutputProperties *m_oprop  = nullptr;
  TFilePath m_parentDir;
  int m_dpi                   = 0;
  float m_antialiasSoftness   = 0;
  bool m_whiteTransp          = false;
  bool m_doPremultiply        = false;
  bool m_supressImportMessages = false;

public:
  OCAInputData(float antialiasSoftness, bool whiteTransp, bool doPremultiply);

  // Reads and parses the file; a failure has been shown.
  bool read(QString path, QJsonObject &json);
  void getSceneData();
  void load(const QJsonObject &json, bool importFiles);
  void setSceneData();
  void importOcaLayer(const QJsonObject &jsonLayer, bool importFiles, QStack<int> folderIds);
  void showImportMessage(RkGui::MsgType msgType, QString msg);
};

// Everything the import relies on, checked before the scene is touched:
// layers nested within bounds, frames within MaxRows. False with the reason.
bool checkDocument(const QJsonObject &json, QString *error);

// The export after its dialog: the folder chosen, the document inside it
// and its image folder beside the document. False with the message to show;
// *document receives the document's path.
bool exportOca(KravoScene *scene, TXsheet *xsheet, const TFilePath &chosenPath, bool useEXR,
               bool rasterizeVectors, bool exportReferences, RkGui::ProgressDialog *progress,
               QString *error, TFilePath *document = nullptr);

// The import after its question: a folder stands for the document of its
// own name inside it. Imports into the current scene as one undo block;
// false (with messages shown) when the document cannot be read.
bool importOca(const TFilePath &path, bool importFiles);

}  // namespace OCAIo
