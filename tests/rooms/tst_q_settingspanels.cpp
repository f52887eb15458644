// The fx settings panel, the message centre and the flipbook panel's title
// bar buttons.

#include "commandmanager.h"
#include "fxdag.h"
#include "fxsettings.h"
#include "pane.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tenv.h"
#include "tfxhandle.h"
#include "tmessagerepository.h"
#include "tmessageviewer.h"
#include "tpanels.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class SettingsPanelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    TApp::instance()->init();
  }

  void fxSettingsShowsTheCurrentFx() {
    TFxHandle *fxHandle = TApp::instance()->getCurrentFx();
    TFx *output =
        TApp::instance()->getCurrentXsheet()->getXsheet()->getFxDag()->getCurrentOutputFx();
    fxHandle->setFx(nullptr);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "FxSettings"));
    FxSettings *settings = qobject_cast<FxSettingsPanel *>(panel.get())->getFxSettings();
    QVERIFY(!settings->getFx());

    fxHandle->setFx(output);
    QCOMPARE(settings->getFx(), output);
    QCOMPARE(settings->findChild<QLabel *>("FxIdLabel")->text(),
             QString::fromStdWString(output->getFxId()));
    QCOMPARE(settings->findChild<QListWidget *>("FxPortList")->count(),
             output->getInputPortCount());

    // A fx made current without switching the settings is not followed.
    TFx *xsheetFx = TApp::instance()->getCurrentXsheet()->getXsheet()->getFxDag()->getXsheetFx();
    fxHandle->setFx(xsheetFx, false);
    QCOMPARE(settings->getFx(), output);
    fxHandle->setFx(nullptr);
  }

  void floatingFxSettingsComesBackWhereItWas_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("moved");
    QTest::newRow("on screen") << QRect(100, 100, 800, 600) << true;
    QTest::newRow("off screen") << QRect(-5000, -5000, 800, 600) << false;
  }
  void floatingFxSettingsComesBackWhereItWas() {
    QFETCH(QRect, stored);
    QFETCH(bool, moved);
    {
      QSettings settings(TPanel::popupsIniPath(), QSettings::IniFormat);
      settings.clear();
      settings.setValue("Panels/FxSettings/geometry", stored);
    }
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "FxSettings"));
    const QPoint placed = panel->pos();
    const QSize size    = panel->size();
    QCOMPARE(placed, panel->screen()->geometry().center());
    panel->restoreFloatingPanelState();
    QCOMPARE(panel->pos(), moved ? stored.topLeft() : placed);
    QCOMPARE(panel->size(), size);
  }

  void messageCentreListsPostedMessages() {
    TMessageRepository *repository = TMessageRepository::instance();
    repository->clear();
    repository->post(TMessageRepository::Info, "first");
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "TMessage"));
    QListWidget *list = panel->findChild<QListWidget *>("MessageList");
    QVERIFY(list);
    repository->post(TMessageRepository::Error, "second");
    QTRY_COMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("first"));
    QCOMPARE(list->item(1)->text(), QString("second"));
    QCOMPARE(list->item(1)->data(Qt::UserRole).toInt(), int(TMessageRepository::Error));
  }

  void flipbookMinimizesOnlyWhileFloating() {
    QWidget room;
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(&room, "FlipBook"));
    auto *flipbook = qobject_cast<FlipbookPanel *>(panel.get());
    QVERIFY(flipbook);
    TPanelTitleBarButton *minimize = flipbook->getMinimizeButton();
    QVERIFY(minimize->isHidden());  // docked

    flipbook->onMinimizeButtonToggled(true);
    QVERIFY(!flipbook->getFloatingSize().isValid());

    panel->setFloating(true);
    panel->setGeometry(QRect(50, 50, 420, 330));
    panel->show();
    QVERIFY(!minimize->isHidden());
    QTest::mouseClick(minimize, Qt::LeftButton);
    QCOMPARE(panel->size(), QSize(240, 20));
    QTest::mouseClick(minimize, Qt::LeftButton);
    QCOMPARE(panel->size(), QSize(420, 330));

    panel->setFloating(false);
    QVERIFY(minimize->isHidden());
  }

  void flipbookSafeAreaButtonFollowsTheCommand() {
    QAction *safeArea = new QAction("&Safe Area", this);
    safeArea->setCheckable(true);
    CommandManager::instance()->define("MI_SafeArea", MenuViewCommandType, "", safeArea);

    std::unique_ptr<TPanel> a(TPanelFactory::createPanel(nullptr, "FlipBook"));
    std::unique_ptr<TPanel> b(TPanelFactory::createPanel(nullptr, "FlipBook"));
    auto button = [](TPanel *panel) {
      return panel->getTitleBar()->findChild<TPanelTitleBarButton *>("SafeAreaButton");
    };
    QVERIFY(!button(a.get())->isPressed());

    QTest::mouseClick(button(a.get()), Qt::LeftButton);
    QVERIFY(safeArea->isChecked());
    QVERIFY(button(a.get())->isPressed());
    QVERIFY(button(b.get())->isPressed());

    safeArea->trigger();  // from a menu
    QVERIFY(!button(a.get())->isPressed());
    QVERIFY(!button(b.get())->isPressed());

    safeArea->trigger();
    std::unique_ptr<TPanel> d(TPanelFactory::createPanel(nullptr, "FlipBook"));
    QVERIFY(button(d.get())->isPressed());  // starts as the command is
  }
};

QTEST_MAIN(SettingsPanelsTest)
#include "tst_q_settingspanels.moc"
