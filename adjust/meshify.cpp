#include "meshify.h"

#include "cellselection.h"
#include "columnselection.h"
#include "selectedframes.h"

#include "dialogs.h"
#include "icongenerator.h"
#include "progressdialog.h"
#include "tselection.h"

#include "imagemanager.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "namebuilder.h"
#include "preferences.h"
#include "stage.h"
#include "strokeoutline.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshmeshcolumn.h"
#include "txshsimplelevel.h"

#include "meshbuilder.h"

#include "tpalette.h"
#include "tsystem.h"
#include "tundo.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace {

// Longer side of a rasterized vector drawing or sub-xsheet frame.
const double maxRasterSide = 2048;
// A margin beyond this would only cost memory: no drawing needs it.
const int maxMeshMargin = 1024;

QString meshifyTr(const char *text) { return QCoreApplication::translate("MeshifyPopup", text); }

bool meshHasLevelColumnBit(const TXshLevel *level) {
  return level && (level->getType() & LEVELCOLUMN_XSHLEVEL);
}

TPointD meshValidDpi(const TPointD &dpi) {
  return dpi.x == 0 || dpi.y == 0 ? TPointD(Stage::inch, Stage::inch) : dpi;
}

double meshRasterScale(double dpi, const TRectD &box) {
  double scale = dpi / Stage::inch;
  if (scale * box.getLx() > maxRasterSide || scale * box.getLy() > maxRasterSide)
    scale = maxRasterSide / std::max(box.getLx(), box.getLy());
  return scale;
}

TRasterP rasterizeVector(const TVectorImage &vi, const TPalette *palette, int margin,
                         double &rasDpi, TPointD &worldOrigin) {
  TRectD box = vi.getBBox();
  if (box.isEmpty()) return TRasterP();
  const double scale = meshRasterScale(rasDpi, box);
  box                = (TScale(scale) * box).enlarge(margin + 1);
  const int left = int(std::floor(box.x0)), bottom = int(std::floor(box.y0));
  const int right = int(std::ceil(box.x1)) - 1, top = int(std::ceil(box.y1)) - 1;
  const int lx = std::max(0, right - left + 1), ly = std::max(0, top - bottom + 1);
  worldOrigin = TPointD(-left, -bottom);
  rasDpi      = scale * Stage::inch;
  if (lx <= 0 || ly <= 0) return TRasterP();
  TRaster32P ras(lx, ly);
  ras->clear();
  drawVectorStrokes(ras, vi, palette, TTranslation(worldOrigin) * TScale(scale));
  return ras;
}

TRasterP renderSubXsheet(TXsheet *xsh, int row, int margin, double &rasDpi,
                         TPointD &worldOrigin) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!xsh || !scene || row < 0) return TRasterP();
  TRectD box = xsh->getBBox(row);
  if (box.isEmpty()) return TRasterP();
  box = xsh->getPlacement(xsh->getStageObjectTree()->getCurrentCameraId(), row).inv() * box;
  const double scale = meshRasterScale(rasDpi, box);
  box                = (TScale(scale) * box).enlarge(margin + 1);
  const double left = std::floor(box.x0), bottom = std::floor(box.y0);
  const double right = std::ceil(box.x1), top = std::ceil(box.y1);
  const int lx = std::max(0, int(std::lround(right - left)));
  const int ly = std::max(0, int(std::lround(top - bottom)));
  worldOrigin = TPointD(-left, -bottom);
  rasDpi      = scale * Stage::inch;
  if (lx <= 0 || ly <= 0) return TRasterP();
  TRaster32P ras(lx, ly);
  scene->renderFrame(ras, row, xsh, TRectD(left, bottom, right, top), TScale(scale));
  return ras;
}

// Level names make file names: a name never leaves its folder.
std::wstring meshFileName(std::wstring name) {
  for (wchar_t &ch : name)
    if (ch == L'/' || ch == L'\\') ch = L'_';
  if (name.empty() || name == L"." || name == L"..") name = L"mesh";
  return name;
}

