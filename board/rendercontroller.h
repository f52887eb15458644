#pragma once

// The Export panel's clip list and the run that joins its scenes into one
// movie: resolution check, progress with Abort, every scene's sound, then
// every scene's frames, and the result shown at the end.

#include "moviegenerator.h"

#include "tfilepath.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class KravoScene;
class TOutputProperties;
class TXsheet;
class TXshChildLevel;

namespace RkGui {
class ProgressDialog;
}

// True when the xsheet shows a mesh level at any depth of sub-xsheets;
// each sub-xsheet is looked at once.
bool checkForMeshColumns(TXsheet *xsh, std::vector<TXshChildLevel *> &visited);

class RenderController final : public QObject, public MovieGenerator::Listener {
  Q_OBJECT

  RkGui::ProgressDialog *m_progressDialog = nullptr;
  int m_frame                             = 0;
  bool m_rendering                        = false;
  bool m_cancelled                        = false;
  std::string m_movieExt                  = "mov";
  bool m_useMarkers                       = false;
  std::unique_ptr<TOutputProperties> m_properties;
  std::vector<TFilePath> m_clipList;

  RenderController();

public:
  ~RenderController() override;
  static RenderController *instance();

  int getClipCount() const { return int(m_clipList.size()); }
  TFilePath getClipPath(int index) const { return m_clipList[size_t(index)]; }
  void setClipPath(int index, const TFilePath &path) { m_clipList[size_t(index)] = path; }
  void addClipPath(const TFilePath &path) { m_clipList.push_back(path); }
  void insertClipPath(int index, const TFilePath &path);
  void removeClipPath(int index);
  void resetClipList() { m_clipList.clear(); }

  void setMovieExt(const std::string &ext) { m_movieExt = ext; }
  std::string getMovieExt() const { return m_movieExt; }
  void setUseMarkers(bool on) { m_useMarkers = on; }
  bool getUseMarkers() const { return m_useMarkers; }
  TOutputProperties *getOutputProperties() const { return m_properties.get(); }
  bool isRendering() const { return m_rendering; }

  int computeClipFrameCount(const TFilePath &path, bool useMarkers, int *frameOffset = nullptr);
  int computeTotalFrameCount(const std::vector<TFilePath> &clips, bool useMarkers);
  void getMovieProperties(const TFilePath &path, TDimension &resolution);
  bool addScene(MovieGenerator &generator, KravoScene *scene);
  void generateMovie(TFilePath outPath, bool emitSignal = true);

  bool onFrameCompleted(int frame) override;

signals:
  void movieGenerated();

public slots:
  void myCancel() { m_cancelled = true; }
};
