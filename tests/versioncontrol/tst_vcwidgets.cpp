#include "versioncontrolwidget.h"

#include <QDateTimeEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

class TestVcWidgets : public QObject {
  Q_OBJECT

  template <class T>
  static T *child(QWidget *parent, const QString &name) {
    T *widget = parent->findChild<T *>(name);
    if (!widget) qFatal("missing child %s", qPrintable(name));
    return widget;
  }

private slots:
  void dateChooserStartsWithTimeSpan() {
    DateChooserWidget chooser;
    QVERIFY(child<QRadioButton>(&chooser, "timeRadioButton")->isChecked());
    QVERIFY(child<QTimeEdit>(&chooser, "timeEdit")->isEnabled());
    QVERIFY(!child<QSpinBox>(&chooser, "dayEdit")->isEnabled());
    QVERIFY(!child<QSpinBox>(&chooser, "weekEdit")->isEnabled());
    QVERIFY(!child<QDateTimeEdit>(&chooser, "dateTimeEdit")->isEnabled());
  }

  void revisionString_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    QTest::newRow("weeks ago") << "weekRadioButton" << QDateTime(QDate(2021, 3, 15), QTime(14, 20))
                               << "{2021-03-01 00:00}";
    QTest::newRow("days ago, across a month") << "dayRadioButton"
                                              << QDateTime(QDate(2021, 3, 1), QTime(9, 0))
                                              << "{2021-02-25 00:00}";
    QTest::newRow("time ago, across midnight")
        << "timeRadioButton" << QDateTime(QDate(2021, 3, 2), QTime(0, 45, 37))
        << "{2021-03-01 23:15}";
    QTest::newRow("custom date") << "dateRadioButton" << QDateTime(QDate(2021, 3, 2), QTime(8, 0))
                                 << "{2020-12-24 18:05}";
  }

  void revisionString() {
    QFETCH(QString, radio);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    DateChooserWidget chooser;
    child<QTimeEdit>(&chooser, "timeEdit")->setTime(QTime(1, 30));
    child<QSpinBox>(&chooser, "dayEdit")->setValue(4);
    child<QSpinBox>(&chooser, "weekEdit")->setValue(2);
    child<QDateTimeEdit>(&chooser, "dateTimeEdit")
        ->setDateTime(QDateTime(QDate(2020, 12, 24), QTime(18, 5, 42)));
    child<QRadioButton>(&chooser, radio)->click();
    QCOMPARE(chooser.getRevisionString(now), expected);
  }

  void choosingAKindEnablesOnlyItsField() {
    DateChooserWidget chooser;
    child<QRadioButton>(&chooser, "weekRadioButton")->click();
    QVERIFY(child<QSpinBox>(&chooser, "weekEdit")->isEnabled());
    QVERIFY(!child<QTimeEdit>(&chooser, "timeEdit")->isEnabled());
    QVERIFY(!child<QSpinBox>(&chooser, "dayEdit")->isEnabled());
    QVERIFY(!child<QRadioButton>(&chooser, "timeRadioButton")->isChecked());
    chooser.disableAllWidgets();
    QVERIFY(!child<QSpinBox>(&chooser, "weekEdit")->isEnabled());
  }

  void customDateCannotLieAfterToday() {
    DateChooserWidget chooser;
    QDateTimeEdit *edit = child<QDateTimeEdit>(&chooser, "dateTimeEdit");
    edit->setDateTime(QDateTime(QDate::currentDate().addDays(3), QTime(10, 0)));
    QVERIFY(edit->date() <= QDate::currentDate());
  }

  void doubleRadioValue() {
    DoubleRadioWidget row("Mine", "Theirs", "a.png");
    QSignalSpy changed(&row, &DoubleRadioWidget::valueChanged);
    QCOMPARE(row.getValue(), -1);
    QCOMPARE(row.getText(), QString("a.png"));
    child<QRadioButton>(&row, "secondButton")->click();
    QCOMPARE(row.getValue(), 1);
    child<QRadioButton>(&row, "firstButton")->click();
    QCOMPARE(row.getValue(), 0);
    QCOMPARE(changed.count(), 2);
  }

  void conflictSignalsOnceEveryRowHasAChoice() {
    ConflictWidget conflicts;
    conflicts.setFiles({"a.png", "b.wbn", "c.zmr"});
    QSignalSpy allSet(&conflicts, &ConflictWidget::allConflictSetted);
    const QList<DoubleRadioWidget *> rows = conflicts.findChildren<DoubleRadioWidget *>();
    QCOMPARE(rows.size(), 3);
    child<QRadioButton>(rows[0], "firstButton")->click();
    child<QRadioButton>(rows[1], "secondButton")->click();
    QCOMPARE(allSet.count(), 0);
    QCOMPARE(conflicts.getFilesWithOption(-1).size(), 1);
    child<QRadioButton>(rows[2], "firstButton")->click();
    QCOMPARE(allSet.count(), 1);
    child<QRadioButton>(rows[1], "firstButton")->click();
    QCOMPARE(allSet.count(), 2);

    QStringList mine = conflicts.getFilesWithOption(0);
    mine.sort();
    QCOMPARE(mine, QStringList({"a.png", "b.wbn", "c.zmr"}));
    QVERIFY(conflicts.getFilesWithOption(1).isEmpty());
    QVERIFY(conflicts.getFilesWithOption(-1).isEmpty());
  }

  void conflictChoiceTexts() {
    ConflictWidget conflicts;
    conflicts.setFiles({"a.png"});
    conflicts.setButton1Text("Local");
    conflicts.setButton2Text("Server");
    conflicts.setFiles({"b.png"});
    const QList<DoubleRadioWidget *> rows = conflicts.findChildren<DoubleRadioWidget *>();
    QCOMPARE(rows.size(), 2);
    for (DoubleRadioWidget *row : rows) {
      const bool later = row->getText() == "b.png";
      QCOMPARE(child<QRadioButton>(row, "firstButton")->text(),
               later ? QString("Local") : QString("Mine"));
      QCOMPARE(child<QRadioButton>(row, "secondButton")->text(),
               later ? QString("Server") : QString("Theirs"));
    }
  }
};

QTEST_MAIN(TestVcWidgets)
#include "tst_vcwidgets.moc"
