#pragma once

// Reads a scene file (the format is described in scenefile.h) into a scene,
// piece by piece, so that a file that breaks off leaves in the scene what
// came before the fault.

#include "scenefile.h"
#include "tfx.h"
#include "txshlevel.h"

#include <QXmlStreamReader>

#include <map>
#include <set>
#include <vector>

class QIODevice;
class KravoScene;
class TDoubleParam;
class TOutputProperties;
class TParam;
class TStageObjectSpline;
class TStageObjectTree;
class TXsheet;
class TXshColumn;
class TXshChildLevel;
class VectorizerParameters;

class SceneFileReader {
public:
  SceneFileReader(KravoScene &scene, QIODevice &device, const TFilePath &name,
                  SceneFile::Info &info);
  ~SceneFileReader();

  SceneFileReader(const SceneFileReader &)            = delete;
  SceneFileReader &operator=(const SceneFileReader &) = delete;

  // Throws TException naming the file and the line at the first fault.
  void read();

  // Only the header; throws TException when there is none.
  static int readFrameCount(QIODevice &device, const TFilePath &name);

  [[noreturn]] void fail(const QString &message) const;

  // The attributes of the element just entered, read with checks.
  class Attributes;

private:
  // The next child element of the current one; false at its end.
  bool nextChild();
  void skip();
  QString elementText();
  void readRoot();

  void readProperties();
  void readOutput(TOutputProperties *op);
  void readCleanup();
  void readVectorizer(const Attributes &a, VectorizerParameters &vp);
  void readCast();
  void readLevel();
  void finishFolders();
  void readXsheet();
  void readColumn(TXsheet *xsh);
  void readCells(TXsheet *xsh, TXshColumn *column, int first);
  void readStage(TStageObjectTree *tree);
  void readFx(TXsheet *xsh);
  // One fx node, whose links name the nodes read before it (siblings) and,
  // at a sheet's level (xsh not null), its columns and xsheet node;
  // feedXsheet holds the nodes that take the xsheet node as input.
  TFxP readFxNode(TXsheet *xsh, const std::vector<TFxP> &siblings,
                  std::set<const TFx *> &feedXsheet, int depth);
  TFx *findFx(TXsheet *xsh, const std::vector<TFxP> &siblings, const QStringRef &ref);
  void readFxParam(TParam *param, int depth);
  // The "key" children of the current element, as the curve's keyframes.
  void readKeyframes(TDoubleParam *param);

  // A reader for the header alone, which needs no scene.
  SceneFileReader(QIODevice &device, const TFilePath &name);

  KravoScene *m_scene;
  QXmlStreamReader m_xml;
  TFilePath m_name;
  SceneFile::Info *m_info;

  std::map<int, TXshLevelP> m_levels;  // by file id
  std::set<int> m_readSheets;          // child level ids whose xsheet was read
  bool m_topRead         = false;
  int m_childLevelCount  = 0;
  qint64 m_cellBudget;    // rows the file may still make the sheets store
  qint64 m_columnBudget;  // column places it may still add
  qint64 m_textFrameBudget;  // text frame places it may still add
  int m_sheetFxCount = 0;    // fx nodes of the sheet being read
  std::vector<TFilePath> m_fileFolders;
  TFilePath m_fileDefaultFolder;
  bool m_foldersDone = true;
};
