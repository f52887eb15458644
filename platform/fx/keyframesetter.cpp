#include "keyframesetter.h"

#include "tundo.h"

#include <QObject>

namespace {

// The key as it was and as the setter left it; both sit at the same frame,
// so putting one back replaces the other.
class KeyframeSetterUndo final : public TUndo {
  TDoubleParamP m_param;
  TDoubleKeyframe m_old, m_new;

public:
  KeyframeSetterUndo(const TDoubleParamP &param, const TDoubleKeyframe &oldKey,
                     const TDoubleKeyframe &newKey)
      : m_param(param), m_old(oldKey), m_new(newKey) {}

  void undo() const override { m_param->setKeyframe(m_old); }
  void redo() const override { m_param->setKeyframe(m_new); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    const int frame = int(m_new.m_frame) + 1;
    const bool stepOnly = m_old.m_type == m_new.m_type &&
                          m_old.m_expressionText == m_new.m_expressionText &&
                          m_old.m_similarShapeOffset == m_new.m_similarShapeOffset;
    return stepOnly ? QObject::tr("Set Keyframe Step at Frame %1").arg(frame)
                    : QObject::tr("Change Keyframe at Frame %1").arg(frame);
  }
};

}  // namespace

KeyframeSetter::KeyframeSetter(TDoubleParam *param, int kIndex, bool enableUndo)
    : m_param(param)
    , m_hasKeyframe(param && kIndex >= 0 && kIndex < param->getKeyframeCount())
    , m_enableUndo(enableUndo) {
  if (m_hasKeyframe) m_old = m_keyframe = param->getKeyframe(kIndex);
}

KeyframeSetter::~KeyframeSetter() {
  if (m_enableUndo && m_changed)
    TUndoManager::manager()->add(new KeyframeSetterUndo(m_param, m_old, m_keyframe));
}

void KeyframeSetter::setStep(int step) {
  if (!m_hasKeyframe || step < 1 || m_keyframe.m_step == step) return;
  m_keyframe.m_step = step;
  apply();
}

void KeyframeSetter::setExpression(const std::string &text) {
  if (!m_hasKeyframe || (m_keyframe.m_type == TDoubleKeyframe::Expression &&
                         m_keyframe.m_expressionText == text))
    return;
  m_keyframe.m_type           = TDoubleKeyframe::Expression;
  m_keyframe.m_expressionText = text;
  apply();
}

void KeyframeSetter::setSimilarShape(const std::string &text, double offset) {
  if (!m_hasKeyframe ||
      (m_keyframe.m_type == TDoubleKeyframe::SimilarShape &&
       m_keyframe.m_expressionText == text && m_keyframe.m_similarShapeOffset == offset))
    return;
  m_keyframe.m_type               = TDoubleKeyframe::SimilarShape;
  m_keyframe.m_expressionText     = text;
  m_keyframe.m_similarShapeOffset = offset;
  apply();
}

void KeyframeSetter::apply() {
  m_param->setKeyframe(m_keyframe);
  m_changed = true;
}
