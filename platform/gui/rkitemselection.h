#pragma once

#include "tselection.h"

#include <QObject>

#include <set>

class RkItemListModel;

// The item viewer's selection: indices of the items of its model.
class RkItemSelection : public QObject, public TSelection {
  Q_OBJECT

public:
  RkItemSelection();
  ~RkItemSelection() override;

  // Not owned.
  void setModel(RkItemListModel *model) { m_model = model; }
  RkItemListModel *getModel() const { return m_model; }

  // Each emits itemSelectionChanged once, also when nothing changed.
  void select(int index, bool on);
  // Replaces the selection; a null array with count 0 empties it.
  void select(int *indices, int count);
  // Every item but a leading ".." (a browser's parent folder). Needs a model.
  void selectAll();
  void selectNone() override;

  bool isEmpty() const override { return m_selectedIndices.empty(); }
  const std::set<int> &getSelectedIndices() const { return m_selectedIndices; }
  bool isSelected(int index) const { return m_selectedIndices.count(index) > 0; }

  // Lets the model bind its own commands; derived selections call this
  // first, then bind theirs.
  void enableCommands() override;

signals:
  void itemSelectionChanged();

protected:
  std::set<int> m_selectedIndices;
  RkItemListModel *m_model = nullptr;
};
