// Custom panels: binding forms to commands, the submenu, building panels from
// the user's folder, and a panel made in the editor and opened from the menu.

#include "roomtestsupport.h"
#include "commandmanager.h"
#include "commandsurfaces.h"
#include "custompaneleditorpopup.h"
#include "custompanelmanager.h"
#include "dialogs.h"
#include "mainwindow.h"
#include "pane.h"
#include "preferences.h"
#include "rkaction.h"
#include "room.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

class CountingHandler final : public CommandHandlerInterface {
public:
  explicit CountingHandler(int *count) : m_count(count) {}
  void execute() override { ++*m_count; }

private:
  int *m_count;
};

int runs[3]   = {0, 0, 0};
const char *const kIds[3] = {"MI_G4TestA", "MI_G4TestB", "MI_G4TestToggle"};

void defineTestCommands(QObject *owner) {
  static bool done = false;
  if (done) return;
  done = true;
  QAction *a = new QAction("&Alpha", owner);
  QAction *b = new QAction("Be&ta && Co", owner);
  QAction *t = new QAction("Toggle", owner);
  t->setCheckable(true);
  CommandManager *cm = CommandManager::instance();
  cm->define(kIds[0], MiscCommandType, "", a);
  cm->define(kIds[1], MiscCommandType, "", b);
  cm->define(kIds[2], MiscCommandType, "", t);
  for (int i = 0; i < 3; ++i) cm->setHandler(kIds[i], new CountingHandler(&runs[i]));
}

QByteArray formWithButton(const QString &name) {
  return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><widget "
                 "class=\"QWidget\" name=\"Form\"><widget class=\"QPushButton\" name=\"%1\">"
                 "<property name=\"text\"><string>x</string></property></widget></widget></ui>")
      .arg(name)
      .toUtf8();
}

void drag(QWidget *w, const QPoint &from, const QPoint &to) {
  QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

RkMenuAction *customPanelsMenu() {
  QAction *action = CommandManager::instance()->getAction("MI_OpenCustomPanels");
  return action ? qobject_cast<RkMenuAction *>(action->menu()) : nullptr;
}

QAction *menuEntry(const QString &text) {
  for (QAction *a : customPanelsMenu()->actions())
    if (a->text() == text) return a;
  return nullptr;
}

QDropEvent dropOf(const QString &text, QMimeData *mime, Qt::DropActions actions,
                  const QPoint &pos = QPoint(1, 1)) {
  mime->setText(text);
  return QDropEvent(pos, actions, mime, Qt::LeftButton, Qt::NoModifier);
}

}  // namespace

class CustomPanelsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_window;
  QObject m_owner;

  QString panelFolder() const { return m_dir->filePath("profile/custompanels"); }

