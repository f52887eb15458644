#include "tundo.h"
#include "tundofollowup.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace {

constexpr qint64 kDefaultMemoryLimit = qint64(100) * 1024 * 1024;

// Several records that undo and redo as one step.
class UndoBlock final : public TUndo {
  std::vector<TUndo *> m_records;

public:
  explicit UndoBlock(std::vector<TUndo *> records) : m_records(std::move(records)) {}
  ~UndoBlock() override {
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) delete *it;
  }

  int getSize() const override {
    qint64 size = 0;
    for (TUndo *u : m_records) size += u->getSize();
    return int(std::min<qint64>(size, INT_MAX));
  }
  void undo() const override {
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) (*it)->undo();
  }
  void redo() const override {
    for (TUndo *u : m_records) u->redo();
  }
  QString getHistoryString() override { return namingRecord()->getHistoryString(); }
  int getHistoryType() override { return namingRecord()->getHistoryType(); }

private:
  TUndo *namingRecord() const {
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
      if (!dynamic_cast<const TUndoFollowUp *>(*it)) return *it;
    return m_records.back();
  }
};

// Marks the manager busy while records run, also when one of them throws.
class BusyGuard {
  bool &m_flag;

public:
  explicit BusyGuard(bool &flag) : m_flag(flag) { m_flag = true; }
  ~BusyGuard() { m_flag = false; }
};

}  // namespace

QString TUndo::getHistoryString() {
  return QCoreApplication::translate("TUndo", "Unidentified Action");
}

TUndoManager *TUndoManager::manager() {
  // Never destroyed: records may hold objects that die earlier at exit, so
  // the program resets the history itself after its event loop.
  static TUndoManager *instance = new TUndoManager();
  return instance;
}

TUndoManager::TUndoManager() : m_memoryLimit(kDefaultMemoryLimit) {}

TUndoManager::~TUndoManager() {
  dropSteps(0, int(m_steps.size()));
  for (TUndo *u : m_block) delete u;
}

void TUndoManager::add(TUndo *undo) {
  if (!undo) return;
  if (m_busy) {
    qWarning("TUndoManager: a record added while the history was changing was dropped");
    delete undo;
    return;
  }
  try {
    BusyGuard guard(m_busy);
    undo->onAdd();
  } catch (...) {
    delete undo;
    throw;
  }
  if (m_blockDepth > 0)
    m_block.push_back(undo);
  else
    commit({undo});
}

void TUndoManager::beginBlock() { ++m_blockDepth; }

void TUndoManager::endBlock() {
  if (m_blockDepth == 0) {
    qWarning("TUndoManager: endBlock without beginBlock");
    return;
  }
  if (--m_blockDepth > 0) return;
  std::vector<TUndo *> records;
  records.swap(m_block);
  commit(std::move(records));
}

void TUndoManager::commit(std::vector<TUndo *> records) {
  if (records.empty()) return;
  for (size_t i = 0; i < records.size(); ++i) {
    records[i]->m_isLastInBlock     = i == 0;
    records[i]->m_isLastInRedoBlock = i + 1 == records.size();
  }
  qint64 size = 0;
  for (TUndo *u : records) size += u->getSize();
  TUndo *step = records.size() == 1 ? records.front() : new UndoBlock(std::move(records));

  dropSteps(m_current, int(m_steps.size()));
  m_steps.push_back({step, size});
  m_current = int(m_steps.size());
  m_memorySize += size;
  enforceMemoryLimit();

  emit historyChanged();
  emit somethingChanged();
}

bool TUndoManager::undo() {
  if (m_busy) {
    qWarning("TUndoManager: undo requested while the history was changing");
    return false;
  }
  if (m_blockDepth > 0) {
    qWarning("TUndoManager: undo requested inside an open block");
    return false;
  }
  if (m_current == 0) return false;
  {
    BusyGuard guard(m_busy);
    m_steps[m_current - 1].undo->undo();
  }
  --m_current;
  emit historyChanged();
  emit somethingChanged();
  return true;
}

bool TUndoManager::redo() {
  if (m_busy) {
    qWarning("TUndoManager: redo requested while the history was changing");
    return false;
  }
  if (m_blockDepth > 0) {
    qWarning("TUndoManager: redo requested inside an open block");
    return false;
  }
  if (m_current == int(m_steps.size())) return false;
  {
    BusyGuard guard(m_busy);
    m_steps[m_current].undo->redo();
  }
  ++m_current;
  emit historyChanged();
  emit somethingChanged();
  return true;
}

void TUndoManager::popUndo(int n, bool forward) {
  if (m_busy) {
    qWarning("TUndoManager: popUndo requested while the history was changing");
    return;
  }
  if (n == -1) n = 1;
  if (n <= 0) return;

  if (m_blockDepth > 0) {
    int k = std::min<int>(n, int(m_block.size()));
    for (int i = 0; i < k; ++i) {
      delete m_block.back();
      m_block.pop_back();
    }
    return;
  }

  int count = int(m_steps.size());
  if (forward)
    dropSteps(m_current, std::min(count, m_current + n));
  else
    dropSteps(std::max(0, count - n), count);
  if (int(m_steps.size()) != count) emit historyChanged();
}

void TUndoManager::reset() {
  if (m_busy) {
    qWarning("TUndoManager: reset requested while the history was changing");
    return;
  }
  dropSteps(0, int(m_steps.size()));
  for (auto it = m_block.rbegin(); it != m_block.rend(); ++it) delete *it;
  m_block.clear();
  m_blockDepth = 0;
  m_memorySize = 0;
  emit historyChanged();
}

TUndo *TUndoManager::getUndoItem(int index) const {
  if (index < 1 || index > int(m_steps.size())) return nullptr;
  return m_steps[index - 1].undo;
}

void TUndoManager::setMemoryLimit(qint64 bytes) {
  m_memoryLimit = std::max<qint64>(0, bytes);
  int count     = int(m_steps.size());
  enforceMemoryLimit();
  if (int(m_steps.size()) != count) emit historyChanged();
}

void TUndoManager::dropSteps(int from, int to) {
  if (from >= to) return;
  for (int i = to - 1; i >= from; --i) {
    m_memorySize -= m_steps[i].size;
    delete m_steps[i].undo;
  }
  m_steps.erase(m_steps.begin() + from, m_steps.begin() + to);
  if (m_current >= to)
    m_current -= to - from;
  else if (m_current > from)
    m_current = from;
}

void TUndoManager::enforceMemoryLimit() {
  // The newest done step stays whatever its size.
  int drop = 0;
  qint64 size = m_memorySize;
  while (m_memoryLimit > 0 && size > m_memoryLimit && drop + 1 < m_current)
    size -= m_steps[drop++].size;
  dropSteps(0, drop);
}
