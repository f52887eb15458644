#include "vectorguideddrawingpane.h"

#include "activeviewer.h"
#include "commandmanager.h"
#include "preferences.h"
#include "separator.h"
#include "tapp.h"
#include "tscenehandle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <initializer_list>

namespace {

// Guide types of guidedDrawingType: off and all frames guide no single
// stroke, so the controls that pick or tween one stroke have no use.
bool guidedTypeHasSingleGuide(int type) { return type != 0 && type != 3; }

QPushButton *guidedCommandButton(const QString &text, const char *commandId, QWidget *parent) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(commandId));
  if (QAction *action = CommandManager::instance()->getAction(commandId)) {
    button->addAction(action);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  }
  return button;
}

}  // namespace

VectorGuidedDrawingPane::VectorGuidedDrawingPane(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags) {
  setObjectName("VectorGuidedDrawingToolbar");
  Preferences *preferences = Preferences::instance();

  m_guidedTypeCB = new QComboBox(this);
  m_guidedTypeCB->setObjectName("GuidedTypeCombo");
  m_guidedTypeCB->addItems({tr("Off"), tr("Closest"), tr("Farthest"), tr("All")});
  m_guidedTypeCB->setCurrentIndex(preferences->getIntValue(guidedDrawingType));

  m_autoInbetween = new QCheckBox(tr("Auto Inbetween"), this);
  m_autoInbetween->setObjectName("AutoInbetween");
  m_autoInbetween->setChecked(preferences->getBoolValue(guidedAutoInbetween));

  m_interpolationTypeCB = new QComboBox(this);
  m_interpolationTypeCB->setObjectName("InterpolationTypeCombo");
  m_interpolationTypeCB->addItems({tr("Linear"), tr("Ease In"), tr("Ease Out"), tr("EaseIn/Out")});
  int interpolation = preferences->getIntValue(guidedInterpolationType) - 1;
  if (interpolation < 0) {
    // A stored value below linear is no interpolation at all: repair it.
    preferences->setValue(guidedInterpolationType, 1, true);
    interpolation = 0;
  }
  m_interpolationTypeCB->setCurrentIndex(interpolation);

  m_selectPrevGuideBtn = guidedCommandButton(tr("Previous"), "MI_SelectPrevGuideStroke", this);
  m_selectNextGuideBtn = guidedCommandButton(tr("Next"), "MI_SelectNextGuideStroke", this);
  m_selectBothGuideBtn = guidedCommandButton(tr("Both"), "MI_SelectBothGuideStrokes", this);
  m_resetGuidesBtn     = guidedCommandButton(tr("Reset"), "MI_SelectGuideStrokeReset", this);
  m_tweenSelectedGuidesBtn =
      guidedCommandButton(tr("Tween Selected Guide Strokes"), "MI_TweenGuideStrokes", this);
  m_tweenToSelectedStrokeBtn = guidedCommandButton(tr("Tween Guide Strokes to Selected"),
                                                   "MI_TweenGuideStrokeToSelected", this);
  m_SelectAndTweenBtn = guidedCommandButton(tr("Select Guide Strokes && Tween Mode"),
                                            "MI_SelectGuidesAndTweenMode", this);
  m_FlipNextDirectionBtn = guidedCommandButton(tr("Next"), "MI_FlipNextGuideStroke", this);
  m_FlipPrevDirectionBtn = guidedCommandButton(tr("Previous"), "MI_FlipPrevGuideStroke", this);

  auto *mainLayout = new QGridLayout();
  mainLayout->setContentsMargins(5, 5, 5, 5);
  mainLayout->setSpacing(2);
  {
    const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter;
    mainLayout->addWidget(new QLabel(tr("Use Onion Skin Frames:"), this), 0, 0, labelAlignment);
    mainLayout->addWidget(m_guidedTypeCB, 0, 1);

    mainLayout->addWidget(new QLabel(tr("Select Stroke:"), this), 1, 0, labelAlignment);
    auto *selectLayout = new QHBoxLayout();
    selectLayout->setContentsMargins(0, 0, 0, 0);
    selectLayout->setSpacing(2);
    selectLayout->addWidget(m_selectPrevGuideBtn);
    selectLayout->addWidget(m_selectNextGuideBtn);
    selectLayout->addWidget(m_selectBothGuideBtn);
    selectLayout->addWidget(m_resetGuidesBtn);
    mainLayout->addLayout(selectLayout, 1, 1);

    mainLayout->addWidget(new QLabel(tr("Flip Stroke Direction:"), this), 2, 0, labelAlignment);
    auto *flipLayout = new QHBoxLayout();
    flipLayout->setContentsMargins(0, 0, 0, 0);
    flipLayout->setSpacing(2);
    flipLayout->addWidget(m_FlipPrevDirectionBtn);
    flipLayout->addWidget(m_FlipNextDirectionBtn);
    mainLayout->addLayout(flipLayout, 2, 1);

    mainLayout->addWidget(new RkGui::Separator(QString(), this), 3, 0, 1, 2);
    mainLayout->addWidget(m_autoInbetween, 4, 1);
    mainLayout->addWidget(new QLabel(tr("Interpolation:"), this), 5, 0, labelAlignment);
    mainLayout->addWidget(m_interpolationTypeCB, 5, 1);
    mainLayout->addWidget(new RkGui::Separator(QString(), this), 6, 0, 1, 2);
    mainLayout->addWidget(m_tweenSelectedGuidesBtn, 7, 0, 1, 2);
    mainLayout->addWidget(m_tweenToSelectedStrokeBtn, 8, 0, 1, 2);
    mainLayout->addWidget(m_SelectAndTweenBtn, 9, 0, 1, 2);
  }
  setLayout(mainLayout);

  // After the initial values, so that building the pane writes nothing.
  connect(m_guidedTypeCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &VectorGuidedDrawingPane::onGuidedTypeChanged);
  connect(m_autoInbetween, &QCheckBox::stateChanged, this,
          &VectorGuidedDrawingPane::onAutoInbetweenChanged);
  connect(m_interpolationTypeCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &VectorGuidedDrawingPane::onInterpolationTypeChanged);
  connect(TApp::instance()->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
          &VectorGuidedDrawingPane::onPreferenceChanged);

  updateStatus();
}