// The source's name, type "mesh", frame-sequence form, read with the
// underscore frame format off, so that a picture "bg_2.png" gives "bg_2..mesh";
// the format is on again afterwards.
TFilePath meshPathFor(const TFilePath &base, const std::wstring &name) {
  TFilePath::setUnderscoreFormatAllowed(false);
  const TFilePath path =
      base.withName(meshFileName(name)).withType("mesh").withFrame(TFrameId(TFrameId::EMPTY_FRAME));
  TFilePath::setUnderscoreFormatAllowed(true);
  return path;
}

void copyDpiProperties(TXshSimpleLevel *mesh, TXshLevel *source) {
  LevelProperties *props = mesh->getProperties();
  props->setDpiPolicy(LevelOptions::DP_ImageDpi);
  props->setDpi(TPointD(Stage::inch, Stage::inch));
  const TXshSimpleLevel *sl = source->getSimpleLevel();
  if (!sl || sl->getType() == PLI_XSHLEVEL) return;
  const TPointD dpi = sl->getProperties()->getDpi();
  if (dpi.x == 0 || dpi.y == 0) return;
  props->setDpiPolicy(sl->getProperties()->getDpiPolicy());
  props->setDpi(dpi);
}

void removeMeshIcons(TXshSimpleLevel *sl) {
  for (const TFrameId &fid : sl->getFids()) IconGenerator::instance()->remove(sl, fid, false);
}

// The record of one run: levels made and changed, columns inserted, cells
// written into mesh columns that were there, and the stage hierarchy before
// and after. Columns and stage objects are known by their column objects,
// which inserting others does not change.
class MeshifyUndo final : public TUndo {
public:
  struct LevelState {
    std::vector<std::pair<TFrameId, TImageP>> frames;
    LevelProperties properties;
  };
  struct ChangedLevel {
    TXshSimpleLevelP level;
    LevelState before, after;
  };
  struct Key {
    TXshColumnP column;  // a column's object; else id
    TStageObjectId id;
  };
  struct Link {
    Key object, parent;
    std::string handle;
  };
  struct NewColumn {
    TXshColumnP column;
    std::shared_ptr<TStageObjectParams> params;
    int index = -1;
  };
  struct WrittenCell {
    TXshColumnP column;
    int row;
    TXshCell cell;
  };

  explicit MeshifyUndo(TXsheet *xsh, const QString &text) : m_xsh(xsh), m_text(text) {
    m_columnBefore = TApp::instance()->getCurrentColumn()->getColumnIndex();
    m_linksBefore  = links();
  }

  // Before a level is changed the first time.
  void keepLevel(TXshSimpleLevel *sl) {
    for (const ChangedLevel &changed : m_changedLevels)
      if (changed.level.getPointer() == sl) return;
    m_changedLevels.push_back({TXshSimpleLevelP(sl), state(sl), LevelState()});
  }
  void addNewLevel(TXshLevel *level) { m_newLevels.push_back(TXshLevelP(level)); }
  void addNewColumn(TXshColumn *column) { m_newColumns.push_back({TXshColumnP(column), {}, -1}); }
  void addWrittenCell(TXshColumn *column, int row, const TXshCell &cell) {
    m_writtenCells.push_back({TXshColumnP(column), row, cell});
  }

  bool isEmpty() const {
    return m_changedLevels.empty() && m_newLevels.empty() && m_newColumns.empty() &&
           m_writtenCells.empty();
  }

  // Once the run is over.
  void finish() {
    for (ChangedLevel &changed : m_changedLevels) changed.after = state(changed.level.getPointer());
    for (NewColumn &nc : m_newColumns) {
      nc.index = indexOf(nc.column.getPointer());
      if (TStageObject *obj = m_xsh->getStageObjectTree()->getStageObject(
              TStageObjectId::ColumnId(nc.index), false))
        nc.params.reset(obj->getParams());
    }
    std::sort(m_newColumns.begin(), m_newColumns.end(),
              [](const NewColumn &a, const NewColumn &b) { return a.index < b.index; });
    m_linksAfter  = links();
    m_columnAfter = TApp::instance()->getCurrentColumn()->getColumnIndex();
  }

