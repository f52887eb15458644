#include "colormodelbehaviorpopup.h"

#include "colormodelbehavior.h"

#include "colorfield.h"
#include "iconutils.h"
#include "intlineedit.h"

#include "tenv.h"

#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initAdjustResources() { Q_INIT_RESOURCE(quilbo_adjust); }

namespace {

TEnv::IntVar ColorModelBehavior_PaletteOperation("ColorModelBehavior_PaletteOperation", 0);
TEnv::IntVar ColorModelBehavior_RasterImagePickType("ColorModelBehavior_RasterImagePickType", 0);
TEnv::StringVar ColorModelBehavior_ChipGridColor("ColorModelBehavior_ChipGridColor", "#FF00FF");
TEnv::IntVar ColorModelBehavior_ChipGridLineWidth("ColorModelBehavior_ChipGridLineWidth", 2);
TEnv::IntVar ColorModelBehavior_ChipOrder("ColorModelBehavior_ChipOrder", 0);

const char *const kBehaviorQuestion =
    QT_TRANSLATE_NOOP("ColorModelBehaviorPopup",
                      "The color model palette is different from the destination palette.\nWhat "
                      "do you want to do? ");

// The question io asks before loading a colour model.
class ColorModelBehaviorQuestion final : public ColorModelBehavior {
public:
  bool ask(const std::set<TFilePath> &paths, PaletteCmd::ColorModelLoadingConfiguration &config,
           QWidget *parent) override {
    ColorModelBehaviorPopup popup(paths, parent);
    if (popup.exec() != QDialog::Accepted) return false;
    popup.getLoadingConfiguration(config);
    return true;
  }
};

struct ColorModelBehaviorInstaller {
  ColorModelBehaviorInstaller() { ColorModelBehaviorPopup::install(); }
} colorModelBehaviorInstaller;

}  // namespace

void ColorModelBehaviorPopup::install() {
  static ColorModelBehaviorQuestion question;
  ColorModelBehavior::install(&question);
}

