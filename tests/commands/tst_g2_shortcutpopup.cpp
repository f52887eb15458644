#include "commanddefinition.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "preferences.h"
#include "shortcutpopup.h"
#include "tenv.h"
#include "tfilepath.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

struct TestCommand {
  const char *id;
  CommandType type;
  const char *label;
  const char *shortcut;
};

const TestCommand kCommands[] = {
    {"MI_NewScene", MenuFileCommandType, "&New Scene", "Ctrl+N"},
    {"MI_SaveScene", MenuFileCommandType, "&Save Scene", "Ctrl+S"},
    {"MI_PasteColors", MenuEditCommandType, "&Paste Color && Name", ""},
    {"MI_InksOnly", RightClickMenuCommandType, "Inks &Only", "I"},
    {"MI_Fill", FillCommandType, "Fill Area", "F"},
    {"MI_ShortcutPopup", MenuFileCommandType, "&Configure Shortcuts...", ""},
    {"T_Scrub", SpecialModifierKeyType, "Viewer Scrub", "#"},
    {"A_Hidden", HiddenCommandType, "Hidden Thing", "Ctrl+H"},
};

void writeFile(const QString &path, const QByteArray &content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

QString shortcutOf(const char *id) { return CommandManager::instance()->getShortcut(id); }

QStringList iniKeys(const QString &path) {
  QSettings settings(path, QSettings::IniFormat);
  settings.beginGroup("shortcuts");
  QStringList keys = settings.childKeys();
  keys.sort();
  return keys;
}

}  // namespace

