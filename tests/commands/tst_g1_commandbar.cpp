#include "commandbar.h"
#include "commandbarpopup.h"
#include "commandcatalogue.h"
#include "commandlisttree.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "kravofolder.h"
#include "preferences.h"
#include "resources.h"
#include "tenv.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// The panel side of a bar: the signal the bar listens to.
class FakePanel final : public QWidget {
  Q_OBJECT
signals:
  void closeButtonPressed();
};

const QString kDefaultBar =
    "MI_NewVectorLevel MI_NewKravoRasterLevel MI_NewRasterLevel - MI_Reframe1 MI_Reframe2 "
    "MI_Reframe3 - MI_Dup - MI_Collapse MI_OpenChild MI_CloseChild MI_ToggleEditInPlace";

// The bar's buttons as ids, "-" for a separator.
QString content(const QWidget *bar) {
  QStringList out;
  for (QAction *action : bar->actions()) {
    if (action->isSeparator())
      out << "-";
    else
      out << QString::fromUtf8(CommandManager::instance()->getIdFromAction(action));
  }
  return out.join(' ');
}

QString barXml(const QString &children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<commandbar>" + children + "</commandbar>\n";
}

void writeFile(const TFilePath &fp, const QString &text) {
  QDir().mkpath(QFileInfo(fp.getQString()).absolutePath());
  QFile file(fp.getQString());
  QVERIFY(file.open(QFile::WriteOnly | QFile::Truncate));
  file.write(text.toUtf8());
}

bool exists(const TFilePath &fp) { return QFile::exists(fp.getQString()); }

