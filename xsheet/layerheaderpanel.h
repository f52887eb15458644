#pragma once

// The header strip of the note corner: three buttons that toggle preview
// visibility, camstand visibility and the lock of every column at once.

#include <QWidget>

class QToolButton;
class Orientation;
class XsheetViewer;

class LayerHeaderPanel final : public QWidget {
  Q_OBJECT

public:
  LayerHeaderPanel(XsheetViewer *viewer, QWidget *parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());
  ~LayerHeaderPanel() override;

  // Hidden when the orientation has no room for it.
  void showOrHide(const Orientation *o);
  // 1 = camstand, 2 = preview, 3 = lock.
  void toggleColumnVisibility(int visibilityFlag);

public slots:
  void onPreviewClicked();
  void onCamstandClicked();
  void onLockClicked();

private:
  QToolButton *m_previewButton  = nullptr;
  QToolButton *m_camstandButton = nullptr;
  QToolButton *m_lockButton     = nullptr;
  XsheetViewer *m_viewer;
};
