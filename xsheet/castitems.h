#pragma once

#include <QMimeData>

#include <set>
#include <vector>

class TXshSimpleLevel;

// One item of the scene cast: a level, a palette or a sound.
class CastItem {
public:
  virtual ~CastItem() {}
  virtual CastItem *clone() const = 0;
  // The item's drawing level; null for the other kinds.
  virtual TXshSimpleLevel *getSimpleLevel() const { return nullptr; }
};

// The scene cast's drag record, in process only.
class CastItems final : public QMimeData {
  Q_OBJECT

public:
  CastItems();
  ~CastItems() override;

  static QString getMimeFormat();
  QStringList formats() const override;
  bool hasFormat(const QString &mimeType) const override;

  // Takes ownership.
  void addItem(CastItem *item);
  int getItemCount() const { return int(m_items.size()); }
  CastItem *getItem(int index) const { return m_items[index]; }
  void clear();
  // Clones of the items at the indices, ascending; the caller owns the record.
  CastItems *getSelectedItems(const std::set<int> &indices) const;

private:
  std::vector<CastItem *> m_items;
};
