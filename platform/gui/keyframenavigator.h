#pragma once

// The keyframe navigator a viewer shows in its console: steps the current
// frame to the previous or next key of the current object and shows whether
// the current frame is a key of it.

#include <QWidget>

class QToolButton;
class TFrameHandle;
class TObjectHandle;
class TStageObject;
class TXsheetHandle;

class ViewerKeyframeNavigator : public QWidget {
  Q_OBJECT

public:
  explicit ViewerKeyframeNavigator(QWidget *parent = nullptr, TFrameHandle *frameHandle = nullptr);

  // Each setting refreshes the navigator.
  void setFrameHandle(TFrameHandle *frameHandle);
  void setObjectHandle(TObjectHandle *objectHandle);
  void setXsheetHandle(TXsheetHandle *xsheetHandle);
  TFrameHandle *getFrameHandle() const { return m_frameHandle; }

  // The frame index of its frame handle; -1 without one.
  int getCurrentFrame() const;
  // The current object's keys around the current frame; -1 when none.
  int getPrevKeyframe() const;
  int getNextKeyframe() const;
  bool isKeyframe() const;

public slots:
  void refresh();
  void goPrev();
  void goNext();

private:
  TStageObject *currentObject() const;

  TFrameHandle *m_frameHandle   = nullptr;
  TObjectHandle *m_objectHandle = nullptr;
  TXsheetHandle *m_xsheetHandle = nullptr;
  QToolButton *m_prevButton     = nullptr;
  QToolButton *m_keyButton      = nullptr;
  QToolButton *m_nextButton     = nullptr;
};
