#pragma once

// The file dialogs that import and export camera calibration files: the
// generic open and save dialogs, opening in the library's calibration folder.

#include "genericfilepopups.h"
#include "tfilepath.h"

// Where calibration files live: the library's "camera calibration" folder.
TFilePath calibrationFolder();

class LoadCalibrationFilePopup final : public GenericLoadFilePopup {
  Q_OBJECT

public:
  explicit LoadCalibrationFilePopup(QWidget *parent);
  ~LoadCalibrationFilePopup() override;

protected:
  void showEvent(QShowEvent *event) override;
};

class ExportCalibrationFilePopup final : public GenericSaveFilePopup {
  Q_OBJECT

public:
  explicit ExportCalibrationFilePopup(QWidget *parent);
  ~ExportCalibrationFilePopup() override;

protected:
  void showEvent(QShowEvent *event) override;
};
