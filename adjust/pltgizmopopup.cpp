#include "pltgizmopopup.h"

#include "palettegizmo.h"

#include "colorfield.h"
#include "commandmanager.h"
#include "doublelineedit.h"
#include "menuitemhandlers.h"

#include "tapp.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PaletteGizmo;

namespace {

QPushButton *gizmoButton(const QString &text, QWidget *parent) {
  auto *button = new QPushButton(text, parent);
  button->setFixedSize(21, 21);
  button->setObjectName("GizmoButton");
  return button;
}

// Text that is no number counts as 0, as the operation is still wanted.
double amountOf(const RkGui::DoubleLineEdit *field) { return field->text().toDouble(); }

OpenPopupCommandHandler<PltGizmoPopup> openPltGizmoPopup("MI_OpenPltGizmo");

class BlendColorsCommand final : public MenuItemHandler {
public:
  BlendColorsCommand() : MenuItemHandler("MI_BlendColors") {}
  void execute() override { blendColors(); }
} blendColorsCommand;

}  // namespace

PlusMinusControl::PlusMinusControl(double maxValue, bool withPercent, QWidget *parent)
    : QWidget(parent) {
  auto *plus      = gizmoButton("+", this);
  auto *minus     = gizmoButton("-", this);
  m_valueLineEdit = new RkGui::DoubleLineEdit(this, 10, 0, maxValue);
  m_valueLineEdit->setObjectName("GizmoAmount");
  auto *layout = new QHBoxLayout(this);
  layout->setMargin(0);
  layout->setSpacing(1);
  layout->addWidget(plus);
  layout->addWidget(minus);
  layout->addWidget(m_valueLineEdit, 1);
  if (withPercent) layout->addWidget(new QLabel("%", this));
  connect(plus, &QPushButton::clicked, this, &PlusMinusControl::onClickedPlus);
  connect(minus, &QPushButton::clicked, this, &PlusMinusControl::onClickedMinus);
}

void PlusMinusControl::onClickedPlus() { emit adjust(amountOf(m_valueLineEdit)); }
void PlusMinusControl::onClickedMinus() { emit adjust(-amountOf(m_valueLineEdit)); }

ColorFader::ColorFader(const QString &name, QWidget *parent) : QWidget(parent) {
  auto *button = new QPushButton(name, this);
  button->setFixedSize(50, 20);
  button->setObjectName("PushButton_NoPadding");
  m_valueLineEdit = new RkGui::DoubleLineEdit(this, 10);
  m_valueLineEdit->setObjectName("GizmoAmount");
  auto *percent = new QLabel("%", this);
  percent->setFixedWidth(15);
  auto *layout = new QHBoxLayout(this);
  layout->setMargin(0);
  layout->setSpacing(6);
  layout->addWidget(button);
  layout->addWidget(m_valueLineEdit);
  layout->addWidget(percent);
  setFixedHeight(20);
  connect(button, &QPushButton::clicked, this, &ColorFader::onClicked);
}

void ColorFader::onClicked() { emit valueChanged(amountOf(m_valueLineEdit)); }

