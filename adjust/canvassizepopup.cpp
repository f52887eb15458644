#include "canvassizepopup.h"

#include "peggingwidget.h"
#include "resizecanvas.h"

#include "checkbox.h"
#include "doublelineedit.h"
#include "menuitemhandlers.h"

#include "preferences.h"
#include "tapp.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include "tunit.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

namespace {

OpenPopupCommandHandler<CanvasSizePopup> openCanvasSizePopup("MI_CanvasSize");

QString formatted(double v) { return QString::number(v, 'g', 6); }

}  // namespace

CanvasSizePopup::CanvasSizePopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "CanvasSize") {
  m_sl = resizableLevel();
  setWindowTitle(tr("Canvas Size"));
  setMinimumSize(300, 350);

  const TDimension size = m_sl ? m_sl->getResolution() : TDimension(0, 0);
  beginVLayout();
  addSeparator(tr("Current Size"));
  m_currentXSize = new QLabel(QString::number(size.lx), this);
  m_currentYSize = new QLabel(QString::number(size.ly), this);
  for (QLabel *label : {m_currentXSize, m_currentYSize}) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFixedHeight(20);
  }
  m_currentXSize->setObjectName("CurrentWidth");
  m_currentYSize->setObjectName("CurrentHeight");
  addWidget(tr("Width:"), m_currentXSize);
  addWidget(tr("Height:"), m_currentYSize);

  addSeparator(tr("New Size"));
  m_unit = new QComboBox(this);
  m_unit->setObjectName("CanvasUnit");
  for (const char *unit : {"pixel", "mm", "cm", "field", "inch"})
    m_unit->addItem(tr(unit), QString(unit));
  m_unit->setFixedHeight(20);
  m_unit->hide();
  if (Preferences::instance()->getBoolValue(showAdvancedOptions)) {
    m_unit->show();
    addWidget(tr("Unit:"), m_unit);
    connect(m_unit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CanvasSizePopup::onUnitChanged);
  }

  m_xSizeFld = new RkGui::DoubleLineEdit(this, size.lx);
  m_ySizeFld = new RkGui::DoubleLineEdit(this, size.ly);
  m_xSizeFld->setObjectName("NewWidth");
  m_ySizeFld->setObjectName("NewHeight");
  for (RkGui::DoubleLineEdit *field : {m_xSizeFld, m_ySizeFld}) {
    field->setFixedSize(80, 20);
    connect(field, &QLineEdit::textChanged, this, &CanvasSizePopup::onSizeChanged);
  }
  addWidget(tr("Width:"), m_xSizeFld);
  addWidget(tr("Height:"), m_ySizeFld);

  m_relative = new RkGui::CheckBox(this);
  m_relative->setText(tr("Relative"));
  m_relative->setObjectName("Relative");
  m_relative->setFixedHeight(20);
  connect(m_relative, &QCheckBox::toggled, this, &CanvasSizePopup::onRelative);
  addWidget(m_relative, true);

  addSeparator(tr("Anchor"));
  m_pegging = new PeggingWidget(this);
  addWidget(QString(), m_pegging);

  // Without a raster level there is nothing to resize: say so instead.
  m_notice = new QLabel(tr("The current level is not a raster level: its canvas cannot be resized."),
                        this);
  m_notice->setObjectName("CanvasSizeNotice");
  m_notice->setWordWrap(true);
  addWidget(m_notice, true);
  endVLayout();

  m_okBtn = new QPushButton(tr("Resize"), this);
  m_okBtn->setObjectName("CanvasSizeResize");
  m_okBtn->setDefault(true);
  auto *cancelBtn = new QPushButton(tr("Cancel"), this);
  connect(m_okBtn, &QPushButton::clicked, this, &CanvasSizePopup::onOkBtn);
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(m_okBtn, cancelBtn);

  m_xMeasure = TMeasureManager::instance()->get("canvas.lx");
  m_yMeasure = TMeasureManager::instance()->get("canvas.ly");
  m_okBtn->setEnabled(m_sl.getPointer() != nullptr);
  m_notice->setVisible(!m_sl.getPointer());
}

CanvasSizePopup::~CanvasSizePopup() = default;

