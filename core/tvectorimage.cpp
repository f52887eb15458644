// The vector image's stroke ids, groups, reordering and its table of
// control points.

#include "timage.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QString>

#include <algorithm>

namespace {

// Whether path starts with prefix (an empty prefix starts every path).
bool vectorImageStartsWith(const std::vector<int> &path, const std::vector<int> &prefix) {
  return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

int TVectorImage::getStrokeId(int index) const {
  if (index < 0 || index >= int(m_info.size())) return 0;
  return m_info[index].m_id;
}

int TVectorImage::getStrokeIndexById(int id) const {
  for (int i = 0; i < int(m_info.size()); ++i)
    if (m_info[i].m_id == id) return i;
  return -1;
}

void TVectorImage::moveStrokes(int fromIndex, int count, int moveBefore, bool regroup) {
  const int n = int(m_strokes.size());
  if (fromIndex < 0 || count <= 0 || fromIndex + count > n) return;
  if (moveBefore < 0 || moveBefore > n) return;
  // Before the block or just after it: the order stays as it is.
  if (moveBefore >= fromIndex && moveBefore <= fromIndex + count) return;

  std::vector<std::unique_ptr<TStroke>> strokes;
  std::vector<StrokeInfo> info;
  for (int i = fromIndex; i < fromIndex + count; ++i) {
    strokes.push_back(std::move(m_strokes[i]));
    info.push_back(std::move(m_info[i]));
  }
  m_strokes.erase(m_strokes.begin() + fromIndex, m_strokes.begin() + fromIndex + count);
  m_info.erase(m_info.begin() + fromIndex, m_info.begin() + fromIndex + count);

  const int at = moveBefore < fromIndex ? moveBefore : moveBefore - count;
  if (regroup && at > 0 && at < int(m_info.size()) &&
      m_info[at - 1].m_group == m_info[at].m_group) {
    // Landing between two strokes of one group: the moved strokes join it.
    for (StrokeInfo &moved : info) moved.m_group = m_info[at].m_group;
  }
  m_strokes.insert(m_strokes.begin() + at, std::make_move_iterator(strokes.begin()),
                   std::make_move_iterator(strokes.end()));
  m_info.insert(m_info.begin() + at, std::make_move_iterator(info.begin()),
                std::make_move_iterator(info.end()));
  emit changedStrokeOrder(fromIndex, count, moveBefore, regroup);
}

std::vector<int> TVectorImage::getGroupPath(int index) const {
  if (index < 0 || index >= int(m_info.size())) return {};
  return m_info[index].m_group;
}

bool TVectorImage::sameGroup(int index0, int index1) const {
  if (index0 < 0 || index0 >= int(m_info.size()) || index1 < 0 || index1 >= int(m_info.size()))
    return false;
  const std::vector<int> &a = m_info[index0].m_group;
  const std::vector<int> &b = m_info[index1].m_group;
  return !a.empty() && !b.empty() && a.back() == b.back();
}

int TVectorImage::group(const std::vector<int> &indices) {
  std::vector<int> valid;
  for (int i : indices)
    if (i >= 0 && i < int(m_info.size())) valid.push_back(i);
  if (valid.empty()) return 0;
  std::sort(valid.begin(), valid.end());
  valid.erase(std::unique(valid.begin(), valid.end()), valid.end());

  // The deepest group all of them share.
  std::vector<int> common = m_info[valid.front()].m_group;
  for (int i : valid) {
    const std::vector<int> &path = m_info[i].m_group;
    size_t k = 0;
    while (k < common.size() && k < path.size() && common[k] == path[k]) ++k;
    common.resize(k);
  }
  const int id = m_nextGroupId++;
  for (int i : valid) {
    std::vector<int> &path = m_info[i].m_group;
    path.insert(path.begin() + common.size(), id);
  }
  emit changedStrokes();
  return id;
}

int TVectorImage::ungroup(int index) {
  if (index < 0 || index >= int(m_info.size()) || m_info[index].m_group.empty()) return 0;
  const size_t depth = m_info[index].m_group.size() - 1;
  const int id       = m_info[index].m_group.back();
  int left           = 0;
  for (StrokeInfo &info : m_info) {
    if (info.m_group.size() > depth && info.m_group[depth] == id) {
      info.m_group.erase(info.m_group.begin() + depth);
      ++left;
    }
  }
  // A group that no longer exists cannot stay entered.
  if (m_insideGroup.size() > depth && m_insideGroup[depth] == id) m_insideGroup.resize(depth);
  emit changedStrokes();
  return left;
}

bool TVectorImage::enterGroup(int index) {
  if (index < 0 || index >= int(m_info.size()) || m_info[index].m_group.empty()) return false;
  m_insideGroup = m_info[index].m_group;
  emit enteredGroup();
  return true;
}

bool TVectorImage::exitGroup() {
  if (m_insideGroup.empty()) return false;
  m_insideGroup.pop_back();
  emit exitedGroup();
  return true;
}

QString TVectorImage::getGroupIdText(int index) const {
  const std::vector<int> path = getGroupPath(index);
  if (path.empty()) return QStringLiteral("0");
  const bool inside = !m_insideGroup.empty() && vectorImageStartsWith(path, m_insideGroup);
  QString text;
  for (size_t k = 0; k < path.size(); ++k) {
    if (k) text += QLatin1Char('.');
    if (inside && k < m_insideGroup.size())
      text += QLatin1Char('(') + QString::number(path[k]) + QLatin1Char(')');
    else
      text += QString::number(path[k]);
  }
  return text;
}

void TVectorImage::getStrokeListData(QObject *parent, QAbstractItemModel *model) const {
  Q_UNUSED(parent);
  if (!model) return;
  enum { Columns = 10 };

  int rows = 0;
  for (const auto &stroke : m_strokes) rows += std::max(1, 2 * stroke->getChunkCount() + 1);

  if (model->rowCount() > 0) model->removeRows(0, model->rowCount());
  if (model->columnCount() < Columns)
    model->insertColumns(model->columnCount(), Columns - model->columnCount());
  if (rows == 0) return;
  model->insertRows(0, rows);

  const QString yes = QCoreApplication::translate("TVectorImage", "Yes");
  const QString no  = QCoreApplication::translate("TVectorImage", "No");

  // One announcement for the whole table instead of one per cell.
  const bool wasBlocked = model->blockSignals(true);
  int row               = 0;
  auto put              = [model, &row](int column, const QString &text) {
    model->setData(model->index(row, column), text, Qt::DisplayRole);
  };
  for (int s = 0; s < int(m_strokes.size()); ++s) {
    const TStroke &stroke = *m_strokes[s];
    const QString order   = QString::number(s);
    const QString groupId = getGroupIdText(s);
    const QString id      = QString::number(m_info[s].m_id);
    const QString style   = QString::number(stroke.getStyle());
    const int pieces      = stroke.getChunkCount();
    const int points      = stroke.getControlPointCount();
    const bool closed     = pieces > 0 && points > 1 &&
                        TPointD(stroke.getControlPoint(0)) ==
                            TPointD(stroke.getControlPoint(points - 1));
    const int strokeRows = std::max(1, 2 * pieces + 1);
    for (int k = 0; k < strokeRows; ++k, ++row) {
      // Point 0 is P0 of piece 0; after it, point k is P1 or P2 of piece (k-1)/2.
      const int quad       = k == 0 ? 0 : (k - 1) / 2;
      const int param      = k == 0 ? 0 : (k % 2 ? 1 : 2);
      const TThickPoint p  = stroke.getControlPoint(k);
      put(0, order);
      put(1, groupId);
      put(2, id);
      put(3, style);
      put(4, closed ? yes : no);
      put(5, QString::number(quad));
      put(6, QString::number(param));
      put(7, QString::number(p.x));
      put(8, QString::number(p.y));
      put(9, QString::number(p.thick));
    }
  }
  model->blockSignals(wasBlocked);
  emit model->dataChanged(model->index(0, 0), model->index(rows - 1, Columns - 1));
}
