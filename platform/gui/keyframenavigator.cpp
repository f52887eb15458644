#include "keyframenavigator.h"

#include "tframehandle.h"
#include "tobjecthandle.h"
#include "tstageobject.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QHBoxLayout>
#include <QToolButton>

ViewerKeyframeNavigator::ViewerKeyframeNavigator(QWidget *parent, TFrameHandle *frameHandle)
    : QWidget(parent), m_frameHandle(frameHandle) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_prevButton = new QToolButton(this);
  m_prevButton->setText("<");
  m_prevButton->setToolTip(tr("Previous Key"));
  m_keyButton = new QToolButton(this);
  m_keyButton->setText("K");
  m_keyButton->setToolTip(tr("Key"));
  m_keyButton->setCheckable(true);
  m_keyButton->setEnabled(false);  // shows the state; keys are set through the commands
  m_nextButton = new QToolButton(this);
  m_nextButton->setText(">");
  m_nextButton->setToolTip(tr("Next Key"));
  layout->addWidget(m_prevButton);
  layout->addWidget(m_keyButton);
  layout->addWidget(m_nextButton);
  connect(m_prevButton, &QToolButton::clicked, this, &ViewerKeyframeNavigator::goPrev);
  connect(m_nextButton, &QToolButton::clicked, this, &ViewerKeyframeNavigator::goNext);
  refresh();
}

void ViewerKeyframeNavigator::setFrameHandle(TFrameHandle *frameHandle) {
  m_frameHandle = frameHandle;
  refresh();
}

void ViewerKeyframeNavigator::setObjectHandle(TObjectHandle *objectHandle) {
  m_objectHandle = objectHandle;
  refresh();
}

void ViewerKeyframeNavigator::setXsheetHandle(TXsheetHandle *xsheetHandle) {
  m_xsheetHandle = xsheetHandle;
  refresh();
}

int ViewerKeyframeNavigator::getCurrentFrame() const {
  return m_frameHandle ? m_frameHandle->getFrameIndex() : -1;
}

TStageObject *ViewerKeyframeNavigator::currentObject() const {
  if (!m_objectHandle || !m_xsheetHandle || !m_xsheetHandle->getXsheet()) return nullptr;
  return m_xsheetHandle->getXsheet()->getStageObject(m_objectHandle->getObjectId());
}

int ViewerKeyframeNavigator::getPrevKeyframe() const {
  TStageObject *object = currentObject();
  if (!object) return -1;
  TStageObject::KeyframeMap keys;
  object->getKeyframes(keys);
  const int frame = getCurrentFrame();
  int prev        = -1;
  for (const auto &key : keys)
    if (key.first < frame) prev = key.first;
  return prev;
}

int ViewerKeyframeNavigator::getNextKeyframe() const {
  TStageObject *object = currentObject();
  if (!object) return -1;
  TStageObject::KeyframeMap keys;
  object->getKeyframes(keys);
  auto it = keys.upper_bound(getCurrentFrame());
  return it == keys.end() ? -1 : it->first;
}

bool ViewerKeyframeNavigator::isKeyframe() const {
  TStageObject *object = currentObject();
  return object && getCurrentFrame() >= 0 && object->isKeyframe(getCurrentFrame());
}

void ViewerKeyframeNavigator::refresh() {
  m_prevButton->setEnabled(getPrevKeyframe() >= 0);
  m_nextButton->setEnabled(getNextKeyframe() >= 0);
  m_keyButton->setChecked(isKeyframe());
}

void ViewerKeyframeNavigator::goPrev() {
  const int frame = getPrevKeyframe();
  if (frame >= 0 && m_frameHandle) m_frameHandle->setFrame(frame);
  refresh();
}

void ViewerKeyframeNavigator::goNext() {
  const int frame = getNextKeyframe();
  if (frame >= 0 && m_frameHandle) m_frameHandle->setFrame(frame);
  refresh();
}