  void undo() const override {
    for (const WrittenCell &wc : m_writtenCells)
      m_xsh->setCell(wc.row, indexOf(wc.column.getPointer()), TXshCell());
    for (auto it = m_newColumns.rbegin(); it != m_newColumns.rend(); ++it)
      m_xsh->removeColumn(indexOf(it->column.getPointer()));
    restoreLinks(m_linksBefore);
    for (const ChangedLevel &changed : m_changedLevels)
      applyState(changed.level.getPointer(), changed.before);
    TLevelSet *cast = scene() ? scene()->getLevelSet() : nullptr;
    for (const TXshLevelP &level : m_newLevels)
      if (cast) cast->removeLevel(level.getPointer(), true);
    notify(m_columnBefore);
  }

  void redo() const override {
    TLevelSet *cast = scene() ? scene()->getLevelSet() : nullptr;
    for (const TXshLevelP &level : m_newLevels)
      if (cast) cast->insertLevel(level.getPointer());
    for (const ChangedLevel &changed : m_changedLevels)
      applyState(changed.level.getPointer(), changed.after);
    for (const NewColumn &nc : m_newColumns) {
      m_xsh->insertColumn(nc.index, nc.column.getPointer());
      if (nc.params)
        m_xsh->getStageObject(TStageObjectId::ColumnId(nc.index))->assignParams(nc.params.get());
    }
    for (const WrittenCell &wc : m_writtenCells)
      m_xsh->setCell(wc.row, indexOf(wc.column.getPointer()), wc.cell);
    restoreLinks(m_linksAfter);
    notify(m_columnAfter);
  }

  int getSize() const override {
    return int(sizeof(*this) + 64 * (m_newColumns.size() + m_writtenCells.size()) +
               256 * (m_changedLevels.size() + m_newLevels.size()));
  }
  QString getHistoryString() override { return m_text; }
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  TXsheetP m_xsh;
  QString m_text;
  std::vector<TXshLevelP> m_newLevels;
  std::vector<ChangedLevel> m_changedLevels;
  std::vector<NewColumn> m_newColumns;
  std::vector<WrittenCell> m_writtenCells;
  std::vector<Link> m_linksBefore, m_linksAfter;
  int m_columnBefore = -1, m_columnAfter = -1;

  static KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }

  static LevelState state(TXshSimpleLevel *sl) {
    LevelState s;
    for (const TFrameId &fid : sl->getFids()) s.frames.emplace_back(fid, sl->getFrame(fid));
    s.properties = *sl->getProperties();
    return s;
  }

  static void applyState(TXshSimpleLevel *sl, const LevelState &s) {
    removeMeshIcons(sl);
    sl->clearFrames();
    for (const auto &frame : s.frames) sl->setFrame(frame.first, frame.second);
    *sl->getProperties() = s.properties;
    for (const auto &frame : s.frames) IconGenerator::instance()->invalidate(sl, frame.first, false);
  }

  int indexOf(const TXshColumn *column) const {
    for (int c = 0; c < m_xsh->getColumnCount(); ++c)
      if (m_xsh->getColumn(c) == column) return c;
    return -1;
  }

  Key keyOf(const TStageObjectId &id) const {
    Key key{TXshColumnP(), id};
    if (id.isColumn()) key.column = m_xsh->getColumn(id.getIndex());
    return key;
  }

  TStageObjectId idOf(const Key &key) const {
    if (!key.column) return key.id;
    const int index = indexOf(key.column.getPointer());
    return index < 0 ? TStageObjectId::NoneId : TStageObjectId::ColumnId(index);
  }

  std::vector<Link> links() const {
    std::vector<Link> out;
    for (TStageObject *obj : m_xsh->getStageObjectTree()->getStageObjects())
      out.push_back({keyOf(obj->getId()), keyOf(obj->getParent()), obj->getParentHandle()});
    return out;
  }

  // Objects to change go to the table first, so that no step makes a loop.
  void restoreLinks(const std::vector<Link> &target) const {
    TStageObjectTree *tree = m_xsh->getStageObjectTree();
    std::vector<std::pair<TStageObject *, const Link *>> changing;
    for (const Link &link : target) {
      const TStageObjectId id = idOf(link.object);
      if (id.isNone()) continue;
      TStageObject *obj = tree->getStageObject(id, false);
      const TStageObjectId parent = idOf(link.parent);
      if (!obj || (obj->getParent() == parent && obj->getParentHandle() == link.handle)) continue;
      changing.emplace_back(obj, &link);
    }
    for (auto &entry : changing)
      if (!entry.first->getId().isTable()) entry.first->setParent(TStageObjectId::TableId);
    for (auto &entry : changing) {
      const TStageObjectId parent = idOf(entry.second->parent);
      if (!parent.isNone()) entry.first->setParent(parent);
      entry.first->setParentHandle(entry.second->handle);
    }
  }

  static void notify(int column) {
    TApp *app = TApp::instance();
    app->getCurrentColumn()->setColumnIndex(column);
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentScene()->notifyCastChange();
  }
};

