#pragma once

// The cleanup preview, the camera test and the opacity check: three toggles
// that show the current frame as cleanup would make it, or only placed under
// the cleanup camera (with the tool that moves and scales that camera), and
// switch the opacity check of the cleanup settings. The images go into the
// level as preview frames, so every viewer shows them; the drawings stay.

#include "commandmanager.h"
#include "ttool.h"

#include "txshsimplelevel.h"

#include "tgeometry.h"
#include "tundo.h"

#include <QTimer>

#include <vector>

class CleanupParameters;

// Ends the cleanup preview and the camera test with their checks, giving
// every frame its drawing back; for work that must see the drawings.
void switchOffCleanupPreviews();

// What the two image modes share: the frames of one level they gave a
// preview image, and the clean-up of those frames.
class CleanupPreviewFrames : public MenuItemHandler {
  Q_OBJECT

public:
  explicit CleanupPreviewFrames(CommandId id) : MenuItemHandler(id) {}


  // Removes every preview frame this command made and forgets the level.
  void clean();
  // Switches the mode on or off as the check now says.
  void setOn(bool on);

public slots:
  // Marks the current cleanup frame and shows the model's image on it.
  void onPreviewDataChanged();
  virtual void postProcess() = 0;

protected slots:
  // The check was switched by other code (the other mode, a scene switch):
  // the mode follows it.
  void onToggled(bool on);

protected:
  // Follows the check from now on.
  void followToggle(QObject *toggle);
  virtual void enable()  = 0;
  virtual void disable() = 0;

  TXshSimpleLevelP m_sl;
  std::vector<TFrameId> m_fids;
  bool m_enabled = false;
  // Set while the mode switches, so that the checks it sets do not switch
  // it again.
  bool m_switching = false;
};

class PreviewToggleCommand final : public CleanupPreviewFrames {
  Q_OBJECT

public:
  PreviewToggleCommand();
  void execute() override;

public slots:
  void onModelChanged(bool needsPostProcess);
  void postProcess() override;

protected:
  void enable() override;
  void disable() override;

private:
  // Delays the colour stage after palette and post-process changes.
  QTimer m_timer;
};

class CameraTestToggleCommand final : public CleanupPreviewFrames {
  Q_OBJECT

public:
  CameraTestToggleCommand();
  void execute() override;

public slots:
  void postProcess() override;

protected:
  void enable() override;
  void disable() override;

private:
  // The tool current when the test started; not owned (tools live for the run).
  TTool *m_oldTool = nullptr;
};

// "T_CameraTest": the cleanup camera drawn over the camera-test image, moved
// by dragging inside it and scaled by its corner and edge handles.
class CameraTestTool final : public TTool {
public:
  enum { eNoScale = 0, e00, e01, e10, e11, eM0, e1M, eM1, e0M };

  CameraTestTool();
  ~CameraTestTool() override;

  ToolType getToolType() const override { return TTool::GenericTool; }
  void mouseMove(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  void draw() override;
  int getCursorId() const override;

  int getScaling() const { return m_scaling; }

private:
  double pixelSize() const;
  void drawCleanupCamera(double pixelSize);
  void drawClosestFieldCamera(double pixelSize);

  TPointD m_lastPos = TPointD(-1, -1);
  bool m_dragged    = false;
  int m_scaling     = eNoScale;
  TPointD m_firstPos = TPointD(-1, -1);
  TPointD m_firstCameraOffset;
  TDimension m_firstRes;
  TDimensionD m_firstSize;
};

// Inverts the opacity check of the current cleanup settings. The check alone
// never marks the settings as modified; the command's check mark follows the
// settings whoever changes them.
class OpacityCheckToggleCommand final : public MenuItemHandler {
  Q_OBJECT

public:
  OpacityCheckToggleCommand();
  void execute() override;

public slots:
  // Puts the command's check mark in step with the current settings.
  void updateCheck();

private:
  void followModel();
  bool m_following = false;
};

class UndoCameraTestMove final : public TUndo {
public:
  UndoCameraTestMove(const TPointD &before, const TPointD &after, CleanupParameters *cp);
  ~UndoCameraTestMove() override;
  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::EditTool_Move; }

private:
  TPointD m_before, m_after;
  // Compared only: the record acts on the parameters of the scene it was
  // made in, while that scene is current.
  CleanupParameters *m_cp;
  int m_sceneSerial;
};

class UndoCameraTestScale final : public TUndo {
public:
  UndoCameraTestScale(const TDimension &resBefore, const TDimensionD &sizeBefore,
                      const TDimension &resAfter, const TDimensionD &sizeAfter,
                      CleanupParameters *cp);
  ~UndoCameraTestScale() override;
  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::EditTool_Move; }

private:
  void apply(const TDimension &res, const TDimensionD &size) const;

  TDimension m_resBefore, m_resAfter;
  TDimensionD m_sizeBefore, m_sizeAfter;
  CleanupParameters *m_cp;
  int m_sceneSerial;
};
