#pragma once

// The frame ruler of the xsheet viewer, in its least form: sized and
// scrolled by the viewer, showing the frame numbers that users read.

#include <QWidget>

class XsheetViewer;

namespace XsheetGUI {

class RowArea final : public QWidget {
  Q_OBJECT

public:
  RowArea(XsheetViewer *parent, Qt::WindowFlags flags = Qt::WindowFlags());

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  XsheetViewer *m_viewer;
};

}  // namespace XsheetGUI
