#pragma once

// Reads a scene file (the format is described in scenefile.h) into a scene,
// piece by piece, so that a file that breaks off leaves in the scene what
// came before the fault.

#include "scenefile.h"
#include "txshlevel.h"

#include <QXmlStreamReader>

#include <map>
#include <set>

class QIODevice;
class KravoScene;
class TOutputProperties;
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
  std::vector<TFilePath> m_fileFolders;
  TFilePath m_fileDefaultFolder;
  bool m_foldersDone = true;
};