// The mesh level a source level's meshes go to; null when the user closed
// the question.
TXshSimpleLevel *makeMeshLevel(TXshLevel *source, MeshifyUndo &record) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  TLevelSet *cast   = scene->getLevelSet();

  std::wstring name = source->getName() + L"_mesh";
  if (cast->getLevel(name)) {
    std::unique_ptr<NameBuilder> builder(NameBuilder::getBuilder(name));
    do
      name = builder->getNext();
    while (cast->getLevel(name));
  }

  // A sub-xsheet has no file: its meshes go to the drawings folder.
  const TFilePath base =
      source->getSimpleLevel() ? source->getPath() : TFilePath("+drawings/a");
  const TFilePath preferred = meshPathFor(base, source->getName());
  const TFilePath decoded   = scene->decodeFilePath(preferred);

  TFilePath freePath = decoded;
  {
    std::unique_ptr<NameBuilder> builder(NameBuilder::getBuilder(source->getName()));
    while (TSystem::doesExistFileOrLevel(freePath) || cast->hasLevel(*scene, freePath))
      freePath = meshPathFor(decoded, builder->getNext());
  }

  TXshLevel *held           = cast->getLevel(*scene, preferred);
  TXshSimpleLevel *existing = held ? held->getSimpleLevel() : nullptr;
  TFilePath path            = preferred;
  bool keepFileFrames       = false;
  if (freePath != decoded) {
    const int answer = RkGui::RadioButtonMsgBox(
        RkGui::QUESTION,
        meshifyTr("A level with the preferred path \"%1\" already exists.\nWhat do you want to do?")
            .arg(preferred.getQString()),
        {meshifyTr("Delete the old level entirely"),
         meshifyTr("Keep the old level and overwrite processed frames"),
         meshifyTr("Choose a different path (%1)").arg(freePath.getQString())},
        TApp::instance()->getMainWindow());
    switch (answer) {
    case 1:
      // The old files are replaced when the level is saved, not before: until
      // then undo, or not saving, keeps them.
      if (existing) {
        record.keepLevel(existing);
        removeMeshIcons(existing);
        existing->clearFrames();
        existing->setDirtyFlag(true);
        copyDpiProperties(existing, source);
      }
      break;
    case 2:
      if (existing) {
        record.keepLevel(existing);
        removeMeshIcons(existing);
        existing->setDirtyFlag(true);
      } else
        keepFileFrames = true;
      break;
    case 3:
      path = freePath;
      break;
    default:
      return nullptr;
    }
  }

  if (existing && path == preferred) return existing;
  TXshSimpleLevel *sl =
      scene->createNewLevel(MESH_XSHLEVEL, name, TDimension(0, 0), 0, TFilePath())
          ->getSimpleLevel();
  if (!sl) return nullptr;
  record.addNewLevel(sl);
  sl->setPath(path);
  // Kept frames must be in the level: a save writes exactly its frames.
  if (keepFileFrames) sl->load();
  copyDpiProperties(sl, source);
  return sl;
}

}  // namespace

