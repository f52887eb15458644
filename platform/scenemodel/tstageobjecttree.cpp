#include "tstageobjecttree.h"

#include "tcamera.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "txsheetgrammar.h"

#include <iterator>
#include <vector>

TStageObjectTree::TStageObjectTree()
    : m_currentCameraId(TStageObjectId::CameraId(0))
    , m_currentPreviewCameraId(TStageObjectId::CameraId(0))
    , m_grammar(new TXsheetGrammar(this)) {
  getStageObject(TStageObjectId::TableId, true);
  getStageObject(m_currentCameraId, true);
}

TStageObjectTree::~TStageObjectTree() {
  // Unlink first, so no object points to a freed parent while the rest go.
  for (auto &entry : m_objects) entry.second->detachFromParent();
  for (auto &entry : m_objects) entry.second->release();
  if (m_motionPathViewer) {
    m_motionPathViewer->m_tree = nullptr;
    m_motionPathViewer->release();
  }
  for (auto &entry : m_splines) entry.second->release();
}

TStageObject *TStageObjectTree::getStageObject(const TStageObjectId &id, bool create) {
  auto it = m_objects.find(id);
  if (it != m_objects.end()) return it->second;
  if (id == getMotionPathViewerId())
    return create || m_motionPathViewer ? getMotionPathViewer() : nullptr;
  // Splines are not stage objects.
  if (!create || id.isNone() || id.isSpline()) return nullptr;
  TStageObject *object = new TStageObject(this, id);
  object->addRef();
  object->setGrammar(m_grammar.get());
  m_objects[id] = object;
  if (!id.isTable()) object->setParent(TStageObjectId::TableId);
  return object;
}

TStageObject *TStageObjectTree::getStageObject(int index) const {
  if (index < 0 || index >= int(m_objects.size())) return nullptr;
  return std::next(m_objects.begin(), index)->second;
}

std::vector<TStageObject *> TStageObjectTree::getStageObjects() const {
  std::vector<TStageObject *> objects;
  for (const auto &entry : m_objects) objects.push_back(entry.second);
  return objects;
}

void TStageObjectTree::insertColumn(int index) {
  if (index < 0) return;
  // Column ids sort after one another by index: only those from index on
  // move, re-keyed from the last one down so that no two meet. A column
  // added at the end moves nothing.
  std::vector<std::map<TStageObjectId, TStageObject *>::iterator> moving;
  for (auto it = m_objects.lower_bound(TStageObjectId::ColumnId(index));
       it != m_objects.end() && it->first.isColumn(); ++it)
    moving.push_back(it);
  for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
    auto node                = m_objects.extract(*it);
    const TStageObjectId id = TStageObjectId::ColumnId(node.key().getIndex() + 1);
    node.key()              = id;
    node.mapped()->setId(id);
    m_objects.insert(std::move(node));
  }
}

void TStageObjectTree::removeColumn(int index) {
  if (index < 0) return;
  removeStageObject(TStageObjectId::ColumnId(index));
  std::map<TStageObjectId, TStageObject *> objects;
  for (auto &entry : m_objects) {
    TStageObjectId id = entry.first;
    if (id.isColumn() && id.getIndex() > index) {
      id = TStageObjectId::ColumnId(id.getIndex() - 1);
      entry.second->setId(id);
    }
    objects[id] = entry.second;
  }
  m_objects.swap(objects);
}

void TStageObjectTree::swapColumns(int i, int j) {
  if (i == j || i < 0 || j < 0) return;
  TStageObjectId idI = TStageObjectId::ColumnId(i), idJ = TStageObjectId::ColumnId(j);
  TStageObject *a = getStageObject(idI, false), *b = getStageObject(idJ, false);
  m_objects.erase(idI);
  m_objects.erase(idJ);
  if (a) a->setId(idJ), m_objects[idJ] = a;
  if (b) b->setId(idI), m_objects[idI] = b;
}

void TStageObjectTree::insertStageObject(TStageObject *object) {
  if (!object) return;
  TStageObjectId id = object->getId();
  if (id.isNone() || id.isSpline()) return;
  auto it = m_objects.find(id);
  if (it != m_objects.end() && it->second == object) return;
  object->addRef();
  if (it != m_objects.end()) removeStageObject(id);
  m_objects[id]  = object;
  object->m_tree = this;
  object->setGrammar(m_grammar.get());
  if (!id.isTable() && object->getParent().isNone()) object->setParent(TStageObjectId::TableId);
}

