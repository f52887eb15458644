// The wheel over a combo box, spin box or slider of a scrolled page: an
// unfocused control keeps its value and the page scrolls; a focused one
// takes the wheel.

#include "wheelguard.h"

#include "mousewheel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class WheelGuardTest : public QObject {
  Q_OBJECT

  static int valueOf(QWidget *control) {
    if (auto *combo = qobject_cast<QComboBox *>(control)) return combo->currentIndex();
    if (auto *spin = qobject_cast<QSpinBox *>(control)) return spin->value();
    return static_cast<QSlider *>(control)->value();
  }

private slots:
  void initTestCase() { RkGui::installWheelGuard(); }

  void wheelOverAControl_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("focused");
    for (const char *kind : {"combo box", "spin box", "slider"}) {
      QTest::newRow(kind) << kind << false;
      QTest::newRow(qPrintable(QString(kind) + ", focused")) << kind << true;
    }
  }
  void wheelOverAControl() {
    QFETCH(QString, kind);
    QFETCH(bool, focused);
    QScrollArea area;
    auto *page   = new QWidget();
    auto *layout = new QVBoxLayout(page);
    // Where the focus is when the control has not got it.
    auto *other = new QLineEdit();
    layout->addWidget(other);
    layout->addSpacing(300);
    QWidget *control = nullptr;
    if (kind == "combo box") {
      auto *combo = new QComboBox();
      combo->addItems({"a", "b", "c"});
      combo->setCurrentIndex(1);
      control = combo;
    } else if (kind == "spin box") {
      auto *spin = new QSpinBox();
      spin->setValue(50);
      control = spin;
    } else {
      auto *slider = new QSlider(Qt::Horizontal);
      slider->setValue(50);
      control = slider;
    }
    layout->addWidget(control);
    layout->addSpacing(800);
    area.setWidget(page);
    area.resize(300, 400);
    area.show();
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    area.ensureWidgetVisible(control);
    (focused ? control : static_cast<QWidget *>(other))->setFocus();
    QScrollBar *bar    = area.verticalScrollBar();
    const int scrolled = bar->value();
    const int before   = valueOf(control);

    turnMouseWheel(control, -120);
    QCOMPARE(control->hasFocus(), focused);
    if (focused) {
      QVERIFY(valueOf(control) != before);
      QCOMPARE(bar->value(), scrolled);
    } else {
      QCOMPARE(valueOf(control), before);
      QVERIFY(bar->value() > scrolled);
    }
  }
};

QTEST_MAIN(WheelGuardTest)
#include "tst_wheelguard.moc"