TMeshImageP meshify(const TXshCell &cell, const MeshifyOptions &options) {
  const int margin = std::clamp(options.m_margin, 0, maxMeshMargin);
  const double dpi =
      std::isfinite(options.m_rasterizationDpi) && options.m_rasterizationDpi > 0
          ? options.m_rasterizationDpi
          : Stage::inch;
  TRasterP ras;
  TPointD rasDpi(dpi, dpi), imageDpi, worldOrigin;
  MeshBuilderOptions builder;
  builder.m_margin = margin;
  double edgeDpi   = 0;

  if (TXshSimpleLevel *sl = cell.getSimpleLevel()) {
    const TImageP image = sl->getFullsampledFrame(cell.getFrameId(), ImageManager::dontPutInCache);
    if (TRasterImageP ri = image) {
      ras = ri->getRaster();
      ri->getDpi(imageDpi.x, imageDpi.y);
      rasDpi = imageDpi;
    } else if (TKravoImageP ki = image) {
      ras = ki->getRaster();
      ki->getDpi(imageDpi.x, imageDpi.y);
      rasDpi = imageDpi;
    } else if (TVectorImageP vi = image) {
      imageDpi = TPointD(Stage::inch, Stage::inch);
      const TPalette *palette = sl->getPalette() ? sl->getPalette() : vi->getPalette();
      ras      = rasterizeVector(*vi, palette, margin, rasDpi.x, worldOrigin);
      rasDpi.y = rasDpi.x;
    }
    if (ras && !TVectorImageP(image)) worldOrigin = TPointD(ras->getLx() / 2, ras->getLy() / 2);
    imageDpi               = meshValidDpi(imageDpi);
    rasDpi                 = meshValidDpi(rasDpi);
    const TPointD levelDpi = meshValidDpi(sl->getDpi());
    builder.m_transparentColor =
        sl->getProperties()->whiteTransp() ? TPixel64::White : TPixel64::Transparent;
    edgeDpi = sl->getType() == PLI_XSHLEVEL ? rasDpi.x : levelDpi.x;
  } else if (TXshChildLevel *child = cell.getChildLevel()) {
    ras = renderSubXsheet(child->getXsheet(), cell.getFrameId().getNumber() - 1, margin, rasDpi.x,
                          worldOrigin);
    rasDpi.y                   = rasDpi.x;
    imageDpi                   = TPointD(Stage::inch, Stage::inch);
    builder.m_transparentColor = TPixel64::Transparent;
    edgeDpi                    = rasDpi.x;
  } else
    return TMeshImageP();

  if (!ras) return TMeshImageP();
  builder.m_targetEdgeLength       = edgeDpi * options.m_edgesLength;
  builder.m_targetMaxVerticesCount = 1000;
  TMeshImageP mesh = buildMesh(ras, builder);
  if (!mesh) return mesh;
  transform(mesh, TScale(imageDpi.x / rasDpi.x, imageDpi.y / rasDpi.y) *
                      TTranslation(-worldOrigin.x, -worldOrigin.y));
  mesh->setDpi(imageDpi.x, imageDpi.y);
  return mesh;
}

TStageObjectId firstChildLevelColumn(TXsheet &xsh, TStageObject &object) {
  TStageObjectId best = TStageObjectId::NoneId;
  for (TStageObject *child : object.getChildren()) {
    const TStageObjectId id = child->getId();
    if (!id.isColumn()) continue;
    TXshColumn *column = xsh.getColumn(id.getIndex());
    if (!column || column->getColumnType() != TXshColumn::eLevelType) continue;
    if (best.isNone() || id.getIndex() < best.getIndex()) best = id;
  }
  return best;
}