ColorModelBehaviorPopup::ColorModelBehaviorPopup(const std::set<TFilePath> &paths,
                                                 QWidget *parent)
    : Dialog(parent, true, true) {
  initAdjustResources();
  setWindowTitle(tr("Select the Palette Operation"));
  setObjectName("ColorModelBehaviorPopup");

  for (const TFilePath &path : paths) {
    const std::string type = path.getUndottedType();
    if (type != "wbn" && type != "pli") {
      m_hasRasterImage = true;
      break;
    }
  }

  auto *label = new QLabel(tr(kBehaviorQuestion), this);
  label->setAlignment(Qt::AlignLeft);
  label->setObjectName("ColorModelBehaviorLabel");

  auto *operationBox = new QGroupBox(this);
  auto *operationLay = new QVBoxLayout(operationBox);
  operationLay->setContentsMargins(15, 15, 15, 15);
  operationLay->setSpacing(15);
  m_buttonGroup = new QButtonGroup(this);
  QStringList operations = {tr("Overwrite the destination palette."),
                            tr("Keep the destination palette and apply it to the color model.")};
  if (m_hasRasterImage) operations << tr("Add color model's palette to the destination palette.");
  for (int id = 0; id < operations.size(); ++id) {
    auto *button = new QRadioButton(operations[id], operationBox);
    m_buttonGroup->addButton(button, id);
    operationLay->addWidget(button);
  }

  m_topLayout->addWidget(label);
  m_topLayout->addWidget(operationBox);

  if (m_hasRasterImage) {
    m_pickingGroupBox = new QGroupBox(tr("Picking Colors from Raster Image"), this);
    m_pickingGroupBox->setObjectName("ColorModelPickingGroup");

    m_pickColorCombo = new QComboBox(m_pickingGroupBox);
    m_pickColorCombo->setObjectName("ColorModelPickTypeCombo");
    m_pickColorCombo->addItems({tr("Pick Every Colors as Different Styles"),
                                tr("Integrate Similar Colors as One Style"),
                                tr("Pick Colors in Color Chip Grid")});

    m_colorChipBehaviorFrame = new QFrame(m_pickingGroupBox);
    m_colorChipGridColor =
        new RkGui::ColorField(m_colorChipBehaviorFrame, false, TPixel32::Magenta, 40, false);
    m_colorChipGridLineWidth = new RkGui::IntLineEdit(m_colorChipBehaviorFrame, 2, 1, 20);
    m_colorChipGridColor->setObjectName("ColorModelGridColor");
    m_colorChipGridLineWidth->setObjectName("ColorModelGridLineWidth");

    m_colorChipOrder = new QButtonGroup(this);
    m_colorChipOrder->setExclusive(true);
    auto *orderLay = new QHBoxLayout();
    orderLay->setContentsMargins(0, 0, 0, 0);
    orderLay->setSpacing(0);
    const char *icons[3] = {"colorchiporder_upleft", "colorchiporder_lowleft",
                            "colorchiporder_leftup"};
    const QString tips[3] = {tr("Horizontal - Top to bottom"), tr("Horizontal - Bottom to top"),
                             tr("Vertical - Left to right")};
    for (int id = 0; id < 3; ++id) {
      auto *button = new QPushButton(m_colorChipBehaviorFrame);
      button->setCheckable(true);
      button->setIcon(createQIcon(icons[id], true));
      button->setIconSize(QSize(48, 42));
      button->setFixedSize(54, 48);
      button->setToolTip(tips[id]);
      button->setObjectName("MatchLineButton");
      m_colorChipOrder->addButton(button, id);
      orderLay->addWidget(button);
    }

    const Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignVCenter;
    auto *chipLay                  = new QGridLayout(m_colorChipBehaviorFrame);
    chipLay->setContentsMargins(0, 0, 0, 0);
    chipLay->setHorizontalSpacing(5);
    chipLay->setVerticalSpacing(10);
    chipLay->addWidget(new QLabel(tr("Grid Line Color:"), m_colorChipBehaviorFrame), 0, 0,
                       labelAlign);
    chipLay->addWidget(m_colorChipGridColor, 0, 1, Qt::AlignLeft);
    chipLay->addWidget(new QLabel(tr("Grid Line Width:"), m_colorChipBehaviorFrame), 1, 0,
                       labelAlign);
    chipLay->addWidget(m_colorChipGridLineWidth, 1, 1, Qt::AlignLeft);
    chipLay->addWidget(new QLabel(tr("Chip Order:"), m_colorChipBehaviorFrame), 2, 0, labelAlign);
    chipLay->addLayout(orderLay, 2, 1, Qt::AlignLeft);
    chipLay->setColumnStretch(0, 0);
    chipLay->setColumnStretch(1, 1);

    auto *pickLay = new QGridLayout(m_pickingGroupBox);
    pickLay->setContentsMargins(10, 10, 10, 10);
    pickLay->setHorizontalSpacing(5);
    pickLay->setVerticalSpacing(10);
    pickLay->addWidget(new QLabel(tr("Pick Type:"), m_pickingGroupBox), 0, 0, labelAlign);
    pickLay->addWidget(m_pickColorCombo, 0, 1, Qt::AlignLeft);
    pickLay->addWidget(m_colorChipBehaviorFrame, 1, 0, 1, 2);
    pickLay->setColumnStretch(0, 0);
    pickLay->setColumnStretch(1, 1);

    m_topLayout->addSpacing(10);
    m_topLayout->addWidget(m_pickingGroupBox);

    // Keeping the destination palette picks no colours.
    QAbstractButton *keep = m_buttonGroup->button(1);
    connect(keep, &QAbstractButton::toggled, m_pickingGroupBox,
            [this](bool checked) { m_pickingGroupBox->setEnabled(!checked); });
    connect(m_pickColorCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColorModelBehaviorPopup::onPickColorComboActivated);
  }

  auto *applyButton = new QPushButton(tr("Apply"), this);
  applyButton->setObjectName("ColorModelBehaviorApplyButton");
  auto *cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName("ColorModelBehaviorCancelButton");
  connect(applyButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(applyButton, cancelButton);

  // The last answer.
  const int operation = ColorModelBehavior_PaletteOperation;
  QAbstractButton *stored = m_buttonGroup->button(operation);
  (stored ? stored : m_buttonGroup->button(0))->setChecked(true);
  if (m_hasRasterImage) {
    const int pickType = ColorModelBehavior_RasterImagePickType;
    const bool known = pickType >= 0 && pickType < m_pickColorCombo->count();
    m_pickColorCombo->setCurrentIndex(known ? pickType : 0);
    QColor color(QString::fromStdString(ColorModelBehavior_ChipGridColor));
    if (!color.isValid()) color = QColor(255, 0, 255);
    m_colorChipGridColor->setColor(TPixel32(color.red(), color.green(), color.blue(), 255));
    m_colorChipGridLineWidth->setValue(ColorModelBehavior_ChipGridLineWidth);
    if (QAbstractButton *order = m_colorChipOrder->button(ColorModelBehavior_ChipOrder))
      order->setChecked(true);
    m_colorChipBehaviorFrame->setEnabled(m_pickColorCombo->currentIndex() == 2);
    m_pickingGroupBox->setEnabled(m_buttonGroup->checkedId() != 1);
  }
}

ColorModelBehaviorPopup::~ColorModelBehaviorPopup() {
  if (m_buttonGroup->checkedId() >= 0)
    ColorModelBehavior_PaletteOperation = m_buttonGroup->checkedId();
  if (!m_hasRasterImage) return;
  ColorModelBehavior_RasterImagePickType = m_pickColorCombo->currentIndex();
  const TPixel32 color                   = m_colorChipGridColor->getColor();
  ColorModelBehavior_ChipGridColor =
      QColor(color.r, color.g, color.b).name(QColor::HexRgb).toStdString();
  ColorModelBehavior_ChipGridLineWidth = m_colorChipGridLineWidth->getValue();
  if (m_colorChipOrder->checkedId() >= 0)
    ColorModelBehavior_ChipOrder = m_colorChipOrder->checkedId();
}

void ColorModelBehaviorPopup::getLoadingConfiguration(
    PaletteCmd::ColorModelLoadingConfiguration &config) {
  config.behavior = PaletteCmd::ColorModelPltBehavior(m_buttonGroup->checkedId());
  if (!m_hasRasterImage) return;
  if (m_colorChipOrder->checkedId() >= 0)
    config.colorChipOrder = PaletteCmd::ColorChipOrder(m_colorChipOrder->checkedId());
  config.rasterPickType = PaletteCmd::ColorModelRasterPickType(m_pickColorCombo->currentIndex());
  config.gridColor      = m_colorChipGridColor->getColor();
  config.gridLineWidth  = m_colorChipGridLineWidth->getValue();
}

void ColorModelBehaviorPopup::onPickColorComboActivated(int index) {
  if (m_colorChipBehaviorFrame) m_colorChipBehaviorFrame->setEnabled(index == 2);
}

int ColorModelBehaviorPopup::exec() {
  RkGui::ScriptedAnswers::Answer answer;
  if (RkGui::ScriptedAnswers::take(tr(kBehaviorQuestion), &answer)) {
    const int result = answer.button == 1 ? QDialog::Accepted : QDialog::Rejected;
    setResult(result);
    return result;
  }
  if (!RkGui::ScriptedAnswers::isInteractive()) {
    qWarning().noquote() << "Unanswered question (counted as cancelled):" << windowTitle();
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return Dialog::exec();
}
