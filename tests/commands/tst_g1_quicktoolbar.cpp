#include "commandcatalogue.h"
#include "commandmanager.h"
#include "kravofolder.h"
#include "preferences.h"
#include "quicktoolbar.h"
#include "resources.h"
#include "tapp.h"
#include "tenv.h"
#include "tscenehandle.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using XsheetGUI::QuickToolbar;

namespace {

QString content(const QWidget *bar) {
  QStringList out;
  for (QAction *action : bar->actions())
    out << (action->isSeparator()
                ? QString("-")
                : QString::fromUtf8(CommandManager::instance()->getIdFromAction(action)));
  return out.join(' ');
}

void writeBar(const TFilePath &fp, const QString &children) {
  QDir().mkpath(QFileInfo(fp.getQString()).absolutePath());
  QFile file(fp.getQString());
  QVERIFY(file.open(QFile::WriteOnly | QFile::Truncate));
  file.write(("<?xml version=\"1.0\"?><commandbar>" + children + "</commandbar>").toUtf8());
}

}  // namespace

class QuickToolbarTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<QWidget> m_window;

private slots:
  void initTestCase() {
    QVERIFY(TEnv::setArgPathValue(TEnv::getRootVarName(), m_dir.filePath("stuff").toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    QDir().mkpath(m_dir.filePath("profile"));
    Preferences::instance()->load();
    initQuilboResources();
    m_window.reset(new QWidget());
    defineAllCommands(m_window.get(), new QActionGroup(m_window.get()));
  }

  void cleanupTestCase() {
    m_window.reset();
    TEnv::setProfileDir(QString());
  }

  void readsItsOwnFile() {
    writeBar(KravoFolder::getTemplateModuleDir() + "quicktoolbar.xml", "<command>MI_Paste</command>");
    writeBar(KravoFolder::getMyModuleDir() + "commandbar.xml", "<command>MI_Copy</command>");
    QWidget viewer;
    QuickToolbar bar(&viewer, Qt::WindowFlags(), true);
    QCOMPARE(bar.objectName(), QString("QuickToolbar"));
    QCOMPARE(bar.height(), 29);
    QVERIFY(bar.getBarId().isEmpty());
    QCOMPARE(content(&bar), QString("MI_Paste"));

    writeBar(KravoFolder::getMyModuleDir() + "quicktoolbar.xml",
             "<command>MI_Cut</command><separator/><command>MI_Copy</command>");
    CommandBar::fillToolbar(&bar, true, QString());
    QCOMPARE(content(&bar), QString("MI_Cut - MI_Copy"));
  }

  void toggleTwiceReturns() {
    Preferences *preferences = Preferences::instance();
    const bool before = preferences->getBoolValue(showQuickToolbar);
    QSignalSpy spy(TApp::instance()->getCurrentScene(), &TSceneHandle::preferenceChanged);
    QVERIFY(CommandManager::instance()->execute("MI_ToggleQuickToolbar"));
    QCOMPARE(preferences->getBoolValue(showQuickToolbar), !before);
    QVERIFY(CommandManager::instance()->execute("MI_ToggleQuickToolbar"));
    QCOMPARE(preferences->getBoolValue(showQuickToolbar), before);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QString("QuickToolbar"));
  }

  void visibility_data() {
    QTest::addColumn<bool>("collapsible");
    QTest::addColumn<bool>("preference");
    QTest::addColumn<bool>("shown");
    QTest::newRow("collapsible, on") << true << true << true;
    QTest::newRow("collapsible, off") << true << false << false;
    QTest::newRow("fixed, off") << false << false << true;
  }

  void visibility() {
    QFETCH(bool, collapsible);
    QFETCH(bool, preference);
    QFETCH(bool, shown);
    Preferences::instance()->setValue(showQuickToolbar, preference, false);
    QWidget viewer;
    QuickToolbar *bar = new QuickToolbar(&viewer, Qt::WindowFlags(), collapsible);
    QSignalSpy spy(bar, &CommandBar::updateVisibility);
    viewer.show();
    QCOMPARE(bar->isVisible(), shown);
    QVERIFY(spy.count() >= 1);

    bar->showToolbar(false);
    QCOMPARE(bar->isVisible(), !collapsible && shown);
    // Showing goes through the preference again.
    bar->showToolbar(true);
    QCOMPARE(bar->isVisible(), shown);
  }
};

QTEST_MAIN(QuickToolbarTest)
#include "tst_g1_quicktoolbar.moc"
