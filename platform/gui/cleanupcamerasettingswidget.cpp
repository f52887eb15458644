#include "cleanupcamerasettingswidget.h"

#include "cleanupparameters.h"
#include "txshlevel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

QDoubleSpinBox *inches(QWidget *parent, const char *name, double min, double max) {
  auto *box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  box->setRange(min, max);
  box->setDecimals(3);
  box->setKeyboardTracking(false);
  return box;
}

QSpinBox *pixels(QWidget *parent, const char *name) {
  auto *box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(1, 16384);
  box->setKeyboardTracking(false);
  return box;
}

}  // namespace

CleanupCameraSettingsWidget::CleanupCameraSettingsWidget(QWidget *parent) : QWidget(parent) {
  setObjectName("CleanupCameraSettingsWidget");
  m_width        = inches(this, "cameraWidth", 0.1, 1000);
  m_height       = inches(this, "cameraHeight", 0.1, 1000);
  m_xRes         = pixels(this, "cameraXRes");
  m_yRes         = pixels(this, "cameraYRes");
  m_closestField = inches(this, "closestField", 0.1, 1000);
  m_offx         = inches(this, "offsetX", -1000, 1000);
  m_offy         = inches(this, "offsetY", -1000, 1000);
  m_offxLock     = new QCheckBox(tr("Lock"), this);
  m_offyLock     = new QCheckBox(tr("Lock"), this);
  m_levelLabel   = new QLabel(this);
  m_imageInfo    = new QLabel(this);
  m_imageInfo->setObjectName("imageInfo");
  m_outputPath = new QLabel(this);
  m_outputPath->setObjectName("outputPath");
  m_outputPath->setWordWrap(true);

  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(5, 5, 5, 5);
  grid->setSpacing(3);
  auto label = [this](const QString &text) {
    auto *l = new QLabel(text, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  grid->addWidget(label(tr("Camera Size W:")), 0, 0);
  grid->addWidget(m_width, 0, 1);
  grid->addWidget(label(tr("H:")), 0, 2);
  grid->addWidget(m_height, 0, 3);
  grid->addWidget(label(tr("Pixels W:")), 1, 0);
  grid->addWidget(m_xRes, 1, 1);
  grid->addWidget(label(tr("H:")), 1, 2);
  grid->addWidget(m_yRes, 1, 3);
  grid->addWidget(label(tr("Closest Field:")), 2, 0);
  grid->addWidget(m_closestField, 2, 1);
  grid->addWidget(label(tr("X Offset:")), 3, 0);
  grid->addWidget(m_offx, 3, 1);
  grid->addWidget(m_offxLock, 3, 2);
  grid->addWidget(label(tr("Y Offset:")), 4, 0);
  grid->addWidget(m_offy, 4, 1);
  grid->addWidget(m_offyLock, 4, 2);
  grid->addWidget(m_levelLabel, 5, 0, 1, 4);
  grid->addWidget(m_imageInfo, 6, 0, 1, 4);
  grid->addWidget(m_outputPath, 7, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  // Return or leaving a box that holds what it was given edits nothing.
  auto onEditingFinished = [this] {
    if (isEdited()) emit cleanupSettingsChanged();
  };
  for (QDoubleSpinBox *box : {m_width, m_height, m_closestField, m_offx, m_offy})
    connect(box, &QDoubleSpinBox::editingFinished, this, onEditingFinished);
  for (QSpinBox *box : {m_xRes, m_yRes})
    connect(box, &QSpinBox::editingFinished, this, onEditingFinished);
  for (QCheckBox *box : {m_offxLock, m_offyLock})
    connect(box, &QCheckBox::clicked, this, &CleanupCameraSettingsWidget::cleanupSettingsChanged);
}

void CleanupCameraSettingsWidget::setCurrentLevel(TXshLevel *level) {
  m_levelLabel->setText(level ? tr("Level: %1").arg(QString::fromStdWString(level->getName()))
                              : QString());
}

void CleanupCameraSettingsWidget::setFields(const CleanupParameters *params) {
  if (!params) return;
  const QSignalBlocker b0(m_width), b1(m_height), b2(m_xRes), b3(m_yRes), b4(m_closestField),
      b5(m_offx), b6(m_offy), b7(m_offxLock), b8(m_offyLock);
  auto give = [this](QAbstractSpinBox *box, double value) {
    if (auto *inches = qobject_cast<QDoubleSpinBox *>(box)) {
      inches->setValue(value);
      m_given[box] = qMakePair(value, inches->value());
    } else {
      auto *pixels = static_cast<QSpinBox *>(box);
      pixels->setValue(int(value));
      m_given[box] = qMakePair(value, double(pixels->value()));
    }
  };
  give(m_width, params->m_camera.getSize().lx);
  give(m_height, params->m_camera.getSize().ly);
  give(m_xRes, params->m_camera.getRes().lx);
  give(m_yRes, params->m_camera.getRes().ly);
  give(m_closestField, params->m_closestField);
  give(m_offx, params->m_offx);
  give(m_offy, params->m_offy);
  m_offxLock->setChecked(params->m_offx_lock);
  m_offyLock->setChecked(params->m_offy_lock);
}

double CleanupCameraSettingsWidget::valueOf(const QDoubleSpinBox *box) const {
  const auto given = m_given.constFind(box);
  if (given != m_given.cend() && box->value() == given->second) return given->first;
  return box->value();
}

bool CleanupCameraSettingsWidget::isEdited() const {
  if (m_given.isEmpty()) return true;
  for (const QDoubleSpinBox *box : {m_width, m_height, m_closestField, m_offx, m_offy})
    if (box->value() != m_given.value(box).second) return true;
  for (const QSpinBox *box : {m_xRes, m_yRes})
    if (double(box->value()) != m_given.value(box).second) return true;
  return false;
}

void CleanupCameraSettingsWidget::getFields(CleanupParameters *params) const {
  if (!params) return;
  params->m_camera.setSize(TDimensionD(valueOf(m_width), valueOf(m_height)));
  params->m_camera.setRes(TDimension(m_xRes->value(), m_yRes->value()));
  params->m_closestField = valueOf(m_closestField);
  params->m_offx         = valueOf(m_offx);
  params->m_offy         = valueOf(m_offy);
  params->m_offx_lock    = m_offxLock->isChecked();
  params->m_offy_lock    = m_offyLock->isChecked();
}

void CleanupCameraSettingsWidget::setImageInfo(int lx, int ly, double dpix, double dpiy) {
  m_imageInfo->setText(tr("Image: %1 x %2 pixels, %3 x %4 dpi")
                           .arg(lx)
                           .arg(ly)
                           .arg(dpix, 0, 'f', 1)
                           .arg(dpiy, 0, 'f', 1));
}

void CleanupCameraSettingsWidget::setImageInfo(const TFilePath &outputPath) {
  m_outputPath->setText(outputPath.isEmpty() ? QString()
                                             : tr("Output: %1").arg(outputPath.getQString()));
}

QString CleanupCameraSettingsWidget::imageInfoText() const { return m_imageInfo->text(); }
