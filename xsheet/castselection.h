#pragma once

#include "rkitemselection.h"

#include <vector>

class CastItems;
class TXshLevel;

// The scene cast panel as its selection sees it: the items it lists and the
// commands the selection binds to it. The panel lives in a later folder and
// implements this.
class CastView {
public:
  virtual ~CastView() = default;

  // The items of the panel's current listing; null before the first one.
  virtual CastItems *getCastItems() const = 0;
  virtual void expose()             = 0;
  virtual void edit()               = 0;
  virtual void showFolderContents() = 0;
};

// The selection of items in the scene cast panel. Other commands read the
// selected levels through it.
class CastSelection final : public RkItemSelection {
public:
  CastSelection();
  ~CastSelection() override;

  // Not owned; set once by the panel that owns the selection.
  void setBrowser(CastView *browser) { m_browser = browser; }
  CastView *getBrowser() const { return m_browser; }

  // The model's own commands, then, with a panel, its expose, edit and
  // show-folder commands.
  void enableCommands() override;
  // Appends, in item order, the level of each selected item.
  void getSelectedLevels(std::vector<TXshLevel *> &levels);

private:
  CastView *m_browser = nullptr;
};
