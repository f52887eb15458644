#pragma once

// The companion pane of guided vector drawing: which onion-skin frames guide
// a stroke, how tweened strokes are spaced, and buttons for the guide-stroke
// commands. The settings live in the preferences; the pane writes them and
// follows their announced changes.

#include <QFrame>

class QCheckBox;
class QComboBox;
class QPushButton;

class VectorGuidedDrawingPane final : public QFrame {
  Q_OBJECT

public:
  explicit VectorGuidedDrawingPane(QWidget *parent = nullptr,
                                   Qt::WindowFlags flags = Qt::WindowFlags());
  ~VectorGuidedDrawingPane() override;

  // Enables what works only with one guide frame: off and all frames leave
  // just the guide type and "Reset".
  void updateStatus();

protected slots:
  void onGuidedTypeChanged();
  void onAutoInbetweenChanged();
  void onInterpolationTypeChanged();
  void onPreferenceChanged(const QString &propertyName);

private:
  QComboBox *m_guidedTypeCB;
  QComboBox *m_interpolationTypeCB;
  QCheckBox *m_autoInbetween;
  QPushButton *m_selectPrevGuideBtn, *m_selectNextGuideBtn, *m_selectBothGuideBtn,
      *m_resetGuidesBtn, *m_tweenSelectedGuidesBtn, *m_tweenToSelectedStrokeBtn,
      *m_SelectAndTweenBtn, *m_FlipNextDirectionBtn, *m_FlipPrevDirectionBtn;
};
