#pragma once

#include "tselection.h"

#include <vector>

class TXshLevel;

// The scene cast's selection of items.
class CastSelection final : public TSelection {
public:
  CastSelection();
  ~CastSelection() override;

  void enableCommands() override;
  bool isEmpty() const override;
  void selectNone() override;
  // Appends the levels of the selected items.
  void getSelectedLevels(std::vector<TXshLevel *> &levels);
};