private slots:
  void initTestCase() {
    m_dir.reset(new QTemporaryDir);
    const QString templates = QFINDTESTDATA("../../stuff/library/custom panel templates");
    QVERIFY(!templates.isEmpty());
    const QString library = m_dir->filePath("stuff/library/custom panel templates");
    QVERIFY(QDir().mkpath(library));
    for (const QString &name : QDir(templates).entryList({"*.ui"}, QDir::Files))
      QVERIFY(QFile::copy(QDir(templates).filePath(name), QDir(library).filePath(name)));
    QVERIFY(setUpRoomTestProfile(*m_dir));
    m_window.reset(new MainWindow(QString()));
    QVERIFY(TApp::instance()->getCurrentRoom());
    defineTestCommands(&m_owner);
  }

  void cleanupTestCase() { m_window.reset(); }

  void init() {
    RkGui::ScriptedAnswers::clear();
    QDir(panelFolder()).removeRecursively();
    for (int &r : runs) r = 0;
    CommandManager::instance()->setChecked(kIds[2], false);
  }

  void panelNamesMustBePlainFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "My Panel" << true;
    QTest::newRow("inner dot") << "v1.2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "sub/panel" << false;
    QTest::newRow("backslash") << "sub\\panel" << false;
    QTest::newRow("parent") << "../escape" << false;
    QTest::newRow("dots") << ".." << false;
    QTest::newRow("leading dot") << ".hidden" << false;
    QTest::newRow("control") << QString("a") + QChar(0x07) + "b" << false;
    QTest::newRow("newline") << "a\nb" << false;
  }
  void panelNamesMustBePlainFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(CustomPanelManager::isValidPanelName(name), valid);
    QCOMPARE(CustomPanelManager::panelFilePath(name).isEmpty(), !valid);
  }

  // A room file names the panel: a name that climbs out of the folder reads nothing.
  void roomFileNameCannotChooseAFormOutsideTheFolder() {
    writeFile(m_dir->filePath("profile/escape.ui"), formWithButton(kIds[0]));
    writeFile(panelFolder() + "/inside.ui", formWithButton(kIds[0]));
    QWidget parent;
    TPanel *outside = TPanelFactory::createPanel(&parent, "Custom_../escape");
    QVERIFY(outside);
    QVERIFY(!outside->widget());
    TPanel *inside = TPanelFactory::createPanel(&parent, "Custom_inside");
    QVERIFY(inside->widget());
    QCOMPARE(inside->objectName(), QString("Custom_inside"));
    QCOMPARE(inside->getPanelType(), std::string("Custom_inside"));
    QCOMPARE(inside->windowTitle(), QString("inside"));
    TPanel *missing = TPanelFactory::createPanel(&parent, "Custom_nothere");
    QVERIFY(!missing->widget());
    QCOMPARE(missing->windowTitle(), QString("nothere"));
  }

  void buttonsAreBoundByObjectName() {
    QWidget form;
    QPushButton *withText = new QPushButton("old", &form);
    withText->setObjectName(kIds[0]);
    QPushButton *noText = new QPushButton(&form);
    noText->setObjectName(kIds[1]);
    QPushButton *toggle = new QPushButton("t", &form);
    toggle->setObjectName(kIds[2]);
    QPushButton *unknown = new QPushButton("as designed", &form);
    unknown->setObjectName("NotACommand");
    QToolButton *tool = new QToolButton(&form);
    tool->setObjectName(kIds[1]);
    CustomPanelManager::instance()->initializeControl(&form);

    QCOMPARE(withText->text(), QString("&Alpha"));
    QCOMPARE(noText->text(), QString());
    QCOMPARE(unknown->text(), QString("as designed"));
    QCOMPARE(tool->objectName(), QString("CustomPanelButton"));
    QCOMPARE(tool->defaultAction(), CommandManager::instance()->getAction(kIds[1]));

    withText->click();
    noText->click();
    tool->click();
    QCOMPARE(runs[0], 1);
    QCOMPARE(runs[1], 2);

    QVERIFY(toggle->isCheckable());
    QAction *toggleAction = CommandManager::instance()->getAction(kIds[2]);
    toggle->click();
    QVERIFY(toggleAction->isChecked());
    toggleAction->setChecked(false);
    QVERIFY(!toggle->isChecked());
  }

  void stripPlaceholdersFollowTheNamingRule_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withLayout");
    QTest::addColumn<int>("orientation");  // 0: no strip
    QTest::newRow("horizontal") << "HScroller__MI_G4TestA__MI_G4TestB" << false << 1;
    QTest::newRow("vertical") << "VScroller__MI_G4TestA__MI_G4TestB" << false << 2;
    QTest::newRow("two parts") << "HScroller__MI_G4TestA" << false << 0;
    QTest::newRow("longer prefix") << "HScrollerX__MI_G4TestA__MI_G4TestB" << false << 0;
    QTest::newRow("has layout") << "HScroller__MI_G4TestA__MI_G4TestB" << true << 0;
  }
  void stripPlaceholdersFollowTheNamingRule() {
    QFETCH(QString, name);
    QFETCH(bool, withLayout);
    QFETCH(int, orientation);
    QWidget form;
    QWidget *placeholder = new QWidget(&form);
    placeholder->setObjectName(name);
    if (withLayout) new QHBoxLayout(placeholder);
    CustomPanelManager::instance()->initializeControl(&form);
    MyScroller *strip = placeholder->findChild<MyScroller *>();
    QCOMPARE(strip != nullptr, orientation != 0);
    if (strip)
      QCOMPARE(strip->orientation(), orientation == 1 ? Qt::Horizontal : Qt::Vertical);
  }

  void stripTriggersAfterMoreThanFourPixels_data() {
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("fore");
    QTest::newRow("4 left") << -4 << 0 << 0;
    QTest::newRow("5 left") << -5 << 1 << 0;
    QTest::newRow("4 right") << 4 << 0 << 0;
    QTest::newRow("5 right") << 5 << 0 << 1;
  }
  void stripTriggersAfterMoreThanFourPixels() {
    QFETCH(int, distance);
    QFETCH(int, back);
    QFETCH(int, fore);
    MyScroller strip(Qt::Horizontal, kIds[0], kIds[1]);
    strip.resize(200, 20);
    drag(&strip, QPoint(100, 10), QPoint(100 + distance, 10));
    QCOMPARE(runs[0], back);
    QCOMPARE(runs[1], fore);
  }

  void submenuListsFormFilesThenTheEditor() {
    writeFile(panelFolder() + "/Beta.ui", formWithButton(kIds[0]));
    writeFile(panelFolder() + "/Alpha.ui", formWithButton(kIds[0]));
    writeFile(panelFolder() + "/notes.txt", "x");
    CustomPanelManager::instance()->loadCustomPanelEntries();
    QStringList texts;
    for (QAction *a : customPanelsMenu()->actions())
      texts << (a->isSeparator() ? QString("-") : a->text());
    const QString editor = CommandManager::instance()->getAction("MI_CustomPanelEditor")->text();
    QCOMPARE(texts, QStringList({"Alpha", "Beta", "-", editor}));

    QDir(panelFolder()).removeRecursively();
    CustomPanelManager::instance()->loadCustomPanelEntries();
    QCOMPARE(customPanelsMenu()->actions().size(), 1);
  }

  void registerRefusesUnsafeNames() {
    CustomPanelEditorPopup editor;
    editor.panelNameEdit()->setText("../outside");
    QMetaObject::invokeMethod(editor.findChild<QPushButton *>("RegisterButton"), "click");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(!QFile::exists(m_dir->filePath("profile/outside.ui")));
    QVERIFY(!QDir(panelFolder()).exists());
  }

  // The whole path: a template in the editor, commands dropped on its places,
  // Register, then the panel opened from the submenu runs the commands.
  void panelMadeInEditorWorksFromTheMenu() {
    CustomPanelEditorPopup editor;
    QComboBox *combo = editor.templateCombo();
    const int index  = combo->findText("Three Buttons and Scroller");
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    QCOMPARE(editor.uiEntries().size(), 5);

    auto dropOnField = [&](int id, const QString &cmd) {
      QMimeData mime;
      QDropEvent event = dropOf(cmd, &mime, Qt::CopyAction);
      // Straight to the field: outside a real drag the application routes no drops.
      static_cast<QObject *>(editor.uiEntries()[id].field)->event(&event);
    };
    dropOnField(0, kIds[0]);
    dropOnField(1, kIds[1]);
    dropOnField(3, kIds[0]);  // strip, toward the left
    dropOnField(4, kIds[1]);  // strip, toward the right
    QCOMPARE(editor.uiEntries()[0].field->text(), QString("Alpha"));
    QCOMPARE(editor.uiEntries()[1].field->text(), QString("Beta & Co"));

    editor.panelNameEdit()->setText("Made Here");
    editor.show();
    QMetaObject::invokeMethod(editor.findChild<QPushButton *>("RegisterButton"), "click");
    QVERIFY(!editor.isVisible());
    QVERIFY(QFile::exists(panelFolder() + "/Made Here.ui"));

    QAction *entry = menuEntry("Made Here");
    QVERIFY(entry);
    entry->trigger();
    Room *room = TApp::instance()->getCurrentRoom();
    TPanel *panel = nullptr;
    for (TPanel *p : room->findChildren<TPanel *>())
      if (p->getPanelType() == "Custom_Made Here") panel = p;
    QVERIFY(panel);
    QVERIFY(panel->isFloating());
    QCOMPARE(panel->windowTitle(), QString("Made Here"));

    QList<QToolButton *> buttons;
    for (QToolButton *b : panel->findChildren<QToolButton *>())
      if (b->defaultAction()) buttons << b;
    QCOMPARE(buttons.size(), 2);
    for (QToolButton *b : buttons) b->click();
    QCOMPARE(runs[0], 1);
    QCOMPARE(runs[1], 1);

    MyScroller *strip = panel->findChild<MyScroller *>();
    QVERIFY(strip);
    QCOMPARE(strip->orientation(), Qt::Horizontal);
    strip->resize(200, 20);
    drag(strip, QPoint(100, 10), QPoint(90, 10));
    QCOMPARE(runs[0], 2);
  }

  void editorEntryOfTheMenuOpensTheEditor() {
    CustomPanelManager::instance()->loadCustomPanelEntries();
    const QString editorText =
        CommandManager::instance()->getAction("MI_CustomPanelEditor")->text();
    QAction *entry = menuEntry(editorText);
    QVERIFY(entry);
    entry->trigger();
    CustomPanelEditorPopup *popup = nullptr;
    for (CustomPanelEditorPopup *p : m_window->findChildren<CustomPanelEditorPopup *>()) popup = p;
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    popup->hide();
  }
};

QTEST_MAIN(CustomPanelsTest)
#include "tst_g4_custompanels.moc"