std::unique_ptr<TUndo> meshifySelection(const MeshifyOperation &operation,
                                        TSelection *selection, const MeshifyOptions &options) {
  TApp *app    = TApp::instance();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  int r0 = app->getCurrentFrame()->getFrame(), r1 = r0;
  int c0 = app->getCurrentColumn()->getColumnIndex(), c1 = c0;
  if (selection && !selection->isEmpty()) {
    if (auto *cells = dynamic_cast<TCellSelection *>(selection))
      cells->getSelectedCells(r0, c0, r1, c1);
    else if (auto *columns = dynamic_cast<TColumnSelection *>(selection)) {
      const std::set<int> &indices = columns->getIndices();
      c0 = *indices.begin(), c1 = *indices.rbegin();
      r0 = INT_MAX, r1 = -INT_MAX;
      for (int c : indices) {
        TXshColumn *column = xsh ? xsh->getColumn(c) : nullptr;
        TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
        int cr0 = 0, cr1 = -1;
        if (!cellColumn || cellColumn->isEmpty() || cellColumn->getRange(cr0, cr1) <= 0) continue;
        r0 = std::min(r0, cr0), r1 = std::max(r1, cr1);
      }
    }
  }
  return operation(r0, c0, r1, c1, options);
}

std::unique_ptr<TUndo> createMeshifiedColumns(int r0, int c0, int r1, int c1,
                                              const MeshifyOptions &options) {
  TApp *app         = TApp::instance();
  TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!xsh || !scene) return nullptr;

  // Only drawings and sub-xsheets have something to mesh.
  std::map<TXshLevel *, std::set<TFrameId>> frames, selected;
  getSelectedFrames(selected);
  for (auto &entry : selected)
    if (meshHasLevelColumnBit(entry.first)) frames.insert(entry);
  if (frames.empty()) {
    const TXshCell cell = xsh->getCell(app->getCurrentFrame()->getFrame(),
                                       app->getCurrentColumn()->getColumnIndex());
    if (meshHasLevelColumnBit(cell.m_level.getPointer()))
      frames[cell.m_level.getPointer()].insert(cell.getFrameId());
  }

  auto record = std::make_unique<MeshifyUndo>(xsh, meshifyTr("Create Mesh"));
  int total   = 0;
  for (const auto &entry : frames) total += int(entry.second.size());
  std::map<TXshLevel *, TXshSimpleLevel *> meshLevels;
  {
    RkGui::ProgressDialog progress(meshifyTr("Mesh Creation in progress..."), QString(), 0,
                                   std::max(total, 0), app->getMainWindow());
    progress.setWindowTitle("Create Mesh");
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    progress.setValue(0);
    int done = 0;
    for (const auto &entry : frames) {
      TXshLevel *source  = entry.first;
      TXshSimpleLevel *mesh = makeMeshLevel(source, *record);
      if (!mesh) {
        done += int(entry.second.size());
        progress.setValue(done);
        continue;
      }
      meshLevels[source] = mesh;
      if (entry.second.size() == 1 && entry.second.begin()->isNoFrame())
        mesh->setPath(mesh->getPath().withFrame(TFrameId(TFrameId::NO_FRAME)));
      for (const TFrameId &fid : entry.second) {
        if (TMeshImageP image = meshify(TXshCell(source, fid), options)) {
          mesh->setFrame(fid, image);
          IconGenerator::instance()->invalidate(mesh, fid, false);
        }
        progress.setValue(++done);
      }
      mesh->setDirtyFlag(true);
    }
  }

  if (meshLevels.empty()) {
    record->finish();
    if (record->isEmpty()) return nullptr;
    return record;
  }

  const bool implicitHold = Preferences::instance()->isImplicitHoldEnabled();
  int current             = -1;
  for (int c = c1; c >= c0; --c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || !column->getLevelColumn() || column->isEmpty()) continue;
    int meshColumn = -1;
    TXshCell previous;
    for (int r = r0; r <= r1; ++r) {
      const TXshCell source = xsh->getCell(r, c);
      auto it = source.m_level ? meshLevels.find(source.m_level.getPointer()) : meshLevels.end();
      if (it == meshLevels.end()) continue;
      if (meshColumn < 0) {
        TStageObject *sourceObj = xsh->getStageObject(TStageObjectId::ColumnId(c));
        const TStageObjectId parent = sourceObj->getParent();
        TXshColumn *parentColumn =
            parent.isColumn() ? xsh->getColumn(parent.getIndex()) : nullptr;
        bool reusable = parentColumn && parentColumn->getMeshColumn();
        for (int rr = r0; reusable && rr <= r1; ++rr)
          reusable = xsh->getCell(rr, parent.getIndex(), false, false).isEmpty();
        if (reusable)
          meshColumn = parent.getIndex();
        else {
          meshColumn = c + 1;
          TXshColumn *created = new TXshMeshColumn();
          xsh->insertColumn(meshColumn, created);
          record->addNewColumn(created);
          TStageObject *meshObj = xsh->getStageObject(TStageObjectId::ColumnId(meshColumn));
          meshObj->setParent(sourceObj->getParent());
          meshObj->setParentHandle(sourceObj->getParentHandle());
          meshObj->setName(sourceObj->getName() + "_mesh");
          sourceObj->setParent(TStageObjectId::ColumnId(meshColumn));
        }
      }
      const TXshCell cell(it->second, source.getFrameId());
      if (implicitHold && cell == previous) continue;
      TXshColumn *target = xsh->getColumn(meshColumn);
      xsh->setCell(r, meshColumn, cell);
      previous = cell;
      record->addWrittenCell(target, r, cell);
    }
    current = meshColumn;
  }
  app->getCurrentColumn()->setColumnIndex(current);
  record->finish();
  return record;
}

