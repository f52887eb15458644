#pragma once

// The fx tree that renders a frame of an xsheet as its camera sees it.
// Render space is camera pixels (after shrink) with the origin at the
// camera's centre and y up: a render's settings take m_affine from
// getCameraRenderAffine and m_cameraBox from the part of the camera wanted
// (the whole camera box, or a sub-camera's interest rectangle).

#include "tfx.h"
#include "tgeometry.h"
#include "trasterfxrenderdata.h"
#include "txshsimplelevel.h"

#include <QString>

#include <map>
#include <set>

class KravoScene;
class TRenderSettings;
class TXsheet;
class ScenePictureReads;

// What reaches the xsheet's output at row: the columns joined at the xsheet
// node in column order, each placed by its stage object through the
// camera; with isPreview the columns whose preview is off are left out.
// Null when nothing is drawn.
// The tree is a copy: it is built from the xsheet on the thread that owns
// the scene (it reads the stage and loads the level frames) and holds the
// placements, palettes and vector drawings it needs, so it can be computed
// on any thread, for its row only, while the scene goes on changing. Raster
// drawings are shared, not copied. Shrink is carried by the settings'
// affine; tiles of 32 and 64 bits are drawn, each at its own depth. With the
// scene's setting for it on, each column's colour filter and opacity scale
// its drawings. A clipping-mask column is not drawn: it clips the layer
// right after it in stacking order and the alpha-locked layers that follow
// that one (inverted: keeps them where the mask is clear).
// With reads, the pictures the tree reads from files are those of reads,
// noted as used by the render's output frame `frame`.
TFxP buildSceneFx(KravoScene *scene, TXsheet *xsh, double row, int shrink, bool isPreview,
                  ScenePictureReads *reads = nullptr, int frame = 0);
// The same, ending at root (an fx of xsh's graph) instead of the output.
TFxP buildSceneFx(KravoScene *scene, TXsheet *xsh, double row, const TFxP &root, int shrink,
                  bool isPreview, ScenePictureReads *reads = nullptr, int frame = 0);

// The settings' affine that maps the camera's stage space to render space
// at shrink, and the camera box (whole camera) in render space. The box is
// whole pixels: an odd size keeps its extra pixel on the right and top, as
// images do about their centre.
TAffine getCameraRenderAffine(TXsheet *xsh, double row, int shrink);
TRectD getCameraRenderBox(TXsheet *xsh, int shrink);

// Marks the settings of a preview: the column and xsheet nodes computed
// directly then leave out the columns whose preview is off.
class ScenePreviewRenderData final : public TRasterFxRenderData {
public:
  std::string toString() const override { return "preview"; }
};
bool isScenePreview(const TRenderSettings &info);

// The pictures a render reads from their files for itself, shared by its
// frames: a picture that several frames show is read once, and once the
// last of them is done it leaves the image cache, unless someone took it
// from there meanwhile, so that its buffer serves the next frames. Used on
// the thread that builds the frames.
class ScenePictureReads {
public:
  ScenePictureReads() = default;
  ~ScenePictureReads() { clear(); }
  ScenePictureReads(const ScenePictureReads &)            = delete;
  ScenePictureReads &operator=(const ScenePictureReads &) = delete;

  // Output frame `frame`, to come, shows xsh at row: the drawings of its
  // cells, through sub-xsheets, count as used until that frame is done.
  void countUses(TXsheet *xsh, int row, int frame);
  // The output frame is done (or will never be): the pictures it read that
  // no frame to come uses go.
  void frameDone(int frame);
  // Every picture read goes: the render is over.
  void clear();
  // The pictures read and kept for frames to come.
  int pictureCount() const { return int(m_loads.size()); }

  // For the walk: fid of sl as output frame `frame` shows it.
  TXshSimpleLevel::FrameLoad frameLoad(TXshSimpleLevel *sl, const TFrameId &fid, int frame);

private:
  void countCells(TXsheet *xsh, int row, int depth, std::set<QString> &ids);
  void drop(const QString &id);

  std::map<QString, int> m_uses;  // by frames to come, counted ahead
  std::map<QString, TXshSimpleLevel::FrameLoad> m_loads;
  // By frame: the pictures counted ahead, and those its tree asked for beyond them.
  std::map<int, std::set<QString>> m_counted, m_uncounted;
};
