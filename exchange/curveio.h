#pragma once

// Curve files of the function editor: a curve saved as its own file and
// loaded back undoably, or dumped frame by frame as a plain data file.

#include "filebrowserpopup.h"

#include "tfilepath.h"

#include <string>

class TDoubleParam;

class CurvePopup : public FileBrowserPopup {
protected:
  TFilePath m_folderPath;
  TDoubleParam *m_curve;

public:
  CurvePopup(const QString &title, const TFilePath &folderPath, TDoubleParam *curve);
  ~CurvePopup() override;

  void setFilterType(const QString &type);
  TDoubleParam *getCurve() const { return m_curve; }
  // True when fp may be written: it does not exist, or the user agrees.
  bool checkOverride(const TFilePath &fp) const;

protected:
  void initFolder() override;
  // The first selected path, given the type when it has none; empty when
  // nothing is selected.
  TFilePath targetPath(const std::string &type) const;
};

class SaveCurvePopup final : public CurvePopup {
public:
  SaveCurvePopup(const TFilePath &folderPath, TDoubleParam *curve);
  bool execute() override;
};

class LoadCurvePopup final : public CurvePopup {
public:
  LoadCurvePopup(const TFilePath &folderPath, TDoubleParam *curve);
  bool execute() override;
};

class ExportCurvePopup final : public CurvePopup {
  std::string m_name;

public:
  ExportCurvePopup(const TFilePath &folderPath, TDoubleParam *curve, const std::string &name);
  bool execute() override;
};

namespace CurveIo {

void saveCurve(TDoubleParam *curve);
void loadCurve(TDoubleParam *curve);
void exportCurve(TDoubleParam *curve, const std::string &name);

// The data file of the curve: header lines, then its value at every frame
// from 0 to its last keyframe, 12 characters each.
void writeCurveData(std::ostream &os, const TDoubleParam *curve, const TFilePath &path,
                    const std::string &name);

// Hands the three operations to the function editor panel.
void installPanelServices();

}  // namespace CurveIo
