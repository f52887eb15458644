// Return in a dialog: a field commits itself and presses no button unless
// the dialog names a default one; a focused button is pressed by Return.

#include "dialogs.h"
#include "returnkeyguard.h"

#include "tenv.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class ReturnKeyGuardTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void returnPressesOnlyTheAimedButton_data() {
    QTest::addColumn<bool>("programDialog");
    QTest::addColumn<int>("declaredDefault");  // -1: none
    QTest::addColumn<QString>("target");       // "field", "spin", "first", "second"
    QTest::addColumn<int>("firstClicks");
    QTest::addColumn<int>("secondClicks");
    QTest::newRow("field, no default") << true << -1 << "field" << 0 << 0;
    QTest::newRow("spin box, no default") << true << -1 << "spin" << 0 << 0;
    QTest::newRow("plain dialog, field") << false << -1 << "field" << 0 << 0;
    QTest::newRow("field, second named default") << true << 1 << "field" << 0 << 1;
    QTest::newRow("focused first button") << true << -1 << "first" << 1 << 0;
    QTest::newRow("focused second, first default") << true << 0 << "second" << 0 << 1;
  }

  void returnPressesOnlyTheAimedButton() {
    QFETCH(bool, programDialog);
    QFETCH(int, declaredDefault);
    QFETCH(QString, target);
    QFETCH(int, firstClicks);
    QFETCH(int, secondClicks);

    RkGui::installReturnKeyGuard();
    std::unique_ptr<QDialog> dialog(programDialog ? new RkGui::Dialog(nullptr, true)
                                                  : new QDialog());
    auto *layout = programDialog ? static_cast<RkGui::Dialog *>(dialog.get())->buttonLayout()
                                 : new QHBoxLayout(dialog.get());
    // The buttons come first in the focus chain, as Qt's pick would take them.
    auto *first  = new QPushButton("First", dialog.get());
    auto *second = new QPushButton("Second", dialog.get());
    auto *field  = new QLineEdit(dialog.get());
    auto *spin   = new QSpinBox(dialog.get());
    for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                       static_cast<QWidget *>(field), static_cast<QWidget *>(spin)})
      layout->addWidget(w);
    if (declaredDefault == 0) first->setDefault(true);
    if (declaredDefault == 1) second->setDefault(true);

    QSignalSpy firstSpy(first, &QPushButton::clicked);
    QSignalSpy secondSpy(second, &QPushButton::clicked);
    QSignalSpy committed(field, &QLineEdit::editingFinished);
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    QWidget *receiver = target == "field"    ? static_cast<QWidget *>(field)
                        : target == "spin"   ? static_cast<QWidget *>(spin)
                        : target == "first"  ? static_cast<QWidget *>(first)
                                             : static_cast<QWidget *>(second);
    field->setText("150");
    QTest::keyClick(receiver, Qt::Key_Return);
    // animateClick reports a little later.
    QTRY_COMPARE(firstSpy.count() + secondSpy.count(), firstClicks + secondClicks);
    QCOMPARE(firstSpy.count(), firstClicks);
    QCOMPARE(secondSpy.count(), secondClicks);
    if (target == "field") QCOMPARE(committed.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog->isVisible());
  }

  void textEntries_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("entry");
    QTest::newRow("line edit") << "line" << true;
    QTest::newRow("spin box") << "spin" << true;
    QTest::newRow("editable combo") << "editable" << true;
    QTest::newRow("fixed combo") << "combo" << false;
    QTest::newRow("button") << "button" << false;
  }
  void textEntries() {
    QFETCH(QString, kind);
    QFETCH(bool, entry);
    QWidget window;
    QWidget *w = nullptr;
    if (kind == "line") w = new QLineEdit(&window);
    if (kind == "spin") w = new QSpinBox(&window);
    if (kind == "button") w = new QPushButton(&window);
    if (kind == "editable" || kind == "combo") {
      auto *combo = new QComboBox(&window);
      combo->setEditable(kind == "editable");
      w = combo;
    }
    QCOMPARE(RkGui::isTextEntry(w), entry);
    QVERIFY(!RkGui::isTextEntry(&window));
  }
};

QTEST_MAIN(ReturnKeyGuardTest)
#include "tst_returnkeyguard.moc"
