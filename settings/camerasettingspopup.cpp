#include "camerasettingspopup.h"

#include "camerasettingsopener.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "kravoscene.h"
#include "tcamera.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include "checkbox.h"
#include "doublelineedit.h"
#include "intlineedit.h"
#include "lineedit.h"

#include "tundo.h"
#include "tunit.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <map>

#include <algorithm>
#include <cmath>

namespace {

// Larger frames would take gigabytes per rendered image.
const int kCameraMaxPixels = 20000;

const TUnit *cameraFieldUnit(const char *measure) {
  TMeasure *m = TMeasureManager::instance()->get(measure);
  return m ? m->getCurrentUnit() : nullptr;
}

double cameraInchesToShown(const char *measure, double inches) {
  const TUnit *unit = cameraFieldUnit(measure);
  return unit ? unit->convertTo(inches) : inches;
}

double cameraShownToInches(const char *measure, double shown) {
  const TUnit *unit = cameraFieldUnit(measure);
  return unit ? unit->convertFrom(shown) : shown;
}

QString cameraUnitName(const char *measure) {
  const TUnit *unit = cameraFieldUnit(measure);
  return unit ? QString::fromStdWString(unit->getDefaultExtension()) : QString("inch");
}

// The camera and the name of a camera object of one xsheet, before and after
// an edit. The xsheet is held by a counted handle: a sub-xsheet closed since
// stays alive for the record.
class CameraSettingsUndo final : public TUndo {
  TXsheetP m_xsh;
  TStageObjectId m_id;
  TCamera m_oldCamera, m_newCamera;
  std::string m_oldName, m_newName;  // empty: the id's default name
  QPointer<CameraSettingsPopup> m_popup;

  void apply(const TCamera &camera, const std::string &name) const {
    TStageObject *object = m_xsh->getStageObject(m_id);
    if (TCamera *target = object->getCamera()) *target = camera;
    object->setName(name);
    TApp *app = TApp::instance();
    app->getCurrentScene()->notifySceneChanged(true);
    app->getCurrentXsheet()->notifyXsheetChanged();
    if (m_popup) {
      m_popup->updateFields();
      emit m_popup->changed();
    }
  }

public:
  CameraSettingsUndo(TXsheet *xsh, const TStageObjectId &id, const TCamera &oldCamera,
                     const TCamera &newCamera, const std::string &oldName,
                     const std::string &newName, CameraSettingsPopup *popup)
      : m_xsh(xsh)
      , m_id(id)
      , m_oldCamera(oldCamera)
      , m_newCamera(newCamera)
      , m_oldName(oldName)
      , m_newName(newName)
      , m_popup(popup) {}