QString readAll(const TFilePath &fp) {
  QFile file(fp.getQString());
  if (!file.open(QFile::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// The children of a command bar file: ids, "-" for separators; "!" when
// the file is not one.
QString fileContent(const TFilePath &fp) {
  QFile file(fp.getQString());
  if (!file.open(QFile::ReadOnly)) return "!";
  QXmlStreamReader reader(&file);
  if (!reader.readNextStartElement() || reader.name() != QLatin1String("commandbar")) return "!";
  QStringList out;
  while (reader.readNextStartElement()) {
    if (reader.name() == QLatin1String("command"))
      out << reader.readElementText();
    else if (reader.name() == QLatin1String("separator")) {
      out << "-";
      reader.skipCurrentElement();
    } else
      return "!";
  }
  return reader.hasError() ? "!" : out.join(' ');
}

}  // namespace

class CommandBarTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<QWidget> m_window;

  TFilePath userDir() const { return KravoFolder::getMyModuleDir(); }
  TFilePath userDefault() const { return userDir() + "commandbar.xml"; }
  TFilePath templateFile() const { return KravoFolder::getTemplateModuleDir() + "commandbar.xml"; }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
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

  void init() {
    QDir(m_dir.filePath("profile")).removeRecursively();
    QDir(m_dir.filePath("stuff")).removeRecursively();
    QDir().mkpath(m_dir.filePath("profile"));
  }

  void readsFile_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::newRow("commands and separators")
        << barXml("<command>MI_Cut</command><separator/><command>MI_Copy</command>")
        << "MI_Cut - MI_Copy";
    QTest::newRow("duplicate shows once, at its later place")
        << barXml("<command>MI_Cut</command><command>MI_Copy</command><command>MI_Cut</command>")
        << "MI_Copy MI_Cut";
    QTest::newRow("blanks, unknown ids and other elements skipped")
        << barXml("<command> MI_Cut </command><command>MI_NoSuch</command>"
                  "<button><command>MI_Paste</command></button><command>MI_Copy</command>")
        << "MI_Copy";
    QTest::newRow("wrong root") << "<?xml version=\"1.0\"?><menubar><command>MI_Cut</command>"
                                   "</menubar>"
                                << kDefaultBar;
    QTest::newRow("empty file") << "" << kDefaultBar;
    QTest::newRow("malformed after valid commands")
        << "<commandbar><command>MI_Cut</command><command>MI_Copy</comm" << kDefaultBar;
    QTest::newRow("malformed after the root")
        << "<commandbar><command>MI_Cut</command></commandbar><junk" << kDefaultBar;
    QTest::newRow("element inside a command")
        << barXml("<command>MI_Cut</command><command><b>MI_Copy</b></command>") << kDefaultBar;
    // These once took minutes: past 2,000 entries the file is not read.
    QTest::newRow("200,000 separators") << barXml(QString("<separator/>").repeated(200000))
                                        << kDefaultBar;
    QTest::newRow("a million repeats of one command")
        << barXml(QString("<command>MI_Cut</command>").repeated(1000000)) << kDefaultBar;
    QTest::newRow("2,000 entries, repeats shown once")
        << barXml(QString("<command>MI_Cut</command>").repeated(1998) +
                  "<separator/><command>MI_Copy</command>")
        << "MI_Cut - MI_Copy";
  }

  void readsFile() {
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    writeFile(userDefault(), xml);
    CommandBar bar;
    QCOMPARE(bar.objectName(), QString("CommandBar"));
    QCOMPARE(content(&bar), expected);
  }

  // Own file, then the user's default, then the template, then built in.
  void fallbackChain() {
    CommandBar bar;
    const TFilePath own = CommandBar::getBarFilePath(bar.getBarId());
    QVERIFY(!own.isEmpty());
    writeFile(own, barXml("<command>MI_Cut</command>"));
    writeFile(userDefault(), barXml("<command>MI_Copy</command>"));
    writeFile(templateFile(), barXml("<command>MI_Paste</command>"));

    const char *expected[] = {"MI_Cut", "MI_Copy", "MI_Paste"};
    const TFilePath removed[] = {own, userDefault(), templateFile()};
    for (int i = 0; i < 3; ++i) {
      CommandBar::fillToolbar(&bar, false, bar.getBarId());
      QCOMPARE(content(&bar), QString(expected[i]));
      QVERIFY(QFile::remove(removed[i].getQString()));
    }
    CommandBar::fillToolbar(&bar, false, bar.getBarId());
    QCOMPARE(content(&bar), kDefaultBar);
  }

  void barsOfOneSecondGetTheirOwnIds() {
    CommandBar first, second, third;
    const QStringList ids = {first.getBarId(), second.getBarId(), third.getBarId()};
    for (const QString &id : ids) QVERIFY2(CommandBar::isValidBarId(id), qPrintable(id));
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 3);
  }

  void roomIdIsChecked_data() {
    QTest::addColumn<QString>("storedId");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("made by a bar") << "20240102030405" << true;
    QTest::newRow("climbs out") << "../../commandbar" << false;
    QTest::newRow("absolute") << "/commandbars/x" << false;
    QTest::newRow("digits and more") << "20240102030405/../x" << false;
    QTest::newRow("too short") << "2024010203040" << false;
    QTest::newRow("empty") << "" << false;
  }

  void roomIdIsChecked() {
    QFETCH(QString, storedId);
    QFETCH(bool, accepted);
    QCOMPARE(CommandBar::isValidBarId(storedId), accepted);
    QCOMPARE(CommandBar::getBarFilePath(storedId).isEmpty(), !accepted);

    writeFile(userDefault(), barXml("<command>MI_Copy</command>"));
    QSettings settings(m_dir.filePath("room.ini"), QSettings::IniFormat);
    settings.setValue("barId", storedId);
    FakePanel panel;
    CommandBar *bar = new CommandBar(&panel);
    const QString freshId = bar->getBarId();
    bar->load(settings);
    QCOMPARE(bar->getBarId(), accepted ? storedId : freshId);
    QVERIFY(CommandBar::isValidBarId(bar->getBarId()));

    // Whatever the room said, closing touches nothing but the bar's own folder.
    emit panel.closeButtonPressed();
    QVERIFY(exists(userDefault()));
    QVERIFY(CommandBar::getBarFilePath(bar->getBarId()).getParentDir() ==
            userDir() + "commandbars");
  }

  void saveAndRestoreThroughRoom() {
    CommandBar bar;
    writeFile(CommandBar::getBarFilePath(bar.getBarId()), barXml("<command>MI_Cut</command>"));
    QSettings room(m_dir.filePath("profile/room.ini"), QSettings::IniFormat);
    bar.save(room, false);
    QSettings popups(m_dir.filePath("profile/popups.ini"), QSettings::IniFormat);
    bar.save(popups, true);
    QCOMPARE(room.value("barId").toString(), bar.getBarId());
    QVERIFY(!popups.contains("barId"));

    CommandBar restored;
    QCOMPARE(content(&restored), kDefaultBar);
    restored.load(room);
    QCOMPARE(restored.getBarId(), bar.getBarId());
    QCOMPARE(content(&restored), QString("MI_Cut"));
  }

  void closingDeletesOnlyOwnFile() {
    FakePanel panel, otherPanel;
    CommandBar *bar   = new CommandBar(&panel);
    CommandBar *other = new CommandBar(&otherPanel);
    const TFilePath own      = CommandBar::getBarFilePath(bar->getBarId());
    const TFilePath otherOwn = CommandBar::getBarFilePath(other->getBarId());
    QVERIFY(own != otherOwn);
    writeFile(own, barXml("<command>MI_Cut</command>"));
    writeFile(otherOwn, barXml("<command>MI_Cut</command>"));
    writeFile(userDefault(), barXml("<command>MI_Copy</command>"));

    emit panel.closeButtonPressed();
    QVERIFY(!exists(own));
    QVERIFY(exists(otherOwn));
    QVERIFY(exists(userDefault()));
    emit panel.closeButtonPressed();  // nothing left to delete
  }

  void editorWritesBarFile() {
    CommandBar bar;
    CommandBarPopup editor(bar.getBarId(), false);
    QCOMPARE(editor.windowTitle(), QString("Customize Command Bar"));
    QCOMPARE(editor.getPath(), CommandBar::getBarFilePath(bar.getBarId()));
    QVERIFY(QFileInfo(editor.getPath().getParentDir().getQString()).isDir());

    CommandBarTree *list = editor.findChild<CommandBarTree *>();
    QVERIFY(list);
    // No file in the chain: the list starts empty, the bar shows the built-in default.
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(content(&bar), kDefaultBar);
  }

  void editorDrops_data() {
    QTest::addColumn<QStringList>("drops");
    QTest::addColumn<QString>("written");
    QTest::newRow("commands and separators")
        << QStringList{"MI_Cut", "separator", "MI_Copy"} << "MI_Cut - MI_Copy";
    QTest::newRow("same id twice is kept twice")
        << QStringList{"MI_Cut", "MI_Cut"} << "MI_Cut MI_Cut";
    QTest::newRow("unknown text refused") << QStringList{"MI_NoSuch", "", "MI_Copy"} << "MI_Copy";
  }

  void editorDrops() {
    QFETCH(QStringList, drops);
    QFETCH(QString, written);
    CommandBar bar;
    CommandBarPopup editor(bar.getBarId(), false);
    CommandBarTree *list = editor.findChild<CommandBarTree *>();
    list->clear();
    for (const QString &text : drops) {
      QMimeData data;
      data.setText(text);
      const bool known = text == "separator" || CommandManager::instance()->isDefined(
                                                    text.toStdString().c_str());
      QCOMPARE(list->dropMimeData(nullptr, list->topLevelItemCount(), &data, Qt::CopyAction),
               known);
    }
    editor.findChild<QPushButton *>("OkButton")->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(fileContent(editor.getPath()), written);
    QVERIFY(!exists(userDefault()));
    const QString raw = readAll(editor.getPath());
    QVERIFY(raw.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    if (written.contains('-')) QVERIFY(raw.contains("    <separator/>"));

    CommandBar::fillToolbar(&bar, false, bar.getBarId());
    QCOMPARE(content(&bar), written == "MI_Cut MI_Cut" ? QString("MI_Cut") : written);
  }

  // What the editor saves, the bar and the editor read back: as many
  // entries as a bar file holds are saved and reopen; one more, and the
  // editor says so, stays open and writes nothing.
  void editorAtTheBoundsReopens_data() {
    QTest::addColumn<int>("entries");
    QTest::newRow("2,000 entries: the most") << 2000;
    QTest::newRow("2,001 entries") << 2001;
  }
  void editorAtTheBoundsReopens() {
    QFETCH(int, entries);
    CommandBar bar;
    CommandBarPopup editor(bar.getBarId(), false);
    CommandBarTree *list = editor.findChild<CommandBarTree *>();
    list->clear();
    for (int i = 0; i < entries; ++i) {
      QMimeData data;
      data.setText(i == 0 ? "MI_Cut" : i == entries - 1 ? "MI_Copy" : "separator");
      QVERIFY(list->dropMimeData(nullptr, i, &data, Qt::CopyAction));
    }
    RkGui::ScriptedAnswers::clear();
    editor.findChild<QPushButton *>("OkButton")->click();
    if (entries > CommandBar::kMaxEntries) {
      QVERIFY(editor.result() != int(QDialog::Accepted));
      QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
               QStringList{"The command bar could not be saved:\nIt holds 2001 entries, and a "
                           "command bar holds at most 2000."});
      QVERIFY(!exists(editor.getPath()));
      return;
    }
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    CommandBar::fillToolbar(&bar, false, bar.getBarId());
    QCOMPARE(bar.actions().size(), entries);
    QCOMPARE(content(&bar).left(8), QString("MI_Cut -"));
    CommandBarPopup again(bar.getBarId(), false);
    QCOMPARE(again.findChild<CommandBarTree *>()->topLevelItemCount(), entries);
  }

  void saveAsDefaultWritesOnlyUserDefault() {
    CommandBar bar;
    const TFilePath own = CommandBar::getBarFilePath(bar.getBarId());
    writeFile(own, barXml("<command>MI_Paste</command>"));
    CommandBarPopup editor(bar.getBarId(), false);
    CommandBarTree *list = editor.findChild<CommandBarTree *>();
    QCOMPARE(list->topLevelItemCount(), 1);  // the bar's own file
    QMimeData data;
    data.setText("MI_Cut");
    QVERIFY(list->dropMimeData(nullptr, 0, &data, Qt::CopyAction));
    editor.findChild<QCheckBox *>("SaveAsDefault")->setChecked(true);
    editor.findChild<QPushButton *>("OkButton")->click();

    QCOMPARE(fileContent(userDefault()), QString("MI_Cut MI_Paste"));
    QCOMPARE(fileContent(own), QString("MI_Paste"));
    QCOMPARE(editor.getDefaultPath(), userDefault());
  }

  void readOnlyOwnFileIsNotEdited() {
    CommandBar bar;
    const TFilePath own = CommandBar::getBarFilePath(bar.getBarId());
    writeFile(own, barXml("<command>MI_Paste</command>"));
    writeFile(userDefault(), barXml("<command>MI_Copy</command>"));
    QFile::setPermissions(own.getQString(), QFile::ReadOwner);
    CommandBar::fillToolbar(&bar, false, bar.getBarId());
    QCOMPARE(content(&bar), QString("MI_Paste"));  // the bar reads it all the same

    CommandBarPopup editor(bar.getBarId(), false);
    CommandBarTree *list = editor.findChild<CommandBarTree *>();
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("Copy"));
    QFile::setPermissions(own.getQString(), QFile::ReadOwner | QFile::WriteOwner);
  }

  void quickToolbarEditor() {
    writeFile(userDefault(), barXml("<command>MI_Copy</command>"));
    CommandBarPopup editor(QString(), true);
    QCOMPARE(editor.windowTitle(), QString("Customize Quick Toolbar"));
    QVERIFY(editor.findChild<QCheckBox *>("SaveAsDefault")->isHidden());
    CommandBarTree *list = editor.findChild<CommandBarTree *>();
    QCOMPARE(list->topLevelItemCount(), 0);  // no quick toolbar file anywhere
    QMimeData data;
    data.setText("MI_Cut");
    QVERIFY(list->dropMimeData(nullptr, 0, &data, Qt::CopyAction));
    editor.findChild<QPushButton *>("OkButton")->click();
    QCOMPARE(fileContent(userDir() + "quicktoolbar.xml"), QString("MI_Cut"));
    QCOMPARE(fileContent(userDefault()), QString("MI_Copy"));
  }

  // The reason comes from the system, and the editor stays open with the edits.
  void aBarThatCannotBeSavedSaysWhy() {
    CommandBar bar;
    CommandBarPopup editor(bar.getBarId(), false);
    QVERIFY(QDir().mkpath(editor.getPath().getQString()));  // a folder in the way
    CommandBarTree *list = editor.findChild<CommandBarTree *>();
    QMimeData data;
    data.setText("MI_Cut");
    QVERIFY(list->dropMimeData(nullptr, 0, &data, Qt::CopyAction));
    RkGui::ScriptedAnswers::clear();
    editor.findChild<QPushButton *>("OkButton")->click();
    QVERIFY(editor.result() != int(QDialog::Accepted));
    QCOMPARE(list->topLevelItemCount(), 1);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(editor.getPath().getQString()) &&
                 asked.first().contains("Is a directory"),
             qPrintable(asked.first()));
    QVERIFY(QFileInfo(editor.getPath().getQString()).isDir());
    QVERIFY(QDir().rmdir(editor.getPath().getQString()));
  }

  void cancelWritesNothing() {
    CommandBar bar;
    CommandBarPopup editor(bar.getBarId(), false);
    editor.findChild<QPushButton *>("CancelButton")->click();
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QVERIFY(!exists(editor.getPath()));
    QVERIFY(!exists(userDefault()));
  }
};

QTEST_MAIN(CommandBarTest)
#include "tst_g1_commandbar.moc"