PltGizmoPopup::PltGizmoPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), false, true, "PltGizmo") {
  setWindowTitle(tr("Palette Gizmo"));
  m_mainLayout->setContentsMargins(5, 5, 5, 5);
  m_mainLayout->setSpacing(3);

  auto *valueAdjuster = new ValueAdjuster(this);
  auto *satAdjuster   = new ValueAdjuster(this);
  auto *alphaAdjuster = new ValueAdjuster(this);
  auto *valueShifter  = new ValueShifter(false, this);
  auto *satShifter    = new ValueShifter(false, this);
  auto *hueShifter    = new ValueShifter(true, this);
  auto *alphaShifter  = new ValueShifter(false, this);
  valueAdjuster->setObjectName("ValueScale");
  satAdjuster->setObjectName("SaturationScale");
  alphaAdjuster->setObjectName("AlphaScale");
  valueShifter->setObjectName("ValueShift");
  satShifter->setObjectName("SaturationShift");
  hueShifter->setObjectName("HueShift");
  alphaShifter->setObjectName("AlphaShift");
  auto *blend      = new QPushButton(tr("Blend"), this);
  auto *fullAlpha  = new QPushButton(tr("Full Alpha"), this);
  auto *zeroAlpha  = new QPushButton(tr("Zero Alpha"), this);

  auto *grid = new QGridLayout();
  grid->setMargin(0);
  grid->setSpacing(3);
  grid->addWidget(new QLabel(tr("Scale (%)"), this), 0, 1);
  grid->addWidget(new QLabel(tr("Shift (value)"), this), 0, 2, 1, 2);
  grid->addWidget(new QLabel(tr("Value"), this), 1, 0);
  grid->addWidget(valueAdjuster, 1, 1);
  grid->addWidget(valueShifter, 1, 2, 1, 2);
  grid->addWidget(new QLabel(tr("Saturation"), this), 2, 0);
  grid->addWidget(satAdjuster, 2, 1);
  grid->addWidget(satShifter, 2, 2, 1, 2);
  grid->addWidget(new QLabel(tr("Hue"), this), 3, 0);
  grid->addWidget(hueShifter, 3, 2, 1, 2);
  grid->addWidget(new QLabel(tr("Alpha"), this), 4, 0);
  grid->addWidget(alphaAdjuster, 4, 1);
  grid->addWidget(alphaShifter, 4, 2, 1, 2);
  grid->addWidget(blend, 5, 1);
  grid->addWidget(fullAlpha, 5, 2);
  grid->addWidget(zeroAlpha, 5, 3);
  grid->setColumnStretch(0, 0);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);
  m_mainLayout->addLayout(grid);

  auto *fadeBox = new QGroupBox(tr("Fade to Color"), this);
  m_colorFld    = new RkGui::ColorField(this, true, TPixel32(0, 0, 0, 255), 50, true, -1);
  auto *fader   = new ColorFader(tr("Fade"), this);
  auto *fadeLayout = new QVBoxLayout(fadeBox);
  fadeLayout->setMargin(3);
  fadeLayout->setSpacing(3);
  auto *colorRow = new QHBoxLayout();
  colorRow->setMargin(0);
  colorRow->setSpacing(4);
  colorRow->addWidget(new QLabel(tr("Color"), this));
  colorRow->addWidget(m_colorFld);
  fadeLayout->addLayout(colorRow);
  fadeLayout->addWidget(fader);
  m_mainLayout->addWidget(fadeBox);
  m_mainLayout->addStretch();

  connect(valueAdjuster, &ValueAdjuster::adjust, this, &PltGizmoPopup::adjustV);
  connect(satAdjuster, &ValueAdjuster::adjust, this, &PltGizmoPopup::adjustS);
  connect(alphaAdjuster, &ValueAdjuster::adjust, this, &PltGizmoPopup::adjustT);
  connect(valueShifter, &ValueShifter::adjust, this, &PltGizmoPopup::shiftV);
  connect(satShifter, &ValueShifter::adjust, this, &PltGizmoPopup::shiftS);
  connect(hueShifter, &ValueShifter::adjust, this, &PltGizmoPopup::shiftH);
  connect(alphaShifter, &ValueShifter::adjust, this, &PltGizmoPopup::shiftT);
  // The alpha buttons act on the press, not the release.
  connect(fullAlpha, &QPushButton::pressed, this, &PltGizmoPopup::fullMatte);
  connect(zeroAlpha, &QPushButton::pressed, this, &PltGizmoPopup::zeroMatte);
  connect(blend, &QPushButton::clicked, this, &PltGizmoPopup::onBlend);
  connect(fader, &ColorFader::valueChanged, this, &PltGizmoPopup::onFade);

  resize(460, 220);
}

void PltGizmoPopup::adjustV(double value) { modifyColor(LuminanceModifier{int(value)}); }
void PltGizmoPopup::adjustS(double value) { modifyColor(SaturationModifier{int(value)}); }
void PltGizmoPopup::adjustH(double value) { modifyColor(HueModifier{int(value)}); }
void PltGizmoPopup::adjustT(double value) { modifyColor(TransparencyModifier{int(value)}); }
void PltGizmoPopup::shiftV(double value) { modifyColor(LuminanceShifter{int(value)}); }
void PltGizmoPopup::shiftS(double value) { modifyColor(SaturationShifter{int(value)}); }
void PltGizmoPopup::shiftH(double value) { modifyColor(HueShifter{int(value)}); }
void PltGizmoPopup::shiftT(double value) { modifyColor(TransparencyShifter{int(value)}); }
void PltGizmoPopup::fullMatte() { modifyColor(TransparencyShifter{255}); }
void PltGizmoPopup::zeroMatte() { modifyColor(TransparencyShifter{-255}); }

// The button blends as the command does, whether or not a menu holds the
// command's action (and whatever that action's state).
void PltGizmoPopup::onBlend() { PaletteGizmo::blendColors(); }

void PltGizmoPopup::onFade(double value) {
  modifyColor(FadeModifier{m_colorFld->getColor(), int(value)});
}