void TStageObjectTree::removeStageObject(const TStageObjectId &id) {
  auto it = m_objects.find(id);
  if (it == m_objects.end()) return;
  TStageObject *object = it->second;
  TStageObjectId parent = object->getParent();
  for (TStageObject *child : object->getChildren()) {
    child->detachFromParent();
    if (!parent.isNone()) child->setParent(parent);
  }
  object->detachFromParent();
  // Someone may keep it (to put it back on undo); it must not reach a tree
  // that could be gone by then.
  object->m_tree = nullptr;
  m_objects.erase(it);
  object->release();
}

TStageObject *TStageObjectTree::getMotionPathViewer() {
  if (!m_motionPathViewer) {
    m_motionPathViewer = new TStageObject(this, getMotionPathViewerId());
    m_motionPathViewer->addRef();
    m_motionPathViewer->setGrammar(m_grammar.get());
  }
  return m_motionPathViewer;
}

void TStageObjectTree::setCurrentCameraId(const TStageObjectId &id) {
  if (id.isCamera()) m_currentCameraId = id;
}

TCamera *TStageObjectTree::getCurrentCamera() {
  return getStageObject(m_currentCameraId, true)->getCamera();
}

int TStageObjectTree::getCameraCount() const {
  int count = 0;
  for (const auto &entry : m_objects)
    if (entry.first.isCamera()) ++count;
  return count;
}

int TStageObjectTree::getPegbarCount() const {
  int count = 0;
  for (const auto &entry : m_objects)
    if (entry.first.isPegbar()) ++count;
  return count;
}

TStageObjectSpline *TStageObjectTree::getSpline(int index) const {
  if (index < 0 || index >= int(m_splines.size())) return nullptr;
  return std::next(m_splines.begin(), index)->second;
}

TStageObjectSpline *TStageObjectTree::getSplineById(int splineId) const {
  auto it = m_splines.find(splineId);
  return it != m_splines.end() ? it->second : nullptr;
}

TStageObjectSpline *TStageObjectTree::createSpline() {
  TStageObjectSpline *spline = new TStageObjectSpline();
  spline->setId(m_splineIdCount++);
  spline->addRef();
  m_splines[spline->getId()] = spline;
  return spline;
}

void TStageObjectTree::insertSpline(TStageObjectSpline *spline) {
  if (!spline || containsSpline(spline)) return;
  if (spline->getId() < 0 || m_splines.count(spline->getId())) assignUniqueSplineId(spline);
  spline->addRef();
  m_splines[spline->getId()] = spline;
  if (spline->getId() >= m_splineIdCount) m_splineIdCount = spline->getId() + 1;
}

void TStageObjectTree::removeSpline(TStageObjectSpline *spline) {
  if (!containsSpline(spline)) return;
  // Objects following it stop following.
  for (auto &entry : m_objects)
    if (entry.second->getSpline() == spline) entry.second->setSpline(nullptr);
  if (m_motionPathViewer && m_motionPathViewer->getSpline() == spline)
    m_motionPathViewer->setSpline(nullptr);
  m_splines.erase(spline->getId());
  spline->release();
}

void TStageObjectTree::assignUniqueSplineId(TStageObjectSpline *spline) {
  if (!spline) return;
  while (m_splines.count(m_splineIdCount)) ++m_splineIdCount;
  spline->setId(m_splineIdCount++);
}

bool TStageObjectTree::containsSpline(TStageObjectSpline *spline) const {
  // By address only: callers ask about pointers that may be stale (a path
  // removed and freed, or one of another scene).
  if (!spline) return false;
  for (const auto &entry : m_splines)
    if (entry.second == spline) return true;
  return false;
}

void TStageObjectTree::invalidateAll() {
  for (auto &entry : m_objects) entry.second->invalidate();
}

TExpressionGrammar *TStageObjectTree::getGrammar() const { return m_grammar.get(); }

void TStageObjectTree::setXsheet(TXsheet *xsheet) { m_grammar->setXsheet(xsheet); }
