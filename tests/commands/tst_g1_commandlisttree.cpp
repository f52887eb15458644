#include "commandcatalogue.h"
#include "commandlisttree.h"
#include "commandmanager.h"
#include "preferences.h"
#include "resources.h"
#include "tenv.h"

#include <QAction>
#include <QActionGroup>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class CommandListTreeTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<QWidget> m_window;

  static QTreeWidgetItem *findCommand(QTreeWidgetItem *item, const char *id) {
    if (CommandListTree::dragText(item) == id) return item;
    for (int i = 0; i < item->childCount(); ++i)
      if (QTreeWidgetItem *found = findCommand(item->child(i), id)) return found;
    return nullptr;
  }

private slots:
  void initTestCase() {
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    initQuilboResources();
    m_window.reset(new QWidget());
    defineAllCommands(m_window.get(), new QActionGroup(m_window.get()));
  }

  void cleanupTestCase() {
    m_window.reset();
    TEnv::setProfileDir(QString());
  }

  void displayText_data() {
    QTest::addColumn<QString>("actionText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("mnemonic") << "&New Scene" << "New Scene";
    QTest::newRow("inner mnemonic") << "Save &As" << "Save As";
    QTest::newRow("doubled ampersand") << "Cut && Paste" << "Cut & Paste";
    QTest::newRow("ampersand before a blank") << "Scan & Cleanup" << "Scan & Cleanup";
  }

  void displayText() {
    QFETCH(QString, actionText);
    QFETCH(QString, shown);
    QCOMPARE(CommandItem::displayText(actionText), shown);
  }

  void shape_data() {
    QTest::addColumn<bool>("withSeparator");
    QTest::newRow("editor") << true;
    QTest::newRow("custom panel") << false;
  }

  void shape() {
    QFETCH(bool, withSeparator);
    CommandListTree tree("Command Bar", nullptr, withSeparator);
    QCOMPARE(tree.topLevelItemCount(), withSeparator ? 4 : 3);
    QCOMPARE(tree.topLevelItem(0)->text(0), QString("Menu Commands"));
    QCOMPARE(tree.topLevelItem(1)->text(0), QString("Tools"));
    QCOMPARE(tree.topLevelItem(2)->text(0), QString("Advanced"));
    QVERIFY(tree.topLevelItem(0)->isExpanded());
    if (withSeparator) {
      QTreeWidgetItem *separator = tree.topLevelItem(3);
      QCOMPARE(CommandListTree::dragText(separator), QString("separator"));
      QCOMPARE(separator->toolTip(0), QString("[Drag&Drop] to copy separator to Command Bar"));
    }

    // Sub-folders sorted; "Menu Commands" holds "Cells" before "Edit".
    QTreeWidgetItem *menus = tree.topLevelItem(0);
    QStringList titles;
    for (int i = 0; i < menus->childCount(); ++i) titles << menus->child(i)->text(0);
    QStringList sorted = titles;
    sorted.sort();
    QCOMPARE(titles, sorted);
    QVERIFY(titles.contains("Scan & Cleanup"));

    QTreeWidgetItem *cut = findCommand(tree.invisibleRootItem(), "MI_Cut");
    QVERIFY(cut);
    QCOMPARE(cut->text(0), QString("Cut"));
    QCOMPARE(cut->type(), int(QTreeWidgetItem::UserType));
    QCOMPARE(int(cut->flags()), 165);
    QCOMPARE(cut->toolTip(0), QString("[Drag&Drop] to copy command to Command Bar"));
  }

  void excludedTypes() {
    CommandListTree tree("x", nullptr, false);
    std::vector<QAction *> actions;
    for (CommandType type : {PlaybackCommandType, ZoomCommandType, StopMotionCommandType})
      CommandManager::instance()->getActions(type, actions);
    for (QAction *action : actions) {
      const char *id = CommandManager::instance()->getIdFromAction(action);
      QVERIFY2(!findCommand(tree.invisibleRootItem(), id), id);
    }
  }

  void search() {
    CommandListTree tree("x", nullptr, true);
    tree.searchItems("cut");
    QTreeWidgetItem *cut = findCommand(tree.invisibleRootItem(), "MI_Cut");
    QVERIFY(!cut->isHidden());
    for (QTreeWidgetItem *up = cut->parent(); up; up = up->parent()) {
      QVERIFY(!up->isHidden());
      QVERIFY(up->isExpanded());
    }
    QTreeWidgetItem *copy = findCommand(tree.invisibleRootItem(), "MI_Copy");
    QVERIFY(copy->isHidden());
    QVERIFY(tree.topLevelItem(3)->isHidden());  // the separator does not match

    tree.searchItems(QString());
    QVERIFY(!copy->isHidden());
    QVERIFY(!cut->parent()->isExpanded());
    QVERIFY(tree.topLevelItem(0)->isExpanded());
    QVERIFY(!tree.topLevelItem(2)->isExpanded());
  }
};

QTEST_MAIN(CommandListTreeTest)
#include "tst_g1_commandlisttree.moc"
