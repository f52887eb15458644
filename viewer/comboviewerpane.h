#pragma once

// The combo viewer panel: the tool bar and the tool options bar above the
// viewer with its rulers, the playback console under it, so that a room can
// hold the drawing tools, their options and the viewer in one panel.

#include "viewerpane.h"

class ComboViewerPanel final : public BaseViewerPanel {
  Q_OBJECT

public:
  explicit ComboViewerPanel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  void checkOldVersionVisblePartsFlags(QSettings &settings) override;
  // (owner p2: the tool bar, the tool options bar and the overrides)
};