VectorGuidedDrawingPane::~VectorGuidedDrawingPane() {}

void VectorGuidedDrawingPane::updateStatus() {
  const bool enabled = guidedTypeHasSingleGuide(m_guidedTypeCB->currentIndex());
  for (QWidget *w : std::initializer_list<QWidget *>{
           m_selectPrevGuideBtn, m_selectNextGuideBtn, m_selectBothGuideBtn, m_autoInbetween,
           m_interpolationTypeCB, m_tweenSelectedGuidesBtn, m_tweenToSelectedStrokeBtn,
           m_SelectAndTweenBtn, m_FlipNextDirectionBtn, m_FlipPrevDirectionBtn})
    w->setEnabled(enabled);
}

void VectorGuidedDrawingPane::onGuidedTypeChanged() {
  Preferences *preferences = Preferences::instance();
  preferences->setValue(guidedDrawingType, m_guidedTypeCB->currentIndex(), true);
  if (QAction *action = CommandManager::instance()->getAction("MI_VectorGuidedDrawing"))
    action->setChecked(preferences->getIntValue(guidedDrawingType) > 0);
  if (ActiveViewer *viewer = TApp::instance()->getActiveViewer()) viewer->update();
  updateStatus();
}

void VectorGuidedDrawingPane::onAutoInbetweenChanged() {
  Preferences::instance()->setValue(guidedAutoInbetween, m_autoInbetween->isChecked(), true);
}

void VectorGuidedDrawingPane::onInterpolationTypeChanged() {
  const int index = m_interpolationTypeCB->currentIndex();
  // No current entry (an announced value below linear) is nothing to store.
  if (index < 0) return;
  Preferences::instance()->setValue(guidedInterpolationType, index + 1, true);
}

void VectorGuidedDrawingPane::onPreferenceChanged(const QString &propertyName) {
  if (propertyName.isEmpty()) return;
  const Preferences *preferences = Preferences::instance();
  if (propertyName == "GuidedDrawingFrame")
    m_guidedTypeCB->setCurrentIndex(preferences->getIntValue(guidedDrawingType));
  else if (propertyName == "GuidedDrawingAutoInbetween")
    m_autoInbetween->setChecked(preferences->getBoolValue(guidedAutoInbetween));
  else if (propertyName == "GuidedDrawingInterpolation")
    m_interpolationTypeCB->setCurrentIndex(preferences->getIntValue(guidedInterpolationType) - 1);
  else
    return;
  updateStatus();
}
