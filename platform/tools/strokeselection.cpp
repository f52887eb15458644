#include "strokeselection.h"

#include "rasterimagedata.h"
#include "strokesdata.h"
#include "toolutils.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

namespace {

class PasteStrokesUndo final : public ToolUtils::TToolUndo {
  TVectorImageP m_image;
  std::unique_ptr<StrokesData> m_strokes;
  std::set<int> m_indices;

public:
  PasteStrokesUndo(TXshSimpleLevel *level, const TFrameId &fid, const TVectorImageP &image,
                   StrokesData *strokes)
      : TToolUndo(level, fid, false, false, level->getPalette())
      , m_image(image)
      , m_strokes(strokes) {}

  void setIndices(const std::set<int> &indices) { m_indices = indices; }

  void undo() const override {
    {
      QMutexLocker lock(m_image->getMutex());
      m_image->removeStrokes(std::vector<int>(m_indices.begin(), m_indices.end()));
    }
    removeLevelAndFrameIfNeeded();
    notifyImageChanged();
  }
  void redo() const override {
    std::set<int> indices;
    m_strokes->getImage(m_image, indices, true);
    notifyImageChanged();
  }
  int getSize() const override { return int(sizeof(*this)); }
  QString getToolName() override { return QString("Paste Strokes"); }
};

}  // namespace

StrokeSelection::StrokeSelection() {}

StrokeSelection::~StrokeSelection() {}

void StrokeSelection::selectNone() { m_indexes.clear(); }

bool StrokeSelection::isEmpty() const { return m_indexes.empty(); }

bool StrokeSelection::isSelected(int index) const { return m_indexes.count(index) > 0; }

void StrokeSelection::select(int index, bool on) {
  if (index < 0) return;
  if (on)
    m_indexes.insert(index);
  else
    m_indexes.erase(index);
}

void StrokeSelection::setImage(const TVectorImageP &image, TXshSimpleLevel *level,
                               const TFrameId &fid) {
  if (image != m_image) m_indexes.clear();
  m_image = image;
  m_level = level;
  m_fid   = fid;
}

void StrokeSelection::paste() {
  if (!m_image || !m_level) return;
  const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
  std::unique_ptr<StrokesData> traced;
  const StrokesData *strokes = dynamic_cast<const StrokesData *>(mime);
  if (!strokes)
    if (auto raster = dynamic_cast<const RasterImageData *>(mime)) {
      traced.reset(raster->toStrokesData(ToolUtils::sceneOf(m_level.getPointer())));
      strokes = traced.get();
    }
  if (!strokes || !strokes->getVectorImage() || !strokes->getVectorImage()->getStrokeCount())
    return;

  auto *undo = new PasteStrokesUndo(m_level.getPointer(), m_fid, m_image, strokes->clone());
  std::set<int> indices;
  strokes->getImage(m_image, indices, true);
  undo->setIndices(indices);
  TUndoManager::manager()->add(undo);
  m_indexes = indices;
  ToolUtils::updateSaveBox(m_level, m_fid);
  m_level->setDirtyFlag(true);
  notifyView();
}