class TestShortcutPopup : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  QTemporaryDir m_stuff;
  QWidget m_owner;
  ShortcutPopup *m_popup = nullptr;

  QString userFolder() const { return m_profile.path() + "/shortcutpresets"; }
  QString builtInFolder() const { return m_stuff.path() + "/profiles/layouts/shortcuts"; }

  ShortcutItem *itemOf(const char *id) const {
    QAction *action = CommandManager::instance()->getAction(id);
    for (ShortcutItem *item : m_popup->tree()->items())
      if (item->getAction() == action) return item;
    return nullptr;
  }

  void selectCommand(const char *id) {
    ShortcutItem *item = itemOf(id);
    QVERIFY(item);
    m_popup->tree()->setCurrentItem(item);
    QCOMPARE(m_popup->viewer()->action(), item->getAction());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid() && m_stuff.isValid());
    TEnv::setProfileDir(m_profile.path());
    TEnv::setFallbackStuffDir(m_stuff.path());
    writeFile(builtInFolder() + "/defquilbo.ini",
              "[shortcuts]\nMI_NewScene=Ctrl+N\nMI_SaveScene=Ctrl+S\nMI_Fill=F\n");
    writeFile(builtInFolder() + "/xqanimate.ini",
              "[shortcuts]\nMI_NewScene=Ctrl+Alt+N\nMI_SaveScene=\nMI_Unknown=Ctrl+U\n");
    for (const TestCommand &c : kCommands)
      createAction(&m_owner, c.id, c.label, c.shortcut, QString(), c.type);
    m_popup = new ShortcutPopup();
  }

  void cleanupTestCase() {
    delete m_popup;
    TEnv::resetFallbackStuffDir();
    TEnv::setProfileDir(QString());
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    for (const TestCommand &c : kCommands)
      CommandManager::instance()->setShortcut(c.id, c.shortcut, false);
    QDir(userFolder()).removeRecursively();
    Preferences::instance()->setValue(shortcutPreset, QString(), false);
    m_popup->tree()->onShortcutChanged();
    m_popup->buildPresets();
    m_popup->getCurrentPresetPref();
    ShortcutPopup::setFileChooser(nullptr);
  }

  void openedThroughItsCommand() {
    // The handler lives beside the popup; the command reaches it by id.
    QVERIFY(CommandManager::instance()->execute("MI_ShortcutPopup"));
    QWidget *opened = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w != m_popup && qobject_cast<ShortcutPopup *>(w) && w->isVisible()) opened = w;
    QVERIFY(opened);
    QCOMPARE(opened->windowTitle(), QString("Configure Shortcuts"));
    QVERIFY(CommandManager::instance()->execute("MI_ShortcutPopup"));
    QVERIFY(!opened->isVisible());
  }

  void labelsLoseTheirAccelerator_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("shown");
    QTest::newRow("leading mark") << "MI_NewScene" << "New Scene";
    QTest::newRow("doubled ampersand") << "MI_PasteColors" << "Paste Color & Name";
    QTest::newRow("inner mark stays") << "MI_InksOnly" << "Inks &Only";
  }
  void labelsLoseTheirAccelerator() {
    QFETCH(QString, id);
    QFETCH(QString, shown);
    ShortcutItem *item = itemOf(id.toLatin1().constData());
    QVERIFY(item);
    QCOMPARE(item->text(0), shown);
  }

  void treeLeavesOutKindsWithoutFolder() {
    QVERIFY(itemOf("T_Scrub"));
    QVERIFY(!itemOf("A_Hidden"));
    QCOMPARE(itemOf("MI_NewScene")->text(1), QString("Ctrl+N"));
  }

  void conflictAsksBeforeMoving_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("newSceneAfter");
    QTest::addColumn<QString>("saveSceneAfter");
    QTest::newRow("yes moves it") << 1 << "" << "Ctrl+N";
    QTest::newRow("no keeps it") << 2 << "Ctrl+N" << "Ctrl+S";
    QTest::newRow("closed keeps it") << 0 << "Ctrl+N" << "Ctrl+S";
  }
  void conflictAsksBeforeMoving() {
    QFETCH(int, answer);
    QFETCH(QString, newSceneAfter);
    QFETCH(QString, saveSceneAfter);
    selectCommand("MI_SaveScene");
    RkGui::ScriptedAnswers::push(answer);
    m_popup->viewer()->setKeySequence(QKeySequence("Ctrl+N"));
    m_popup->viewer()->onEditingFinished();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList()
                 << "'Ctrl+N' is already assigned to 'New Scene'\nAssign to 'Save Scene'?");
    QCOMPARE(shortcutOf("MI_NewScene"), newSceneAfter);
    QCOMPARE(shortcutOf("MI_SaveScene"), saveSceneAfter);
    QCOMPARE(itemOf("MI_NewScene")->text(1), newSceneAfter);
    QCOMPARE(m_popup->viewer()->keySequence().toString(QKeySequence::PortableText),
             saveSceneAfter);
  }

  void initialSequenceQuestionComesFirst() {
    selectCommand("MI_SaveScene");
    RkGui::ScriptedAnswers::push(1);
    m_popup->viewer()->setKeySequence(QKeySequence("Ctrl+N, Ctrl+L"));
    m_popup->viewer()->onEditingFinished();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList() << "Initial sequence 'Ctrl+N' is assigned to 'New Scene' which takes "
                              "priority.\nAssign shortcut sequence anyway?");
    QCOMPARE(shortcutOf("MI_SaveScene"), QString("Ctrl+N, Ctrl+L"));
    QCOMPARE(shortcutOf("MI_NewScene"), QString("Ctrl+N"));
  }

  void arrowKeysAsk_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("asked");
    QTest::newRow("alone") << "Left" << "as a shortcut";
    QTest::newRow("start of sequence") << "Left, A" << "to start of a shortcut sequence";
    QTest::newRow("with modifier") << "Shift+Left" << "";
  }
  void arrowKeysAsk() {
    QFETCH(QString, keys);
    QFETCH(QString, asked);
    selectCommand("MI_SaveScene");
    RkGui::ScriptedAnswers::push(2);
    m_popup->viewer()->setKeySequence(QKeySequence(keys));
    m_popup->viewer()->onEditingFinished();
    const QStringList texts = RkGui::ScriptedAnswers::askedTexts();
    if (asked.isEmpty()) {
      QVERIFY(texts.isEmpty());
      QCOMPARE(shortcutOf("MI_SaveScene"), keys);
    } else {
      QCOMPARE(texts.size(), 1);
      QVERIFY(texts[0].contains(asked));
      QCOMPARE(shortcutOf("MI_SaveScene"), QString("Ctrl+S"));
    }
  }

  void refusedFirstKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("numpadPref");
    QTest::addColumn<bool>("captured");
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << false << false;
    QTest::newRow("ctrl home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << false << false;
    QTest::newRow("scroll lock") << int(Qt::Key_ScrollLock) << 0 << false << false;
    QTest::newRow("digit, pref on") << int(Qt::Key_5) << 0 << true << false;
    QTest::newRow("ctrl digit, pref on") << int(Qt::Key_5) << int(Qt::ControlModifier) << true
                                         << true;
    QTest::newRow("keypad digit, pref on") << int(Qt::Key_5) << int(Qt::KeypadModifier) << true
                                           << true;
    QTest::newRow("digit, pref off") << int(Qt::Key_5) << 0 << false << true;
    QTest::newRow("letter") << int(Qt::Key_Q) << 0 << false << true;
  }
  void refusedFirstKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, numpadPref);
    QFETCH(bool, captured);
    Preferences::instance()->setValue(useNumpadForSwitchingStyles, numpadPref, false);
    selectCommand("MI_SaveScene");
    ShortcutViewer *viewer = m_popup->viewer();
    viewer->clear();
    QTest::keyClick(viewer, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(viewer->keySequence().count(), captured ? 1 : 0);
    // A key refused first is taken once a sequence has begun.
    viewer->clear();
    QTest::keyClick(viewer, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(viewer, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(viewer->keySequence().count(), 2);
    viewer->onEditingFinished();
  }

  void removeClearsTheCommand() {
    selectCommand("MI_NewScene");
    m_popup->findChild<QPushButton *>("RemoveButton")->click();
    QCOMPARE(shortcutOf("MI_NewScene"), QString());
    QCOMPARE(itemOf("MI_NewScene")->text(1), QString());
  }

  void clearAllKeepsSpecialModifierKeys_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("ok") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
  }
  void clearAllKeepsSpecialModifierKeys() {
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    Preferences::instance()->setValue(shortcutPreset, QString("xqanimate"), false);
    RkGui::ScriptedAnswers::push(answer);
    m_popup->findChild<QPushButton *>("ClearAllShortcutsButton")->click();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList() << "This will erase ALL shortcuts. Continue?");
    QCOMPARE(shortcutOf("MI_NewScene").isEmpty(), cleared);
    QCOMPARE(shortcutOf("MI_InksOnly").isEmpty(), cleared);
    QCOMPARE(itemOf("MI_Fill")->text(1).isEmpty(), cleared);
    QCOMPARE(shortcutOf("T_Scrub"), QString("#"));
    QCOMPARE(shortcutOf("A_Hidden"), QString("Ctrl+H"));
    QCOMPARE(Preferences::instance()->getStringValue(shortcutPreset),
             QString(cleared ? "DELETED" : "xqanimate"));
    if (cleared) QCOMPARE(m_popup->presetChoice()->currentIndex(), 0);
  }

  void searchShowsMatchesOnly_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("treeShown");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("any case") << "SCENE" << true << QStringList{"MI_NewScene", "MI_SaveScene"};
    QTest::newRow("no match") << "zzzz" << false << QStringList();
    QTest::newRow("folder title only") << "Modifier Keys" << true << QStringList();
  }
  void searchShowsMatchesOnly() {
    QFETCH(QString, word);
    QFETCH(bool, treeShown);
    QFETCH(QStringList, visible);
    m_popup->show();
    auto *label = m_popup->findChild<QLabel *>("NoSearchResultLabel");
    m_popup->findChild<QLineEdit *>("SearchField")->setText(word);
    QCOMPARE(m_popup->tree()->isVisible(), treeShown);
    QCOMPARE(label->isHidden(), treeShown);
    for (const TestCommand &c : kCommands)
      if (ShortcutItem *item = itemOf(c.id); item && treeShown)
        QCOMPARE(!item->isHidden(), visible.contains(c.id));
    if (!visible.isEmpty()) QVERIFY(itemOf("MI_NewScene")->parent()->isExpanded());
    m_popup->findChild<QLineEdit *>("SearchField")->clear();
    QVERIFY(m_popup->tree()->isVisible());
    QVERIFY(!itemOf("T_Scrub")->isHidden());
    m_popup->hide();
  }

  void userPresetsAreListedSorted() {
    for (const char *name : {"b.ini", "A.ini", "a.ini", "notes.txt"})
      writeFile(userFolder() + "/" + name, "[shortcuts]\n");
    m_popup->buildPresets();
    QComboBox *cb = m_popup->presetChoice();
    QStringList texts, ids;
    for (int i = 0; i < cb->count(); ++i) {
      texts << cb->itemText(i);
      ids << cb->itemData(i).toString();
    }
    QCOMPARE(texts, (QStringList{"", "Quilbo", "Toon Boom Harmony", "Adobe Animate",
                                 "Adobe Flash Pro", "A", "a", "b", "Load from file..."}));
    QCOMPARE(ids, (QStringList{"", "defquilbo", "xqharmony", "xqanimate", "xqadobe", "A", "a",
                               "b", "LoadFromFile"}));
  }

  void exportWritesOnlyNonEmptyShortcuts() {
    const QString path = m_profile.path() + "/export.ini";
    writeFile(path, "[shortcuts]\nMI_PasteColors=Ctrl+J\nMI_SaveScene=Ctrl+S\n");
    CommandManager::instance()->setShortcut("MI_SaveScene", QString(), false);
    m_popup->onExportButton(TFilePath(path));
    QCOMPARE(iniKeys(path), (QStringList{"MI_Fill", "MI_InksOnly", "MI_NewScene"}));
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value("shortcuts/MI_NewScene").toString(), QString("Ctrl+N"));
  }

  // What Export writes, a preset reads back: single keys, sequences of as
  // many steps as a shortcut holds, and keys the file's syntax gives a
  // meaning to.
  void exportedShortcutsLoadBack_data() {
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("one key") << "Ctrl+N";
    QTest::newRow("four steps: the most") << "Ctrl+K, Ctrl+C, Alt+X, Shift+F12";
    QTest::newRow("comma") << "Ctrl+,";
    QTest::newRow("semicolon, equals and backslash") << "Alt+;, Ctrl+=, \\";
    QTest::newRow("quote and hash") << "Shift+\", #";
  }
  void exportedShortcutsLoadBack() {
    QFETCH(QString, shortcut);
    CommandManager::instance()->setShortcut("MI_NewScene", shortcut, false);
    const QString expected = shortcutOf("MI_NewScene");
    QVERIFY(!expected.isEmpty());
    QDir().mkpath(userFolder());
    m_popup->onExportButton(TFilePath(userFolder() + "/exported.ini"));
    CommandManager::instance()->setShortcut("MI_NewScene", QString(), false);
    m_popup->buildPresets();
    QComboBox *cb = m_popup->presetChoice();
    cb->setCurrentIndex(cb->findData("exported"));
    RkGui::ScriptedAnswers::push(1);
    m_popup->findChild<QPushButton *>("LoadPresetButton")->click();
    QCOMPARE(shortcutOf("MI_NewScene"), expected);
  }

  void loadBuiltInPreset() {
    QComboBox *cb = m_popup->presetChoice();
    cb->setCurrentIndex(cb->findData("xqanimate"));
    RkGui::ScriptedAnswers::push(1);
    m_popup->findChild<QPushButton *>("LoadPresetButton")->click();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList() << "This will overwrite all current shortcuts. Continue?");
    QCOMPARE(shortcutOf("MI_NewScene"), QString("Ctrl+Alt+N"));
    QCOMPARE(shortcutOf("MI_SaveScene"), QString());  // empty value in the file
    QCOMPARE(shortcutOf("MI_Fill"), QString());       // missing from the file
    QCOMPARE(shortcutOf("T_Scrub"), QString("#"));
    QCOMPARE(Preferences::instance()->getStringValue(shortcutPreset), QString("xqanimate"));
    m_popup->show();
    QCOMPARE(cb->currentText(), QString("Adobe Animate"));
    m_popup->hide();
  }

  void malformedPresetFallsBackToDefault_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("junk shortcut") << QByteArray("[shortcuts]\nMI_NewScene=Ctrl+Frobnicate\n");
    QTest::newRow("unclosed section") << QByteArray("[shortcuts\nMI_NewScene=Ctrl+J\n");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[[[\x01=\x02\n", 11);
  }
  void malformedPresetFallsBackToDefault() {
    QFETCH(QByteArray, content);
    writeFile(userFolder() + "/broken.ini", content);
    CommandManager::instance()->setShortcut("MI_NewScene", "Ctrl+Q", false);
    m_popup->buildPresets();
    QComboBox *cb = m_popup->presetChoice();
    cb->setCurrentIndex(cb->findData("broken"));
    RkGui::ScriptedAnswers::push(1);
    m_popup->onLoadPreset();
    QCOMPARE(shortcutOf("MI_NewScene"), QString("Ctrl+N"));
    QCOMPARE(shortcutOf("MI_Fill"), QString("F"));
    QCOMPARE(Preferences::instance()->getStringValue(shortcutPreset), QString("defquilbo"));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().last().contains("broken"));
  }

  void deletingBuiltInIsRefused_data() {
    QTest::addColumn<int>("index");
    for (int i = -1; i < 5; ++i) QTest::newRow(qPrintable(QString::number(i))) << i;
  }
  void deletingBuiltInIsRefused() {
    QFETCH(int, index);
    m_popup->presetChoice()->setCurrentIndex(index);
    m_popup->findChild<QPushButton *>("DeletePresetButton")->click();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList() << "Included presets cannot be deleted.");
    QVERIFY(QFile::exists(builtInFolder() + "/xqanimate.ini"));
  }

  void deletingUserPreset_data() {
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("prefAfter");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("the applied one") << "mine" << "DELETED" << "";
    QTest::newRow("another one") << "xqanimate" << "xqanimate" << "Adobe Animate";
  }
  void deletingUserPreset() {
    QFETCH(QString, applied);
    QFETCH(QString, prefAfter);
    QFETCH(QString, selectedAfter);
    writeFile(userFolder() + "/mine.ini", "[shortcuts]\n");
    Preferences::instance()->setValue(shortcutPreset, applied, false);
    m_popup->buildPresets();
    QComboBox *cb = m_popup->presetChoice();
    cb->setCurrentIndex(cb->findData("mine"));
    const QString before = shortcutOf("MI_NewScene");
    RkGui::ScriptedAnswers::push(1);
    m_popup->onDeletePreset();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList() << "Are you sure you want to delete the preset: mine?");
    QVERIFY(!QFile::exists(userFolder() + "/mine.ini"));
    QCOMPARE(cb->findData("mine"), -1);
    QCOMPARE(Preferences::instance()->getStringValue(shortcutPreset), prefAfter);
    QCOMPARE(cb->currentText(), selectedAfter);
    QCOMPARE(shortcutOf("MI_NewScene"), before);
  }

  void savePresetName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "My Keys" << true;
    QTest::newRow("climbs") << "../evil" << false;
    QTest::newRow("dots inside") << "a..b" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("leading dot") << ".hidden" << false;
    QTest::newRow("control") << QString("a") + QChar(1) + "b" << false;
    QTest::newRow("built-in id") << "defquilbo" << false;
    QTest::newRow("built-in id, other case") << "XQAdobe" << false;
    QTest::newRow("import id") << "LoadFromFile" << false;
  }
  void savePresetName() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    RkGui::ScriptedAnswers::pushText(name);
    m_popup->findChild<QPushButton *>("SavePresetButton")->click();
    const QStringList written = QDir(userFolder()).entryList(QDir::Files | QDir::Hidden);
    const QStringList builtIns = QDir(builtInFolder()).entryList(QDir::Files);
    QCOMPARE(builtIns, (QStringList{"defquilbo.ini", "xqanimate.ini"}));
    QVERIFY(!QFile::exists(m_profile.path() + "/evil.ini"));
    if (accepted) {
      QCOMPARE(written, QStringList{name + ".ini"});
      QCOMPARE(iniKeys(userFolder() + "/" + name + ".ini"),
               (QStringList{"MI_Fill", "MI_InksOnly", "MI_NewScene", "MI_SaveScene"}));
      QCOMPARE(Preferences::instance()->getStringValue(shortcutPreset), name);
      QCOMPARE(m_popup->presetChoice()->currentText(), name);
    } else {
      QVERIFY(written.isEmpty());
      QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 2);  // the name, then the refusal
    }
  }

  void importBecomesUserPreset_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("new name") << "studio.ini" << true;
    QTest::newRow("built-in id") << "defquilbo.ini" << false;
  }
  void importBecomesUserPreset() {
    QFETCH(QString, fileName);
    QFETCH(bool, accepted);
    QTemporaryDir elsewhere;
    const QString source = elsewhere.path() + "/" + fileName;
    writeFile(source, "[shortcuts]\nMI_SaveScene=Ctrl+Alt+S\n");
    ShortcutPopup::setFileChooser([&](bool forSave, const QString &title) {
      return !forSave && title == "Load Shortcuts File" ? source : QString();
    });
    RkGui::ScriptedAnswers::push(1);
    QComboBox *cb = m_popup->presetChoice();
    cb->setCurrentIndex(cb->findData("LoadFromFile"));
    const QString id = QFileInfo(fileName).completeBaseName();
    QCOMPARE(QFile::exists(userFolder() + "/" + fileName), accepted);
    QCOMPARE(shortcutOf("MI_SaveScene"), QString(accepted ? "Ctrl+Alt+S" : "Ctrl+S"));
    QCOMPARE(shortcutOf("MI_NewScene"), QString(accepted ? "" : "Ctrl+N"));
    if (accepted) {
      QCOMPARE(cb->currentData().toString(), id);
      QCOMPARE(Preferences::instance()->getStringValue(shortcutPreset), id);
    }
  }

  void cancelledImportSelectsBlank() {
    ShortcutPopup::setFileChooser([](bool, const QString &) { return QString(); });
    QComboBox *cb = m_popup->presetChoice();
    cb->setCurrentIndex(cb->findData("LoadFromFile"));
    QCOMPARE(cb->currentIndex(), 0);
    QCOMPARE(shortcutOf("MI_NewScene"), QString("Ctrl+N"));
  }

  void shippedPresetsAreReadable_data() {
    QTest::addColumn<QString>("id");
    for (const char *id : {"defquilbo", "xqharmony", "xqanimate", "xqadobe"})
      QTest::newRow(id) << QString(id);
  }
  void shippedPresetsAreReadable() {
    QFETCH(QString, id);
    const QString path =
        QFINDTESTDATA("../../stuff/profiles/layouts/shortcuts/" + id + ".ini");
    QVERIFY(!path.isEmpty());
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.status(), QSettings::NoError);
    settings.beginGroup("shortcuts");
    QVERIFY(settings.childKeys().contains("MI_NewScene"));
    for (const QString &key : settings.childKeys()) {
      const QVariant value = settings.value(key);
      QCOMPARE(value.type(), QVariant::String);
      QVERIFY2(!QKeySequence::fromString(value.toString(), QKeySequence::PortableText).isEmpty(),
               qPrintable(key));
    }
    QCOMPARE(settings.value("MI_PrevDrawing").toString(), QString(","));
  }
};

QTEST_MAIN(TestShortcutPopup)
#include "tst_g2_shortcutpopup.moc"
