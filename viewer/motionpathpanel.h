#pragma once

// The motion-path panel: one row per motion path of the current xsheet, with
// its preview switch, name, width, colour, steps and removal; the speed curve
// and the play bar of the current path; the path tools with the geometric
// tool's shape options.

#include "motionpathplayback.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <vector>

class GraphWidget;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QToolBar;
class QVBoxLayout;
class TStageObjectSpline;

namespace RkGui {
class IntField;
}

// A path's name or remove label; any button released over it counts.
class ClickablePathLabel : public QLabel {
  Q_OBJECT

public:
  ClickablePathLabel(const QString &text, QWidget *parent = nullptr);

signals:
  void onMouseRelease(QMouseEvent *event);
  void doubleClicked();

protected:
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void enterEvent(QEvent *) override {}
  void leaveEvent(QEvent *) override {}
};

class MotionPathPanel final : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor SelectedColor READ getSelectedColor WRITE setSelectedColor)
  Q_PROPERTY(QColor HoverColor READ getHoverColor WRITE setHoverColor)

  QColor m_selectedColor;
  QColor m_hoverColor;

  std::vector<QHBoxLayout *> m_nameLayouts;
  QHBoxLayout *m_toolLayout;
  QVBoxLayout *m_controlsLayout;
  QGridLayout *m_pathsLayout;
  QVBoxLayout *m_outsideLayout;
  QVBoxLayout *m_insideLayout;
  QFrame *m_mainControlsPage;
  QToolBar *m_toolbar;
  QToolBar *m_playToolbar;
  QFrame *m_graphFrame;
  QComboBox *m_geometryOptionsBox;
  RkGui::IntField *m_geometrySidesField;
  bool m_looping = false;
  TStageObjectSpline *m_currentSpline = nullptr;
  GraphWidget *m_graphArea;
  std::vector<ClickablePathLabel *> m_pathLabels;
  MotionPathPlaybackExecutor m_playbackExecutor;

public:
  explicit MotionPathPanel(QWidget *parent = nullptr);
  // Ends a running playback before the panel goes.
  ~MotionPathPanel() override;

  QColor getSelectedColor() const { return m_selectedColor; }
  void setSelectedColor(const QColor &color) { m_selectedColor = color; }
  QColor getHoverColor() const { return m_hoverColor; }
  void setHoverColor(const QColor &color) { m_hoverColor = color; }

  // Rebuilds the table when forced or when the number of paths changed.
  void refreshPaths(bool force = false);
  void createControl(TStageObjectSpline *spline, int row);
  // The eleven colour swatches; the path's colour selected.
  void fillCombo(QComboBox *combo, TStageObjectSpline *spline);
  void highlightActiveSpline();

  // For tests and the stop-motion controller: the parts of the panel.
  TStageObjectSpline *getCurrentSpline() const { return m_currentSpline; }
  bool isLooping() const { return m_looping; }
  const std::vector<ClickablePathLabel *> &getPathLabels() const { return m_pathLabels; }
  QGridLayout *getPathsLayout() const { return m_pathsLayout; }
  QFrame *getGraphFrame() const { return m_graphFrame; }
  GraphWidget *getGraphArea() const { return m_graphArea; }
  QToolBar *getPlayToolbar() const { return m_playToolbar; }
  QComboBox *getGeometryOptionsBox() const { return m_geometryOptionsBox; }
  RkGui::IntField *getGeometrySidesField() const { return m_geometrySidesField; }
  MotionPathPlaybackExecutor &getPlaybackExecutor() { return m_playbackExecutor; }

  // The play bar's three handlers.
  void play() { startPlayback(false); }
  void loop() { startPlayback(true); }
  void stop();

protected:
  void showEvent(QShowEvent *) override;

public slots:
  void updateTools();
  void onGeometricComboChanged(int index);
  void onGeometricSidesChanged(int);
  void onNextFrame(int);
  void stopPlayback();

private:
  void startPlayback(bool looping);
  void onObjectSwitched();
  void onControlPointChanged();
  void makeCurrent(TStageObjectSpline *spline);
  void removeSpline(TStageObjectSpline *spline);
  // Forgets a current path that left the tree.
  void checkCurrentSpline();
  void clearTable();
};
