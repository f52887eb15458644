#pragma once

// Sheets whose curves hold expressions, for the expression-reference tests:
// the preference that switches the bookkeeping, curves of stage objects and
// of a test fx, and the question boxes read with their buttons.

#include "cellfixture.h"

#include "childstack.h"
#include "expressionreferencemanager.h"
#include "fxdag.h"
#include "tdoublekeyframe.h"
#include "tdoubleparam.h"
#include "texpression.h"
#include "tfxport.h"
#include "tparamobserver.h"
#include "trasterfx.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txshchildlevel.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

// A blur with one animatable "value", and a matte input.
class ExprBlurFx final : public TRasterFx {
public:
  TRasterFxPort m_input, m_matte;
  TDoubleParamP m_value;
  ExprBlurFx() : m_value(new TDoubleParam(1)) {
    addInputPort("Source", m_input);
    addInputPort("Matte", m_matte);
    getParams()->add(m_value, "value");
  }
  std::string getFxType() const override { return "blurFx"; }

protected:
  TFx *create() const override { return new ExprBlurFx(); }
};

// Counts the edits a curve tells.
class ExprEditCounter final : public TParamObserver {
public:
  int m_count = 0;
  void onChange(const TParamChange &) override { ++m_count; }
};

// What a question box showed.
struct ExprAsked {
  QString text;
  QStringList buttons;
};

class ExprFixture : public CellFixture {
public:
  static ExpressionReferenceManager *manager() { return ExpressionReferenceManager::instance(); }

  void initExprProgram() {
    initProgram();
    setReferencesOn(false);
    manager()->init();
  }

  // Before each test: a new scene, with the bookkeeping off until the test
  // has built what it needs.
  void newExprScene() {
    setReferencesOn(false);
    newScene();
  }
  void cleanupExprProgram() {
    setReferencesOn(false);
    cleanupProgram();
  }

  static void setReferencesOn(bool on) {
    Preferences::instance()->setValue(modifyExpressionOnMovingReferences, on, false);
    app()->getCurrentScene()->notifyPreferenceChanged("modifyExpressionOnMovingReferences");
  }

  static TDoubleParam *curve(TXsheet *xsh, const TStageObjectId &id,
                             TStageObject::Channel channel) {
    return xsh->getStageObject(id)->getParam(channel);
  }
  TDoubleParam *curve(const TStageObjectId &id, TStageObject::Channel channel) const {
    return curve(xsh(), id, channel);
  }

  // An expression key at each frame 0, 2, 4 ... for the texts in order.
  static void setExpressions(TDoubleParam *curve, const QStringList &texts) {
    for (int i = 0; i < texts.size(); ++i) {
      TDoubleKeyframe key;
      key.m_frame          = 2 * i;
      key.m_type           = TDoubleKeyframe::Expression;
      key.m_expressionText = texts[i].toStdString();
      curve->setKeyframe(key);
    }
  }
  static QStringList expressions(TDoubleParam *curve) {
    QStringList texts;
    for (int k = 0; k < curve->getKeyframeCount(); ++k)
      texts << QString::fromStdString(curve->getKeyframe(k).m_expressionText);
    return texts;
  }

  // What the expression library finds in the curve's key of that index.
  static QSet<int> referencedColumns(TDoubleParam *curve, int k,
                                     QSet<TDoubleParam *> *curves = nullptr) {
    TExpression expr;
    expr.setGrammar(curve->getGrammar());
    expr.setText(curve->getKeyframe(k).m_expressionText);
    QSet<int> columns;
    QSet<TDoubleParam *> params;
    referenceParams(expr, columns, params);
    if (curves) *curves = params;
    return columns;
  }

  static QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &records(TXsheet *xsh) {
    return xsh->getExpRefMonitor()->info();
  }

  // An internal blur of the sheet with its unique id, fed by the fx.
  static ExprBlurFx *addBlur(TXsheet *xsh, TFx *input = nullptr) {
    ExprBlurFx *blur = new ExprBlurFx();
    xsh->getFxDag()->getInternalFxs()->addFx(blur);
    xsh->getFxDag()->assignUniqueId(blur, "blurFx");
    if (input) blur->m_input.setFx(input);
    return blur;
  }

  // A sub-xsheet shown at rows r0..r1 of the column of the current sheet.
  TXsheet *addChild(int col, int r0, int r1) {
    TXshChildLevel *child = m_scene->getChildStack()->createChild(r0, col);
    for (int r = r0 + 1; r <= r1; ++r) xsh()->setCell(r, col, xsh()->getCell(r0, col));
    child->getXsheet()->setCell(0, 0, m_text.cell("A1"));
    return child->getXsheet();
  }

  // Runs the action while a real box is up: reads its text and buttons, then
  // presses the button of that 1-based number, or closes the box for 0.
  static QList<ExprAsked> askedWhile(std::function<void()> action, int button) {
    struct Watch {
      QList<ExprAsked> asked;
      bool active = true;
    };
    auto watch = std::make_shared<Watch>();
    std::shared_ptr<std::function<void()>> poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakPoll = poll;
    *poll = [watch, weakPoll, button]() {
      if (!watch->active) return;
      RkGui::MessageBoxDialog *box =
          qobject_cast<RkGui::MessageBoxDialog *>(QApplication::activeModalWidget());
      if (box) {
        ExprAsked one;
        one.text                     = box->text();
        QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
        for (QPushButton *b : buttons) one.buttons << b->text();
        watch->asked << one;
        if (button > 0 && button <= buttons.size())
          buttons[button - 1]->click();
        else
          box->reject();
      }
      if (auto again = weakPoll.lock()) QTimer::singleShot(10, *again);
    };
    RkGui::ScriptedAnswers::setInteractive(true);
    QTimer::singleShot(0, *poll);
    action();
    watch->active = false;
    RkGui::ScriptedAnswers::resetInteractive();
    return watch->asked;
  }

  // The lines of a question after its first, as a sorted list (the order of
  // the curves is not fixed).
  static QStringList sortedLines(const QString &text) {
    QStringList lines = text.split('\n');
    lines.removeFirst();
    lines.sort();
    return lines;
  }
};