std::unique_ptr<TUndo> updateMeshifiedColumns(int r0, int c0, int r1, int c1,
                                              const MeshifyOptions &options) {
  TApp *app    = TApp::instance();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return nullptr;

  struct MeshFrame {
    TXshSimpleLevel *level;
    TFrameId fid;
    bool operator<(const MeshFrame &o) const {
      if (level != o.level) return level < o.level;
      if (fid.getNumber() != o.fid.getNumber()) return fid.getNumber() < o.fid.getNumber();
      return QString::localeAwareCompare(fid.getLetter(), o.fid.getLetter()) < 0;
    }
  };
  std::map<MeshFrame, TXshCell> sources;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || !column->getMeshColumn()) continue;
    const TStageObjectId sourceId =
        firstChildLevelColumn(*xsh, *xsh->getStageObject(TStageObjectId::ColumnId(c)));
    if (sourceId.isNone()) continue;
    for (int r = r0; r <= r1; ++r) {
      const TXshCell cell = xsh->getCell(r, c);
      TXshSimpleLevel *sl = cell.getSimpleLevel();
      if (!sl || sl->getType() != MESH_XSHLEVEL) continue;
      const TXshCell source = xsh->getCell(r, sourceId.getIndex());
      if (!meshHasLevelColumnBit(source.m_level.getPointer())) continue;
      sources.emplace(MeshFrame{sl, cell.getFrameId()}, source);
    }
  }

  auto record = std::make_unique<MeshifyUndo>(xsh, meshifyTr("Update Mesh"));
  for (const auto &entry : sources) {
    TXshSimpleLevel *sl = entry.first.level;
    record->keepLevel(sl);
    // A drawing with nothing to mesh leaves an empty mesh, not the old one.
    TMeshImageP mesh = meshify(entry.second, options);
    if (!mesh) {
      mesh = TMeshImageP(new TMeshImage);
      const TPointD dpi = meshValidDpi(sl->getDpi());
      mesh->setDpi(dpi.x, dpi.y);
    }
    sl->setFrame(entry.first.fid, mesh);
    sl->setDirtyFlag(true);
  }
  for (const auto &entry : sources)
    IconGenerator::instance()->invalidate(entry.first.level, entry.first.fid, false);
  record->finish();
  if (record->isEmpty()) return nullptr;
  return record;
}
