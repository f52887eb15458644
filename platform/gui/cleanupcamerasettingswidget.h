#pragma once

// The cleanup camera editor: the camera's size in inches and resolution in
// pixels, the closest field and the offsets, and what the cleaned frames of
// the current level will be.

#include "tfilepath.h"

#include <QHash>
#include <QPair>
#include <QWidget>

class CleanupParameters;
class QAbstractSpinBox;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class TXshLevel;

class CleanupCameraSettingsWidget : public QWidget {
  Q_OBJECT

public:
  explicit CleanupCameraSettingsWidget(QWidget *parent = nullptr);

  void setCameraPresetListFile(const TFilePath &path) { m_presetListFile = path; }
  TFilePath cameraPresetListFile() const { return m_presetListFile; }
  void setCurrentLevel(TXshLevel *level);

  // Shows params' camera, closest field and offsets without emitting.
  void setFields(const CleanupParameters *params);
  void getFields(CleanupParameters *params) const;

  void setImageInfo(int lx, int ly, double dpix, double dpiy);
  void setImageInfo(const TFilePath &outputPath);
  QString imageInfoText() const;

signals:
  void cleanupSettingsChanged();

private:
  // A box as setFields left it gives back the value it was given, not the
  // copy rounded to its decimals.
  double valueOf(const QDoubleSpinBox *box) const;
  // Some box holds another value than setFields gave it.
  bool isEdited() const;

  TFilePath m_presetListFile;
  // The values setFields gave each box, and what the box made of them.
  QHash<const QAbstractSpinBox *, QPair<double, double>> m_given;
  QDoubleSpinBox *m_width, *m_height, *m_closestField, *m_offx, *m_offy;
  QSpinBox *m_xRes, *m_yRes;
  QCheckBox *m_offxLock, *m_offyLock;
  QLabel *m_levelLabel, *m_imageInfo, *m_outputPath;
};