TXshSimpleLevel *CanvasSizePopup::resizableLevel() {
  TXshSimpleLevel *sl = TApp::instance()->getCurrentLevel()->getSimpleLevel();
  if (!sl) return nullptr;
  const int type = sl->getType();
  return type == KVX_XSHLEVEL || type == OVL_XSHLEVEL || type == KVH_XSHLEVEL ? sl : nullptr;
}

QString CanvasSizePopup::workingUnit() const {
  // The chooser is hidden without advanced options: the fields count pixels.
  return m_unit->isHidden() ? QString("pixel") : m_unit->currentData().toString();
}

TPointD CanvasSizePopup::levelDpi() const { return m_sl ? m_sl->getDpi() : TPointD(0, 0); }

void CanvasSizePopup::showCurrentSize(bool labelsToo) {
  const TDimension size = m_sl ? m_sl->getResolution() : TDimension(0, 0);
  const TPointD dpi     = levelDpi();
  const double w        = getMeasuredLength(size.lx, m_xMeasure, dpi.x, workingUnit());
  const double h        = getMeasuredLength(size.ly, m_yMeasure, dpi.y, workingUnit());
  if (labelsToo) {
    m_currentXSize->setText(formatted(w));
    m_currentYSize->setText(formatted(h));
  }
  m_xSizeFld->setValue(w);
  m_ySizeFld->setValue(h);
}

void CanvasSizePopup::showEvent(QShowEvent *event) {
  RkGui::Dialog::showEvent(event);
  m_sl = resizableLevel();
  m_okBtn->setEnabled(m_sl.getPointer() != nullptr);
  m_notice->setVisible(!m_sl.getPointer());
  m_relative->setChecked(false);
  showCurrentSize(true);
  m_pegging->resetWidget();
}

void CanvasSizePopup::onRelative(bool on) {
  if (on) {
    m_xSizeFld->setValue(0);
    m_ySizeFld->setValue(0);
  } else {
    showCurrentSize(false);
  }
}

void CanvasSizePopup::onUnitChanged(int) {
  if (m_relative->isChecked()) {
    m_xSizeFld->setValue(0);
    m_ySizeFld->setValue(0);
    return;
  }
  const QString unit = workingUnit();
  if (unit != "pixel")
    for (TMeasure *measure : {m_xMeasure, m_yMeasure})
      if (measure) measure->setCurrentUnit(unit.toStdWString());
  showCurrentSize(true);
}

void CanvasSizePopup::onSizeChanged() {
  if (!m_sl) return;
  const TDimension size = m_sl->getResolution();
  const TPointD dpi     = levelDpi();
  const QString unit    = workingUnit();
  double x = m_xSizeFld->getValue(), y = m_ySizeFld->getValue();
  if (m_relative->isChecked()) {
    x += getMeasuredLength(size.lx, m_xMeasure, dpi.x, unit);
    y += getMeasuredLength(size.ly, m_yMeasure, dpi.y, unit);
  }
  m_pegging->cutLx(getPixelLength(x, m_xMeasure, dpi.x, unit) < size.lx);
  m_pegging->cutLy(getPixelLength(y, m_yMeasure, dpi.y, unit) < size.ly);
  m_pegging->updateAnchor();
}

void CanvasSizePopup::onOkBtn() {
  if (!m_sl) return;
  const TDimension size = m_sl->getResolution();
  const TPointD dpi     = levelDpi();
  const QString unit    = workingUnit();
  const int px          = getPixelLength(m_xSizeFld->getValue(), m_xMeasure, dpi.x, unit);
  const int py          = getPixelLength(m_ySizeFld->getValue(), m_yMeasure, dpi.y, unit);
  const bool relative   = m_relative->isChecked();
  const int nx = std::max(relative ? size.lx + px : px, 1);
  const int ny = std::max(relative ? size.ly + py : py, 1);
  if (!relative && nx == size.lx && ny == size.ly) {
    close();
    return;
  }
  if (nx < size.lx || ny < size.ly) {
    const int answer = RkGui::MsgBox(
        tr("The new canvas size is smaller than the current one.\nDo you want to crop the "
           "canvas?"),
        tr("Crop"), tr("Cancel"), 0, nullptr);
    if (answer == 2) return;
  }
  close();
  resizeLevelCanvas(m_sl.getPointer(), TDimension(nx, ny), m_pegging->getPeggingPosition());
}
