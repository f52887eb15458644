#include "filmstripcommand.h"

#include "filmstripcommandhelpers.h"

#include "dialogs.h"
#include "icongenerator.h"
#include "imageconvert.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "rasterimagedata.h"
#include "rasterselection.h"
#include "strokesdata.h"
#include "strokeselection.h"
#include "tapp.h"
#include "tcamera.h"
#include "texception.h"
#include "timageutils.h"
#include "toolhandle.h"
#include "toolutils.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "trop.h"
#include "tscenehandle.h"
#include "ttileset.h"
#include "ttool.h"
#include "tundo.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QObject>

#include <memory>

// Pasting strokes, raster areas and pictures into frames: the strokes join
// vector drawings, the areas are laid over raster drawings, and content of
// one kind is converted for frames of the other.

namespace {

typedef std::map<TFrameId, std::set<int>> AreaStrokeIndices;

// What a paste into the frames changed, so that it can be undone, or rolled
// back when the paste stops midway.
struct AreaPasteState {
  // The saved pixels of the raster frames pasted into; owned by the caller.
  TTileSet *tiles = nullptr;
  // The piece of tiles each raster frame saved (frames whose area fell
  // outside their raster saved none).
  std::map<TFrameId, int> tileOfFrame;
  // Per vector frame, where the pasted strokes went.
  AreaStrokeIndices indices;
  // Frames that had no image and got an empty one for the paste.
  std::set<TFrameId> created;
  bool paletteChanged = true;
};

bool hasZeroDpi(const TPointD &dpi) { return dpi.x == 0 || dpi.y == 0; }

TPointD areaImageDpi(const TImageP &image) {
  double x = 0, y = 0;
  if (TKravoImageP ki = image)
    ki->getDpi(x, y);
  else if (TRasterImageP ri = image)
    ri->getDpi(x, y);
  return TPointD(x, y);
}

// The dpi of the scene's current camera; zero without a scene.
TPointD areaCameraDpi(KravoScene *scene) {
  return scene && scene->getCurrentCamera() ? scene->getCurrentCamera()->getDpi() : TPointD();
}

void areaNotifyPalette() {
  if (PaletteController *pc = TApp::instance()->getPaletteController())
    pc->getCurrentLevelPalette()->notifyPaletteChanged();
}

void areaNotifyFrames(TXshSimpleLevel *sl, const std::set<TFrameId> &frames) {
  FilmstripCmdHelpers::refreshIcons(sl, frames);
  FilmstripCmdHelpers::announceLevelChange();
}

// The level's palette takes the content of a copy of palette.
void areaRestorePalette(TXshSimpleLevel *sl, const TPaletteP &palette) {
  if (!palette || !sl->getPalette()) return;
  std::unique_ptr<TPalette> copy(palette->clone());
  sl->getPalette()->assign(copy.get(), false);
  areaNotifyPalette();
}

// Erases frames an area paste created, without undo. A paste rolled back
// leaves the level as clean as it found it.
void areaRemoveFrames(TXshSimpleLevel *sl, const std::set<TFrameId> &frames,
                      bool markDirty = true) {
  if (!sl || frames.empty()) return;
  for (const TFrameId &fid : frames) {
    sl->eraseFrame(fid);
    IconGenerator::instance()->remove(sl, fid, false);
  }
  if (markDirty) sl->setDirtyFlag(true);
  TApp::instance()->getCurrentLevel()->notifyLevelChange();
}

// A new empty image of the level's kind at fid; vector and colour-mapped
// drawings share the level's palette, so pasted styles land there.
TImageP areaCreateFrame(TXshSimpleLevel *sl, const TFrameId &fid) {
  TImageP image = sl->createEmptyFrame();
  if (!image) return image;
  if (sl->getType() != OVL_XSHLEVEL && sl->getPalette()) image->setPalette(sl->getPalette());
  sl->setFrame(fid, image);
  return image;
}

// Where a raster area lands in a raster drawing: the content's pixels, the
// transformation scaled from the content's dpi to the drawing's, and the
// pixels of the drawing the area covers.
struct AreaPlacement {
  TRasterP raster;
  TAffine aff;
  TRect box;      // the area's box in the drawing's pixels
  TRect covered;  // box, and what the transformed pixels may pass it by
};

// contentDpiFallback stands for a content dpi with a zero, imageDpiFallback
// for a drawing dpi with a zero; without a usable pair no scale is applied.
bool areaPlace(const RasterImageData *data, const TImageP &image, TPalette *targetPalette,
               TPointD contentDpiFallback, TPointD imageDpiFallback, AreaPlacement &place) {
  double cx = 0, cy = 0;
  std::vector<TRectD> rects;
  std::vector<TStroke> strokes, originalStrokes;
  data->getData(place.raster, cx, cy, rects, strokes, originalStrokes, place.aff, targetPalette);
  if (!place.raster) return false;
  TPointD contentDpi(cx, cy), imageDpi = areaImageDpi(image);
  if (hasZeroDpi(contentDpi)) contentDpi = contentDpiFallback;
  if (hasZeroDpi(imageDpi)) imageDpi = imageDpiFallback;
  if (contentDpi.x > 0 && contentDpi.y > 0 && imageDpi.x > 0 && imageDpi.y > 0)
    place.aff *= TScale(imageDpi.x / contentDpi.x, imageDpi.y / contentDpi.y);

  TRectD box;
  for (const TRectD &rect : rects)
    if (!rect.isEmpty()) box += rect;
  for (const TStroke &stroke : strokes) box += stroke.getBBox();
  box = place.aff * box;
  if (TKravoImageP ki = image)
    place.box = KravoImageUtils::convertWorldToRaster(box, ki);
  else
    place.box = TRasterImageUtils::convertWorldToRaster(box, TRasterImageP(image));
  const TAffine linear(place.aff.a11, place.aff.a12, 0, place.aff.a21, place.aff.a22, 0);
  const TRect drawn = convert(linear * convert(place.raster->getBounds()));
  place.covered     = place.box + (drawn - drawn.getP00() + place.box.getP00());
  return true;
}

// Saves the pixels the area will cover before it is drawn; a frame whose
// area misses its raster saves nothing.
void areaSaveTile(AreaPasteState &state, const TFrameId &fid, const TRasterP &target,
                  const TRect &covered) {
  if (!state.tiles) return;
  const int before = state.tiles->getTileCount();
  if (covered.overlaps(target->getBounds())) state.tiles->add(target, covered);
  if (state.tiles->getTileCount() > before) state.tileOfFrame[fid] = before;
}

// Draws the placed area over the drawing. A colour-mapped area goes over a
// full-colour drawing through the drawing's palette.
void areaDraw(const TImageP &image, const AreaPlacement &place) {
  const TPoint pos = place.box.getP00();
  if (TKravoImageP ki = image) {
    if (TRasterCM32P(place.raster))
      TRop::over(ki->getRaster(), place.raster, pos, place.aff, TRop::Triangle);
  } else if (TRasterImageP ri = image) {
    if (TRasterCM32P cm = place.raster)
      TRop::over(ri->getRaster(), cm, ri->getPalette(), pos, place.aff);
    else
      TRop::over(ri->getRaster(), place.raster, pos, place.aff, TRop::Triangle);
  }
}

bool pasteAreasWithoutUndo(const QMimeData *data, TXshSimpleLevel *sl,
                           const std::set<TFrameId> &frames, AreaPasteState &state);

bool pasteStrokesWithoutUndo(const StrokesData *strokes, TXshSimpleLevel *sl,
                             const std::set<TFrameId> &frames, AreaPasteState &state) {
  for (const TFrameId &fid : frames) {
    TImageP image = sl->getFrame(fid, true);
    if (!image) {
      image = areaCreateFrame(sl, fid);
      if (!image) continue;
      state.created.insert(fid);
    }
    if (TVectorImageP vi = image) {
      std::set<int> added;
      strokes->getImage(vi, added, true);
      state.indices[fid] = added;
    } else if (TKravoImageP ki = image) {
      std::unique_ptr<KravoImageData> drawn(strokes->toKravoImageData(ki));
      return drawn && pasteAreasWithoutUndo(drawn.get(), sl, frames, state);
    } else if (TRasterImageP ri = image) {
      if (hasZeroDpi(areaImageDpi(ri))) {
        const TPointD dpi = areaCameraDpi(sl->getScene());
        ri->setDpi(dpi.x, dpi.y);
      }
      std::unique_ptr<FullColorImageData> drawn(strokes->toFullColorImageData(ri));
      return drawn && pasteAreasWithoutUndo(drawn.get(), sl, frames, state);
    }
  }
  return true;
}

// Answers false when the paste stops before its end; what it changed until
// then is in state.
bool pasteRasterWithoutUndo(const RasterImageData *data, TXshSimpleLevel *sl,
                            const std::set<TFrameId> &frames, AreaPasteState &state) {
  const bool fullColor = dynamic_cast<const FullColorImageData *>(data) != nullptr;
  for (const TFrameId &fid : frames) {
    if (fullColor && (sl->getType() == PLI_XSHLEVEL || sl->getType() == KVX_XSHLEVEL)) {
      RkGui::error(QObject::tr("The copied selection cannot be pasted in the current drawing."));
      return false;
    }
    TImageP image = sl->getFrame(fid, true);
    if (!image) {
      image = areaCreateFrame(sl, fid);
      if (!image) continue;
      state.created.insert(fid);
    }
    AreaPlacement place;
    if (TKravoImageP ki = image) {
      TPalette *palette = ki->getPalette();
      const int styles  = palette ? palette->getStyleCount() : 0;
      if (!areaPlace(data, ki, palette, TPointD(), TPointD(), place)) continue;
      if ((palette ? palette->getStyleCount() : 0) == styles) state.paletteChanged = false;
      if (!state.tiles) state.tiles = new TTileSetCM32(ki->getRaster()->getSize());
      if (!dynamic_cast<TTileSetCM32 *>(state.tiles)) continue;
      // Drawn at the box's own corner even where it starts left of or below
      // the raster: the saved pixels are those the area covers, and redo
      // draws it there too.
      areaSaveTile(state, fid, ki->getRaster(), place.covered);
      if (TRasterCM32P(place.raster)) {
        areaDraw(ki, place);
        ToolUtils::updateSaveBox(sl, fid);
      }
    } else if (TRasterImageP ri = image) {
      if (!ri->getPalette()) {
        TPalette *def = TApp::instance()->getPaletteController()->getDefaultPalette(sl->getType());
        ri->setPalette(def ? def->clone() : new TPalette);
      }
      KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
      const TPointD camera = areaCameraDpi(scene);
      if (!scene || hasZeroDpi(camera)) return false;
      if (!areaPlace(data, ri, ri->getPalette(), camera, camera, place)) continue;
      if (!state.tiles) state.tiles = new TTileSetFullColor(ri->getRaster()->getSize());
      if (!dynamic_cast<TTileSetFullColor *>(state.tiles)) continue;
      areaSaveTile(state, fid, ri->getRaster(), place.covered);
      areaDraw(ri, place);
    } else if (TVectorImageP(image)) {
      std::unique_ptr<StrokesData> traced(data->toStrokesData(sl->getScene()));
      return traced && pasteAreasWithoutUndo(traced.get(), sl, frames, state);
    }
  }
  return true;
}

bool pasteAreasWithoutUndo(const QMimeData *data, TXshSimpleLevel *sl,
                           const std::set<TFrameId> &frames, AreaPasteState &state) {
  bool pasted = false;
  try {
    if (auto strokes = dynamic_cast<const StrokesData *>(data))
      pasted = pasteStrokesWithoutUndo(strokes, sl, frames, state);
    else if (auto raster = dynamic_cast<const RasterImageData *>(data))
      pasted = pasteRasterWithoutUndo(raster, sl, frames, state);
  } catch (const TException &) {
    // Pixels of a kind the drawing cannot take.
    pasted = false;
  }
  if (!pasted) return false;
  if (state.paletteChanged) areaNotifyPalette();
  sl->setDirtyFlag(true);
  areaNotifyFrames(sl, frames);
  return true;
}

// A paste stopped midway puts back what it changed: the saved pixels, the
// added strokes, the created frames and the palette.
void rollBackAreaPaste(TXshSimpleLevel *sl, const std::set<TFrameId> &frames,
                       const AreaPasteState &state, const TPaletteP &oldPalette) {
  bool changed = !state.created.empty();
  for (const TFrameId &fid : frames) {
    if (state.created.count(fid)) continue;
    const TImageP image = sl->getFrame(fid, true);
    auto tile           = state.tileOfFrame.find(fid);
    if (tile != state.tileOfFrame.end() && state.tiles) {
      const TTileSet::Tile *piece = state.tiles->getTile(tile->second);
      TRasterP target;
      if (TKravoImageP ki = image)
        target = ki->getRaster();
      else if (TRasterImageP ri = image)
        target = ri->getRaster();
      if (piece && target) {
        target->copy(piece->getRaster(), piece->getRasterBounds().getP00());
        ToolUtils::updateSaveBox(sl, fid);
        changed = true;
      }
    }
    auto added = state.indices.find(fid);
    if (added != state.indices.end())
      if (TVectorImageP vi = image) {
        QMutexLocker lock(vi->getMutex());
        for (auto it = added->second.rbegin(); it != added->second.rend(); ++it)
          vi->removeStroke(*it, true);
        changed = true;
      }
  }
  areaRemoveFrames(sl, state.created, false);
  if (oldPalette && sl->getPalette() &&
      oldPalette->getStyleCount() != sl->getPalette()->getStyleCount())
    changed = true;
  if (!changed) return;
  areaRestorePalette(sl, oldPalette);
  areaNotifyFrames(sl, frames);
}

// What both area records keep: the level, the frames pasted into, the
// palette before and after, and the frames the paste created (undo removes
// them; the single frame of a paste into one new id is one of them).
class PasteAreasUndo : public TUndo {
protected:
  TXshSimpleLevelP m_level;
  std::set<TFrameId> m_frames;
  TPaletteP m_oldPalette, m_newPalette;
  bool m_isFrameInserted;
  std::set<TFrameId> m_createdFrames;

