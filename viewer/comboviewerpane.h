#pragma once

// The combo viewer panel: the tool bar and the tool options bar above the
// viewer with its rulers, the playback console under it, so that a room can
// hold the drawing tools, their options and the viewer in one panel.

#include "viewerpane.h"

class Toolbar;
class ToolOptions;

class ComboViewerPanel final : public BaseViewerPanel {
  Q_OBJECT

public:
  // The visible parts of the old "visibleParts" entry of the combo panel.
  enum CV_Parts {
    CVPARTS_None        = 0,
    CVPARTS_TOOLBAR     = 0x1,
    CVPARTS_TOOLOPTIONS = 0x2,
    CVPARTS_FLIPCONSOLE = 0x4,
    CVPARTS_End         = 0x8,
    CVPARTS_ALL         = CVPARTS_TOOLBAR | CVPARTS_TOOLOPTIONS | CVPARTS_FLIPCONSOLE
  };

  explicit ComboViewerPanel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~ComboViewerPanel() override;

  void checkOldVersionVisblePartsFlags(QSettings &settings) override;
  void updateShowHide() override;
  void addShowHideContextMenu(QMenu *menu) override;

  Toolbar *getToolbar() const { return m_toolbar; }
  ToolOptions *getToolOptions() const { return m_toolOptions; }

  // The visible parts an old "visibleParts" value stands for.
  static unsigned convertOldVisibleParts(unsigned oldParts);

private:
  Toolbar *m_toolbar         = nullptr;
  ToolOptions *m_toolOptions = nullptr;
};