  void undo() const override { apply(m_oldCamera, m_oldName); }
  void redo() const override { apply(m_newCamera, m_newName); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return QObject::tr("Edit Camera Settings  %1").arg(QString::fromStdString(m_id.toString()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace

class CameraSettingsPopup::Imp {
public:
  CameraSettingsPopup *m_popup;
  RkGui::LineEdit *m_nameFld;
  RkGui::DoubleLineEdit *m_widthFld, *m_heightFld, *m_dpiFld, *m_arFld;
  RkGui::IntLineEdit *m_xPixelsFld, *m_yPixelsFld;
  RkGui::CheckBox *m_arLockCB;
  QLabel *m_widthUnit, *m_heightUnit;
  // What each field showed when last loaded: confirming a field unchanged
  // (leaving it, pressing Return) edits nothing.
  QHash<QLineEdit *, QString> m_shown;

  explicit Imp(CameraSettingsPopup *popup) : m_popup(popup) {}

  TStageObject *cameraObject() const { return m_popup->getCameraObject(); }

  bool isEdited(QLineEdit *field) const { return field->text() != m_shown.value(field); }

  void build();
  void load();
  void onFieldEdited(QLineEdit *field);
  // Records and applies the camera and name of the current camera object.
  void apply(const TCamera &camera, const std::string &name);
};

void CameraSettingsPopup::Imp::build() {
  QWidget *parent = m_popup;
  m_nameFld       = new RkGui::LineEdit(parent);
  m_nameFld->setObjectName("nameFld");
  m_widthFld = new RkGui::DoubleLineEdit(parent, 16, 0.001, 1e6, 3);
  m_widthFld->setObjectName("widthFld");
  m_heightFld = new RkGui::DoubleLineEdit(parent, 9, 0.001, 1e6, 3);
  m_heightFld->setObjectName("heightFld");
  m_xPixelsFld = new RkGui::IntLineEdit(parent, 1920, 1, kCameraMaxPixels);
  m_xPixelsFld->setObjectName("xPixelsFld");
  m_yPixelsFld = new RkGui::IntLineEdit(parent, 1080, 1, kCameraMaxPixels);
  m_yPixelsFld->setObjectName("yPixelsFld");
  m_dpiFld = new RkGui::DoubleLineEdit(parent, 120, 0.01, 100000, 3);
  m_dpiFld->setObjectName("dpiFld");
  m_arFld = new RkGui::DoubleLineEdit(parent, 16.0 / 9.0, 0.001, 1000, 5);
  m_arFld->setObjectName("arFld");
  m_arLockCB = new RkGui::CheckBox(tr("Lock"), parent);
  m_arLockCB->setObjectName("arLockCB");
  m_arLockCB->setToolTip(tr("Keep the aspect ratio when the size or the pixels change"));
  m_arLockCB->setChecked(true);
  m_widthUnit  = new QLabel(parent);
  m_heightUnit = new QLabel(parent);

  QGridLayout *grid = new QGridLayout();
  grid->setMargin(5);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(8);
  auto label = [&](const QString &text) {
    QLabel *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  grid->addWidget(label(tr("Name:")), 0, 0);
  grid->addWidget(m_nameFld, 0, 1, 1, 4);
  grid->addWidget(label(tr("Width:")), 1, 0);
  grid->addWidget(m_widthFld, 1, 1);
  grid->addWidget(m_widthUnit, 1, 2);
  grid->addWidget(label(tr("Height:")), 2, 0);
  grid->addWidget(m_heightFld, 2, 1);
  grid->addWidget(m_heightUnit, 2, 2);
  grid->addWidget(label(tr("Pixels:")), 3, 0);
  grid->addWidget(m_xPixelsFld, 3, 1);
  grid->addWidget(new QLabel(tr("x"), parent), 3, 2);
  grid->addWidget(m_yPixelsFld, 3, 3);
  grid->addWidget(label(tr("DPI:")), 4, 0);
  grid->addWidget(m_dpiFld, 4, 1);
  grid->addWidget(label(tr("A/R:")), 5, 0);
  grid->addWidget(m_arFld, 5, 1);
  grid->addWidget(m_arLockCB, 5, 2, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  m_popup->m_topLayout->addLayout(grid);

  for (QLineEdit *field : std::initializer_list<QLineEdit *>{
           m_nameFld, m_widthFld, m_heightFld, m_xPixelsFld, m_yPixelsFld, m_dpiFld, m_arFld})
    QObject::connect(field, &QLineEdit::editingFinished, m_popup,
                     [this, field] { onFieldEdited(field); });

  TApp *app = TApp::instance();
  auto follow = [this] {
    if (m_popup->isVisible()) load();
  };
  QObject::connect(app->getCurrentScene(), &TSceneHandle::sceneChanged, m_popup, follow);
  QObject::connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, m_popup, follow);
  QObject::connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, m_popup, follow);
  QObject::connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, m_popup, follow);
  QObject::connect(app->getCurrentObject(), &TObjectHandle::objectSwitched, m_popup, follow);
  QObject::connect(app->getCurrentObject(), &TObjectHandle::objectChanged, m_popup, follow);
}

void CameraSettingsPopup::Imp::load() {
  TStageObject *object = cameraObject();
  TCamera *camera      = object ? object->getCamera() : nullptr;
  for (QWidget *w : m_popup->findChildren<QLineEdit *>()) w->setEnabled(camera);
  m_arLockCB->setEnabled(camera);
  m_widthUnit->setText(cameraUnitName("camera.lx"));
  m_heightUnit->setText(cameraUnitName("camera.ly"));
  if (!camera) return;
  const TDimensionD size = camera->getSize();
  const TDimension res   = camera->getRes();
  m_nameFld->setText(QString::fromStdString(object->getName()));
  m_widthFld->setValue(cameraInchesToShown("camera.lx", size.lx));
  m_heightFld->setValue(cameraInchesToShown("camera.ly", size.ly));
  m_xPixelsFld->setValue(res.lx);
  m_yPixelsFld->setValue(res.ly);
  m_dpiFld->setValue(camera->getDpi().x);
  m_arFld->setValue(camera->getAspectRatio());
  for (QLineEdit *field : m_popup->findChildren<QLineEdit *>()) m_shown[field] = field->text();
}

void CameraSettingsPopup::Imp::onFieldEdited(QLineEdit *field) {
  TStageObject *object = cameraObject();
  TCamera *camera      = object ? object->getCamera() : nullptr;
  if (!camera || !isEdited(field)) return;
  m_shown[field] = field->text();

  if (field == m_nameFld) {
    const std::string name = m_nameFld->text().trimmed().toStdString();
    apply(*camera, name);
    return;
  }

  TCamera edited         = *camera;
  const TDimensionD size = camera->getSize();
  const TDimension res   = camera->getRes();
  const TPointD dpi      = camera->getDpi();
  const double ar        = camera->getAspectRatio();
  const bool lock        = m_arLockCB->isChecked();
  // Size edits keep the DPI, so the pixels follow; pixel edits keep it too,
  // so the size follows; a DPI edit keeps the size.
  if (field == m_widthFld) {
    const double w = cameraShownToInches("camera.lx", m_widthFld->getValue());
    edited.setSize(TDimensionD(w, lock ? w / ar : size.ly), true, true);
  } else if (field == m_heightFld) {
    const double h = cameraShownToInches("camera.ly", m_heightFld->getValue());
    edited.setSize(TDimensionD(lock ? h * ar : size.lx, h), true, false);
  } else if (field == m_arFld) {
    edited.setSize(TDimensionD(size.lx, size.lx / m_arFld->getValue()), true, true);
  } else if (field == m_dpiFld) {
    const double d = m_dpiFld->getValue();
    edited.setRes(TDimension(std::max(1, int(std::lround(size.lx * d))),
                             std::max(1, int(std::lround(size.ly * d)))));
  } else if (field == m_xPixelsFld || field == m_yPixelsFld) {
    int x = m_xPixelsFld->getValue(), y = m_yPixelsFld->getValue();
    if (lock && res.lx > 0 && res.ly > 0) {
      if (field == m_xPixelsFld)
        y = std::max(1, int(std::lround(double(x) * res.ly / res.lx)));
      else
        x = std::max(1, int(std::lround(double(y) * res.lx / res.ly)));
    }
    edited.setRes(TDimension(x, y));
    if (dpi.x > 0 && dpi.y > 0) edited.setSize(TDimensionD(x / dpi.x, y / dpi.y));
  }

  const TDimension newRes = edited.getRes();
  if (newRes.lx < 1 || newRes.ly < 1 || newRes.lx > kCameraMaxPixels ||
      newRes.ly > kCameraMaxPixels) {
    RkGui::warning(tr("The camera can be at most %1 pixels wide and high.")
                       .arg(kCameraMaxPixels));
    load();
    return;
  }
  apply(edited, object->hasSpecifiedName() ? object->getName() : std::string());
}

void CameraSettingsPopup::Imp::apply(const TCamera &camera, const std::string &name) {
  TXsheet *xsh         = TApp::instance()->getCurrentXsheet()->getXsheet();
  TStageObject *object = cameraObject();
  if (!xsh || !object || !object->getCamera()) return;
  const std::string oldName = object->hasSpecifiedName() ? object->getName() : std::string();
  const TCamera oldCamera   = *object->getCamera();
  if (oldCamera == camera && oldName == name) {
    load();
    return;
  }
  auto *undo = new CameraSettingsUndo(xsh, object->getId(), oldCamera, camera, oldName, name,
                                      m_popup);
  undo->redo();
  TUndoManager::manager()->add(undo);
}

//-----------------------------------------------------------------------------

CameraSettingsPopup::CameraSettingsPopup(QWidget *parent)
    : RkGui::Dialog(parent, false, true), m_imp(new Imp(this)) {
  setObjectName("CameraSettingsPopup");
  setWindowTitle(tr("Current Camera Settings"));
  m_imp->build();
  m_imp->load();
}

CameraSettingsPopup::~CameraSettingsPopup() {
  // A bound dialog deleted other than by hiding leaves no dangling entry.
  auto it = stagePopups().find(m_cameraId);
  if (it != stagePopups().end() && it->second == this) stagePopups().erase(it);
  delete m_imp;
}

std::map<TStageObjectId, CameraSettingsPopup *> &CameraSettingsPopup::stagePopups() {
  static std::map<TStageObjectId, CameraSettingsPopup *> popups;
  return popups;
}

CameraSettingsPopup *CameraSettingsPopup::createPopup(const TStageObjectId &id) {
  auto it = stagePopups().find(id);
  if (it != stagePopups().end()) return it->second;
  CameraSettingsPopup *popup = new CameraSettingsPopup(TApp::instance()->getMainWindow());
  popup->m_cameraId          = id;
  stagePopups()[id]          = popup;
  return popup;
}

TStageObject *CameraSettingsPopup::getCameraObject() const {
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return nullptr;
  const TStageObjectId id =
      m_cameraId.isCamera() ? m_cameraId : xsh->getStageObjectTree()->getCurrentCameraId();
  return id.isCamera() ? xsh->getStageObject(id) : nullptr;
}

TCamera *CameraSettingsPopup::getCamera() const {
  TStageObject *object = getCameraObject();
  return object ? object->getCamera() : nullptr;
}

void CameraSettingsPopup::updateFields() { m_imp->load(); }

void CameraSettingsPopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  setWindowTitle(m_cameraId.isCamera()
                     ? tr("Camera#%1 Settings").arg(m_cameraId.getIndex() + 1)
                     : tr("Current Camera Settings"));
  m_imp->load();
}

void CameraSettingsPopup::hideEvent(QHideEvent *event) {
  RkGui::Dialog::hideEvent(event);
  if (m_cameraId == TStageObjectId::NoneId) return;
  stagePopups().erase(m_cameraId);
  m_cameraId = TStageObjectId::NoneId;
  deleteLater();
}

namespace {

OpenPopupCommandHandler<CameraSettingsPopup> *cameraSettingsHandler() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler = new OpenPopupCommandHandler<CameraSettingsPopup>("MI_CameraSettings");
  return handler;
}

// The output settings page opens the same dialog as the command.
class CameraSettingsPopupOpener final : public CameraSettingsOpener {
public:
  QWidget *openCameraSettings(QWidget *) override {
    OpenPopupCommandHandler<CameraSettingsPopup> *handler = cameraSettingsHandler();
    if (!handler->getPopup()) {
      handler->execute();  // builds and shows it
      return handler->getPopup();
    }
    CameraSettingsPopup *popup = handler->getPopup();
    popup->show();
    popup->raise();
    popup->activateWindow();
    return popup;
  }
};

}  // namespace

namespace {

// One dialog per stage object, moved by the object's index so that the
// dialogs of several cameras do not cover one another.
class OpenCameraStageCommandHandler final : public MenuItemHandler {
public:
  OpenCameraStageCommandHandler() : MenuItemHandler("MI_CameraStage") {}
  void execute() override {
    const TStageObjectId id = TApp::instance()->getCurrentObject()->getObjectId();
    CameraSettingsPopup *popup = CameraSettingsPopup::createPopup(id);
    const int index            = std::max(0, id.getIndex());
    popup->move(popup->pos() + QPoint(20 * index, 10 * index));
    popup->show();
    popup->raise();
    popup->activateWindow();
  }
};

}  // namespace

void installCameraSettingsPopup() {
  cameraSettingsHandler();
  static auto *stageHandler = new OpenCameraStageCommandHandler();
  (void)stageHandler;
  static CameraSettingsPopupOpener opener;
  CameraSettingsOpener::install(&opener);
}