  PasteAreasUndo(TXshSimpleLevel *sl, const std::set<TFrameId> &frames, TPalette *plt,
                 bool isFrameInserted, const std::set<TFrameId> &created)
      : m_level(sl)
      , m_frames(frames)
      , m_oldPalette(plt ? plt->clone() : nullptr)
      , m_isFrameInserted(isFrameInserted)
      , m_createdFrames(created) {}

public:
  void onAdd() override {
    if (m_level && m_level->getPalette()) m_newPalette = m_level->getPalette()->clone();
  }

  QString getHistoryString() override {
    return QObject::tr("Paste  : Level %1 : Frame ")
               .arg(QString::fromStdWString(m_level->getName())) +
           FilmstripCmdHelpers::frameNumbers(m_frames);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class PasteRasterAreasUndo final : public PasteAreasUndo {
  std::unique_ptr<TTileSet> m_tiles;
  std::map<TFrameId, int> m_tileOfFrame;
  std::unique_ptr<RasterImageData> m_data;

public:
  PasteRasterAreasUndo(TXshSimpleLevel *sl, const std::set<TFrameId> &frames, TTileSet *tiles,
                       const std::map<TFrameId, int> &tileOfFrame, const RasterImageData *data,
                       TPalette *plt, bool isFrameInserted, const std::set<TFrameId> &created)
      : PasteAreasUndo(sl, frames, plt, isFrameInserted, created)
      , m_tiles(tiles)
      , m_tileOfFrame(tileOfFrame)
      , m_data(data ? data->clone() : nullptr) {}

  int getSize() const override {
    return int(sizeof(*this) + sizeof(FullColorImageData) + sizeof(TTileSetFullColor));
  }

  void undo() const override {
    if (!m_level || m_frames.empty()) return;
    TXshSimpleLevel *sl = m_level.getPointer();
    for (const TFrameId &fid : m_frames) {
      if (m_createdFrames.count(fid)) continue;
      const TImageP image = sl->getFrame(fid, true);
      auto tile           = m_tileOfFrame.find(fid);
      if (!image || !m_tiles || tile == m_tileOfFrame.end()) continue;
      const TTileSet::Tile *piece = m_tiles->getTile(tile->second);
      if (!piece) continue;
      if (TKravoImageP ki = image) {
        if (!dynamic_cast<TTileSetCM32 *>(m_tiles.get())) continue;
        ki->getRaster()->copy(piece->getRaster(), piece->getRasterBounds().getP00());
        ToolUtils::updateSaveBox(sl, fid);
      } else if (TRasterImageP ri = image) {
        if (!dynamic_cast<TTileSetFullColor *>(m_tiles.get())) continue;
        ri->getRaster()->copy(piece->getRaster(), piece->getRasterBounds().getP00());
      }
    }
    areaRemoveFrames(sl, m_createdFrames);
    areaRestorePalette(sl, m_oldPalette);
    areaNotifyFrames(sl, m_frames);
  }

  void redo() const override {
    if (!m_level || m_frames.empty() || !m_data) return;
    TXshSimpleLevel *sl = m_level.getPointer();
    for (const TFrameId &fid : m_createdFrames) areaCreateFrame(sl, fid);
    for (const TFrameId &fid : m_frames) {
      const TImageP image = sl->getFrame(fid, true);
      AreaPlacement place;
      try {
        if (TKravoImageP ki = image) {
          if (!areaPlace(m_data.get(), ki, ki->getPalette(), TPointD(), TPointD(), place)) continue;
          if (!TRasterCM32P(place.raster)) continue;
          areaDraw(ki, place);
          ToolUtils::updateSaveBox(sl, fid);
        } else if (TRasterImageP ri = image) {
          if (!ri->getPalette()) {
            TPalette *def =
                TApp::instance()->getPaletteController()->getDefaultPalette(sl->getType());
            ri->setPalette(def ? def->clone() : new TPalette);
          }
          const TPointD camera = areaCameraDpi(TApp::instance()->getCurrentScene()->getScene());
          const TPointD dpi    = m_data->getDpi();
          if (dpi.x == 0 && dpi.y == 0 && hasZeroDpi(camera)) return;
          if (!areaPlace(m_data.get(), ri, ri->getPalette(), camera, camera, place)) continue;
          areaDraw(ri, place);
        }
      } catch (const TException &) {
      }
    }
    areaRestorePalette(sl, m_newPalette);
    areaNotifyFrames(sl, m_frames);
  }
};

class PasteVectorAreasUndo final : public PasteAreasUndo {
  AreaStrokeIndices m_indices;
  std::unique_ptr<StrokesData> m_data;

public:
  PasteVectorAreasUndo(TXshSimpleLevel *sl, const std::set<TFrameId> &frames,
                       const AreaStrokeIndices &indices, const StrokesData *data, TPalette *plt,
                       bool isFrameInserted, const std::set<TFrameId> &created)
      : PasteAreasUndo(sl, frames, plt, isFrameInserted, created)
      , m_indices(indices)
      , m_data(data ? data->clone() : nullptr) {}

  int getSize() const override { return int(sizeof(*this) + sizeof(StrokesData)); }

  void undo() const override {
    if (!m_level || m_frames.empty()) return;
    TXshSimpleLevel *sl = m_level.getPointer();
    for (const TFrameId &fid : m_frames) {
      if (m_createdFrames.count(fid)) continue;
      TVectorImageP vi = sl->getFrame(fid, true);
      auto added       = m_indices.find(fid);
      if (!vi || added == m_indices.end()) continue;
      // Highest first, so each index still names the stroke the paste put
      // there.
      QMutexLocker lock(vi->getMutex());
      for (auto it = added->second.rbegin(); it != added->second.rend(); ++it)
        vi->removeStroke(*it, true);
    }
    areaRemoveFrames(sl, m_createdFrames);
    areaRestorePalette(sl, m_oldPalette);
    areaNotifyFrames(sl, m_frames);
  }

  void redo() const override {
    if (!m_level || m_frames.empty() || !m_data) return;
    TXshSimpleLevel *sl = m_level.getPointer();
    for (const TFrameId &fid : m_createdFrames) areaCreateFrame(sl, fid);
    for (const TFrameId &fid : m_frames)
      if (TVectorImageP vi = sl->getFrame(fid, true)) {
        std::set<int> scratch;
        m_data->getImage(vi, scratch, true);
      }
    areaRestorePalette(sl, m_newPalette);
    areaNotifyFrames(sl, m_frames);
  }
};

// The selection tool pastes into the drawing it edits, with its own undo:
// true when it took the paste.
bool pasteThroughSelectionTool() {
  ToolHandle *handle = TApp::instance()->getCurrentTool();
  TTool *tool        = handle ? handle->getTool() : nullptr;
  if (!tool || tool->getName() != "T_Selection" || !tool->getSelection()) return false;
  if (auto raster = dynamic_cast<RasterSelection *>(tool->getSelection())) {
    tool->onActivate();
    raster->pasteSelection();
    return true;
  }
  if (auto strokes = dynamic_cast<StrokeSelection *>(tool->getSelection())) {
    tool->onActivate();
    strokes->paste();
    return true;
  }
  return false;
}

}  // namespace

namespace FilmstripCmd {

void pasteAreas(TXshSimpleLevel *sl, std::set<TFrameId> &frames, QMimeData *data) {
  std::unique_ptr<QMimeData> content(data);
  if (!sl || frames.empty()) return;
  const bool isFrameToInsert = frames.size() == 1 && !sl->isFid(*frames.begin());
  // The palette as it is before the paste merges styles into it.
  const TPaletteP plt(sl->getPalette() ? sl->getPalette()->clone() : nullptr);
  QImage picture;
  if (QClipboard *clipboard = QGuiApplication::clipboard())
    picture = clipboard->image(QClipboard::Clipboard);

  if ((dynamic_cast<FullColorImageData *>(content.get()) || !picture.isNull()) &&
      sl->getType() != OVL_XSHLEVEL) {
    RkGui::error(QObject::tr("Can't paste full raster data on a non full raster level."));
    return;
  }
  if (pasteThroughSelectionTool()) return;

  if (sl->getType() == OVL_XSHLEVEL && !picture.isNull()) {
    const TDimension res = sl->getResolution();
    if (res.lx < picture.width() || res.ly < picture.height())
      picture = picture.scaled(res.lx, res.ly, Qt::KeepAspectRatio, Qt::FastTransformation);
    const TRasterP raster = rasterFromQImage(picture, true, true);
    const int w = picture.width(), h = picture.height();
    // Centred on the frame's origin.
    const std::vector<TRectD> rects{TRectD(-(w / 2), -(h / 2), w / 2, h / 2)};
    auto *fromPicture = new FullColorImageData();
    fromPicture->setData(raster, plt.getPointer(), 120.0, 120.0, res, rects, {}, {}, TAffine());
    content.reset(fromPicture);
  }

  AreaPasteState state;
  std::unique_ptr<TTileSet> tiles;
  const bool isPaste = pasteAreasWithoutUndo(content.get(), sl, frames, state);
  tiles.reset(state.tiles);
  if (!isPaste) {
    rollBackAreaPaste(sl, frames, state, plt);
    return;
  }

  // A later rule replaces what an earlier one chose.
  std::unique_ptr<TUndo> undo;
  auto *raster  = dynamic_cast<RasterImageData *>(content.get());
  auto *strokes = dynamic_cast<StrokesData *>(content.get());
  if (raster && tiles)
    undo.reset(new PasteRasterAreasUndo(sl, frames, tiles.release(), state.tileOfFrame, raster,
                                        plt.getPointer(), isFrameToInsert, state.created));
  if (strokes && tiles) {
    // The strokes were drawn into the raster frames: the record keeps them
    // as drawn for the first frame.
    const TImageP first = sl->getFrame(*frames.begin(), false);
    std::unique_ptr<RasterImageData> drawn;
    if (TKravoImageP ki = first)
      drawn.reset(strokes->toKravoImageData(ki));
    else if (TRasterImageP ri = first) {
      if (hasZeroDpi(areaImageDpi(ri))) {
        const TPointD dpi = areaCameraDpi(sl->getScene());
        ri->setDpi(dpi.x, dpi.y);
      }
      drawn.reset(strokes->toFullColorImageData(ri));
    }
    if (drawn)
      undo.reset(new PasteRasterAreasUndo(sl, frames, tiles.release(), state.tileOfFrame,
                                          drawn.get(), plt.getPointer(), isFrameToInsert,
                                          state.created));
  }
  if (strokes && !state.indices.empty())
    undo.reset(new PasteVectorAreasUndo(sl, frames, state.indices, strokes, plt.getPointer(),
                                        isFrameToInsert, state.created));
  if (raster && !state.indices.empty()) {
    std::unique_ptr<StrokesData> traced(raster->toStrokesData(sl->getScene()));
    undo.reset(new PasteVectorAreasUndo(sl, frames, state.indices, traced.get(),
                                        plt.getPointer(), isFrameToInsert, state.created));
  }
  if (undo) TUndoManager::manager()->add(undo.release());
}

}  // namespace FilmstripCmd
