#include "curveio.h"

#include "tpanels.h"

#include "dialogs.h"

#include "tproject.h"

#include "tdoubleparam.h"

#include "texception.h"
#include "tfilepath.h"
#include "tstream.h"
#include "tsystem.h"
#include "tundo.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iomanip>
#include <sstream>

namespace {

QString curveTr(const char *text) { return QCoreApplication::translate("CurvePopup", text); }

TFilePath scenesFolder() {
  return TProjectManager::instance()->getCurrentProject()->getScenesPath();
}

class LoadCurveUndo final : public TUndo {
  TDoubleParamP m_curve, m_oldCurve, m_newCurve;

public:
  explicit LoadCurveUndo(TDoubleParam *curve)
      : m_curve(curve), m_oldCurve(new TDoubleParam(*curve)) {}

  void onAdd() override { m_newCurve = new TDoubleParam(*m_curve.getPointer()); }
  void undo() const override { m_curve->copy(*m_oldCurve.getPointer()); }
  void redo() const override { m_curve->copy(*m_newCurve.getPointer()); }
  int getSize() const override { return 320; }
};

}  // namespace

CurvePopup::CurvePopup(const QString &title, const TFilePath &folderPath, TDoubleParam *curve)
    : FileBrowserPopup(title), m_folderPath(folderPath), m_curve(curve) {
  if (m_curve) m_curve->addRef();
}

CurvePopup::~CurvePopup() {
  if (m_curve) m_curve->release();
}

void CurvePopup::initFolder() { setFolder(m_folderPath); }

void CurvePopup::setFilterType(const QString &type) { setFilterTypes({type}); }

bool CurvePopup::checkOverride(const TFilePath &fp) const {
  if (!QFileInfo::exists(fp.getQString())) return true;
  const QString question = curveTr("Are you sure you want to override ") +
                           QString::fromStdWString(fp.getLevelNameW()) + "?";
  return RkGui::MsgBox(question, curveTr("Override"), curveTr("Cancel"), 0) == 1;
}

TFilePath CurvePopup::targetPath(const std::string &type) const {
  if (m_selectedPaths.empty()) return TFilePath();
  TFilePath fp = *m_selectedPaths.begin();
  if (fp.getType().empty()) fp = fp.withType(type);
  return fp;
}

SaveCurvePopup::SaveCurvePopup(const TFilePath &folderPath, TDoubleParam *curve)
    : CurvePopup(curveTr("Save Curve"), folderPath, curve) {
  setOkText(curveTr("Save"));
  setFilterType("curve");
}

bool SaveCurvePopup::execute() {
  const TFilePath fp = targetPath("curve");
  if (fp.isEmpty() || !checkOverride(fp)) return false;
  try {
    if (!TSystem::touchParentDir(fp)) throw TSystemException(fp, "The folder cannot be made.");
    TOStream os(fp, false);
    m_curve->saveData(os);
    os.close();
  } catch (...) {
    RkGui::warning(curveTr("It is not possible to save the curve."));
    return false;
  }
  return true;
}

LoadCurvePopup::LoadCurvePopup(const TFilePath &folderPath, TDoubleParam *curve)
    : CurvePopup(curveTr("Load Curve"), folderPath, curve) {
  setOkText(curveTr("Load"));
  setFilterType("curve");
}

bool LoadCurvePopup::execute() {
  const TFilePath fp = targetPath("curve");
  if (fp.isEmpty() || !QFileInfo::exists(fp.getQString())) return false;
  const double defaultValue = m_curve->getDefaultValue();
  LoadCurveUndo *undo       = new LoadCurveUndo(m_curve);
  try {
    TIStream is(fp);
    m_curve->loadData(is);
    m_curve->setDefaultValue(defaultValue);
  } catch (...) {
    // A file that breaks off halfway must not leave half a curve behind.
    undo->undo();
    delete undo;
    RkGui::warning(curveTr("It is not possible to load the curve."));
    return false;
  }
  TUndoManager::manager()->add(undo);
  return true;
}

ExportCurvePopup::ExportCurvePopup(const TFilePath &folderPath, TDoubleParam *curve,
                                   const std::string &name)
    : CurvePopup(curveTr("Export Curve"), folderPath, curve), m_name(name) {
  setOkText(curveTr("Export"));
  setFilterType("dat");
}

bool ExportCurvePopup::execute() {
  const TFilePath fp = targetPath("dat");
  if (fp.isEmpty() || !checkOverride(fp)) return false;
  try {
    if (!TSystem::touchParentDir(fp)) throw TSystemException(fp, "The folder cannot be made.");
    Tofstream os(fp, false);
    if (!os.isOpen()) throw TException(os.errorText());
    CurveIo::writeCurveData(os, m_curve, fp, m_name);
    if (!os.close())
      throw TException(os.errorText().empty() ? fp.getQString().toStdString() + ": The file cannot be written."
                                              : os.errorText());
  } catch (const TException &e) {
    RkGui::warning(curveTr("It is not possible to export data.") + "\n" +
                   QString::fromStdWString(e.getMessage()));
    return false;
  } catch (...) {
    RkGui::warning(curveTr("It is not possible to export data."));
    return false;
  }
  return true;
}

namespace CurveIo {

void writeCurveData(std::ostream &os, const TDoubleParam *curve, const TFilePath &path,
                    const std::string &name) {
  os << "# RELEASE:      5.0" << std::endl;
  os << "# FILE NAME:    " << path.getQString().toStdString() << std::endl;
  os << "# COMPOSED BY:  " << TSystem::getUserName().toStdString() << std::endl;
  os << "# MACHINE NAME: " << TSystem::getHostName().toStdString() << std::endl;
  os << std::endl << std::endl;
  os << "# Dump of:     " << name << std::endl;
  const int count = curve->getKeyframeCount() == 0
                        ? 1
                        : int(curve->keyframeIndexToFrame(curve->getKeyframeCount() - 1) + 1.0);
  os << "# Frame range: 1 " << count << std::endl;
  os << std::endl;
  // Whole chunks keep a long curve from flushing line by line.
  std::ostringstream chunk;
  chunk << std::fixed << std::showpoint << std::setprecision(5);
  for (int frame = 0; frame < count; ++frame) {
    chunk << std::setw(12) << curve->getValue(frame) << '\n';
    if (frame % 4096 == 4095) {
      os << chunk.str();
      chunk.str(std::string());
    }
  }
  os << chunk.str();
  os.flush();
}

void saveCurve(TDoubleParam *curve) {
  SaveCurvePopup popup(scenesFolder(), curve);
  popup.exec();
}

void loadCurve(TDoubleParam *curve) {
  LoadCurvePopup popup(scenesFolder(), curve);
  popup.exec();
}

void exportCurve(TDoubleParam *curve, const std::string &name) {
  ExportCurvePopup popup(scenesFolder(), curve, name);
  popup.exec();
}

void installPanelServices() {
  PanelServices &services = PanelServices::instance();
  services.saveCurve      = saveCurve;
  services.loadCurve      = loadCurve;
  services.exportCurve    = exportCurve;
}

}  // namespace CurveIo
