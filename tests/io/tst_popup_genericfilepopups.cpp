// The generic open and save dialogs and the browse dialog behind every
// RkGui::FileField, offscreen on a real project folder: the save dialog's
// completed names and its one overwrite question, folder mode, the load
// dialog's existence check, and the browse controller's titles, start
// folders, coded paths and answers.

#include "popupfixture.h"

#include "browserpopup.h"
#include "genericfilepopups.h"
#include "startuppopup.h"

#include "filefield.h"
#include "lineedit.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

namespace {

RkGui::LineEdit *nameFieldOf(QWidget *popup) {
  return popup->findChild<RkGui::LineEdit *>("FileBrowserPopupNameField");
}
QPushButton *okButtonOf(QWidget *popup) {
  return popup->findChild<QPushButton *>("FileBrowserPopupOkButton");
}

const QString overwriteQuestion = "File %1 already exists.\nDo you want to overwrite it?";

// Records the parent the dialog has each time it is shown.
class ShowWatcher final : public QObject {
public:
  QList<QWidget *> m_parents;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show)
      m_parents.append(static_cast<QWidget *>(watched)->parentWidget());
    return false;
  }
};

}  // namespace

class GenericFilePopupsTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  TFilePath m_folder;  // the drawings folder: a.png, sub/b.png, old.xml

  TFilePath at(const QString &name) const { return m_folder + TFilePath(name); }
  BrowserPopupController *controller() const { return BrowserPopupController::instance(); }

private slots:
  void initTestCase() {
    // Registered while the program starts, before any window exists.
    QVERIFY(RkGui::FileField::getBrowserPopupController());
    QCOMPARE(RkGui::FileField::getBrowserPopupController(),
             static_cast<RkGui::FileField::BrowserPopupController *>(controller()));

    m_fixture.setUp();
    m_folder = m_fixture.projectFolder(TProject::Drawings);
    for (const char *name : {"a.png", "sub/b.png", "old.xml"})
      PopupFixture::touch(m_folder.getQString() + "/" + name);
  }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::resetInteractive();
    BrowserPopupController::install();
  }

  // The typed name is completed with the first filter type unless it already
  // ends with one of them, in the browser's folder; folder mode adds nothing.
  void saveCompletesTheName_data() {
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<bool>("folderMode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");  // relative to the folder
    QTest::newRow("plain name") << QStringList{"xml"} << false << "preset" << "preset.xml";
    QTest::newRow("with the type") << QStringList{"xml"} << false << "preset.xml"
                                   << "preset.xml";
    QTest::newRow("another type") << QStringList{"xml"} << false << "preset.txt"
                                  << "preset.txt.xml";
    QTest::newRow("second type") << QStringList{"xml", "txt"} << false << "preset.txt"
                                 << "preset.txt";
    QTest::newRow("type compared by case") << QStringList{"xml"} << false << "preset.XML"
                                           << "preset.XML.xml";
    QTest::newRow("folder mode") << QStringList{"xml"} << true << "sub" << "sub";
  }
  void saveCompletesTheName() {
    QFETCH(QStringList, filters);
    QFETCH(bool, folderMode);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    GenericSaveFilePopup popup("Save Preset");
    popup.setFilterTypes(filters);
    popup.setFileMode(folderMode);
    popup.setFolder(m_folder);
    // In folder mode the typed text is the folder's path.
    RkGui::ScriptedAnswers::pushText(folderMode ? at(typed).getQString() : typed);
    QCOMPARE(popup.getPath(), at(expected));
    QCOMPARE(PopupFixture::askedTexts(), QStringList{"Save Preset"});
    QVERIFY(!QFileInfo::exists(at(expected).getQString()) || folderMode);
  }

  // Writing over an existing file is asked once: Overwrite gives the path,
  // Cancel or closing the question keeps the dialog open with the name as typed.
  void saveAsksBeforeOverwriting_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("overwrite") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }
  void saveAsksBeforeOverwriting() {
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    const QString question = overwriteQuestion.arg(at("old.xml").getQString());

    GenericSaveFilePopup popup("Save Preset");
    popup.setFilterTypes({"xml"});
    popup.setFolder(m_folder);
    RkGui::ScriptedAnswers::pushText("old");
    RkGui::ScriptedAnswers::push(answer);
    QCOMPARE(popup.getPath(), accepted ? at("old.xml") : TFilePath());
    QCOMPARE(PopupFixture::askedTexts(), (QStringList{"Save Preset", question}));

    // Shown non-modally, a refused overwrite leaves the dialog up.
    RkGui::ScriptedAnswers::clear();
    popup.show();
    popup.setFolder(m_folder);
    nameFieldOf(&popup)->setText("old");
    RkGui::ScriptedAnswers::push(answer);
    okButtonOf(&popup)->click();
    QCOMPARE(popup.isVisible(), !accepted);
    QCOMPARE(PopupFixture::askedTexts(), QStringList{question});
    QCOMPARE(popup.getCurrentPath(), accepted ? at("old.xml") : at("old"));
    popup.hide();
  }

  void saveReturnInTheNameFieldPressesOk() {
    GenericSaveFilePopup popup("Save Preset");
    popup.setFilterTypes({"xml"});
    popup.setFolder(m_folder);
    popup.show();
    QSignalSpy pressed(okButtonOf(&popup), &QPushButton::clicked);
    nameFieldOf(&popup)->setText("fresh");
    emit nameFieldOf(&popup)->returnPressedNow();
    QTRY_COMPARE(pressed.count(), 1);
    QVERIFY(!popup.isVisible());
    QCOMPARE(popup.getCurrentPath(), at("fresh.xml"));
  }

  // The load dialog takes only files that exist; OK on a missing name does
  // nothing, silently, and on a folder's name opens that folder.
  void loadTakesExistingPaths_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("file") << "a.png" << true;
    QTest::newRow("folder") << "sub" << false;
    QTest::newRow("missing") << "nothing.png" << false;
  }
  void loadTakesExistingPaths() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    GenericLoadFilePopup popup("Load Preset");
    popup.setFolder(m_folder);
    RkGui::ScriptedAnswers::pushText(typed);
    QCOMPARE(popup.getPath(), accepted ? at(typed) : TFilePath());
    QCOMPARE(PopupFixture::askedTexts(), QStringList{"Load Preset"});

    popup.show();
    nameFieldOf(&popup)->setText(typed);
    okButtonOf(&popup)->click();
    QCOMPARE(popup.isVisible(), !accepted);
    QCOMPARE(PopupFixture::askedTexts(), QStringList{"Load Preset"});
    popup.hide();
  }

  // The browse dialog's title follows the mode; it opens in the folder of
  // the path the field holds, decoding an alias, and in folder mode shows
  // that path in the name field.
  void browseStartsFromTheFieldsPath_data() {
    QTest::addColumn<bool>("folderMode");
    QTest::addColumn<QString>("lastPath");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");  // relative to the drawings folder
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << false << at("sub/b.png").getQString() << "File Browser" << "sub"
                          << "";
    QTest::newRow("missing file") << false << at("sub/gone.png").getQString()
                                  << "File Browser" << "sub" << "";
    QTest::newRow("alias") << false << "+drawings/sub/gone.png" << "File Browser" << "sub"
                           << "";
    QTest::newRow("folder") << true << at("sub").getQString() << "Choose Folder" << "sub"
                            << at("sub").getQString();
    QTest::newRow("no path") << false << "" << "File Browser" << "." << "";
  }
  void browseStartsFromTheFieldsPath() {
    QFETCH(bool, folderMode);
    QFETCH(QString, lastPath);
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    RkGui::ScriptedAnswers::push(0);  // cancelled at once
    controller()->openPopup({"png"}, folderMode, lastPath, nullptr);
    QVERIFY(!controller()->isExecute());
    BrowserPopup *popup = controller()->getBrowserPopup();
    QVERIFY(popup);
    QCOMPARE(popup->windowTitle(), title);
    QCOMPARE(PopupFixture::askedTexts(), QStringList{title});
    QCOMPARE(popup->getBrowser()->getFolder(), folder == "." ? m_folder : at(folder));
    QCOMPARE(popup->getBrowser()->getFilterTypes(), QStringList{"png"});
    QCOMPARE(nameFieldOf(popup)->text(), name);
    QCOMPARE(okButtonOf(popup)->text(), QString("Choose"));
    QCOMPARE(popup->parentWidget(), static_cast<QWidget *>(m_fixture.m_window));
  }

  // After a project switch, with scene-folder aliases preferred and a saved
  // scene, the browse still opens where the field's path is.
  void browseAfterAProjectSwitch() {
    const int oldPriority =
        Preferences::instance()->getIntValue(PreferencesItemId::pathAliasPriority);
    Preferences::instance()->setValue(PreferencesItemId::pathAliasPriority,
                                      int(Preferences::SceneFolderAlias), true);
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    scene->setScenePath(m_folder + TFilePath("shot.zmr"));
    TProject other;
    const QString otherFile = m_fixture.m_dir.filePath("switch/switch.zmrproject");
    QVERIFY(other.save(TFilePath(otherFile)));
    // Put back also when a check fails, so later tests see the sandbox.
    struct Restore {
      PopupFixture &fixture;
      KravoScene *scene;
      int priority;
      ~Restore() {
        TProjectManager::instance()->setCurrentProjectPath(TFilePath(fixture.sandboxFile()));
        scene->setUntitled();
        Preferences::instance()->setValue(PreferencesItemId::pathAliasPriority, priority, true);
      }
    } restore{m_fixture, scene, oldPriority};
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(TFilePath(otherFile)));

    RkGui::ScriptedAnswers::pushText("b.png");
    controller()->openPopup({"png"}, false, at("sub/b.png").getQString(), nullptr);
    QCOMPARE(controller()->getBrowserPopup()->getBrowser()->getFolder(), at("sub"));
    QVERIFY(controller()->isExecute());
    QCOMPARE(controller()->getPath(false), at("sub/b.png").getQString());
  }

  // An accepted browse gives the path coded or not; getPath clears the
  // answer. A missing path is reported and, like Cancel, keeps the path
  // accepted before.
  void browseAnswers() {
    RkGui::ScriptedAnswers::pushText(at("a.png").getQString());
    controller()->openPopup({"png"}, false, at("sub/b.png").getQString(), nullptr);
    QVERIFY(controller()->isExecute());
    QCOMPARE(controller()->getPath(false), at("a.png").getQString());
    QVERIFY(!controller()->isExecute());
    QCOMPARE(controller()->getPath(true), QString("+drawings/a.png"));

    // A level picked by its name counts as existing.
    PopupFixture::touch(at("walk.0001.png").getQString());
    RkGui::ScriptedAnswers::pushText(at("walk..png").getQString());
    controller()->openPopup({"png"}, false, QString(), nullptr);
    QVERIFY(controller()->isExecute());
    QCOMPARE(controller()->getPath(false), at("walk..png").getQString());

    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(at("gone.png").getQString());
    controller()->openPopup({"png"}, false, QString(), nullptr);
    QVERIFY(!controller()->isExecute());
    QCOMPARE(PopupFixture::askedTexts(),
             (QStringList{"File Browser",
                          QString("Path %1 doesn't exists.").arg(at("gone.png").getQString())}));
    QCOMPARE(controller()->getPath(false), at("walk..png").getQString());
    // A missing sequence is named by its frames' name.
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(at("gone..png").getQString());
    controller()->openPopup({"png"}, false, QString(), nullptr);
    QVERIFY(!controller()->isExecute());
    QCOMPARE(PopupFixture::askedTexts().last(),
             QString("Path %1 (image sequence) doesn't exists.").arg(at("gone.png").getQString()));

    RkGui::ScriptedAnswers::push(0);
    controller()->openPopup({}, true, m_folder.getQString(), nullptr);
    QVERIFY(!controller()->isExecute());
    QCOMPARE(controller()->getPath(false), at("walk..png").getQString());

    RkGui::ScriptedAnswers::pushText(at("sub").getQString());
    controller()->openPopup({}, true, m_folder.getQString(), nullptr);
    QVERIFY(controller()->isExecute());
    QCOMPARE(controller()->getPath(false), at("sub").getQString());
  }

  // A FileField browses through the program's dialog and takes the coded
  // path; Cancel changes nothing.
  void fileFieldBrowsesThroughTheProgramsDialog_data() {
    QTest::addColumn<bool>("folderMode");
    QTest::addColumn<QString>("answer");  // empty: cancelled
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << false << at("sub/b.png").getQString() << "File Browser"
                          << "+drawings/sub/b.png";
    QTest::newRow("folder") << true << at("sub").getQString() << "Choose Folder"
                            << "+drawings/sub";
    QTest::newRow("cancelled") << false << "" << "File Browser" << "";
  }
  void fileFieldBrowsesThroughTheProgramsDialog() {
    QFETCH(bool, folderMode);
    QFETCH(QString, answer);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    RkGui::FileField field(nullptr, at("a.png").getQString());
    field.setFileMode(folderMode ? QFileDialog::Directory : QFileDialog::ExistingFile);
    QSignalSpy changed(&field, &RkGui::FileField::pathChanged);
    if (answer.isEmpty())
      RkGui::ScriptedAnswers::push(0);
    else
      RkGui::ScriptedAnswers::pushText(answer);
    field.browseDirectory();
    QCOMPARE(PopupFixture::askedTexts(), QStringList{title});
    QCOMPARE(field.getPath(), expected.isEmpty() ? at("a.png").getQString() : expected);
    QCOMPARE(changed.count(), expected.isEmpty() ? 0 : 1);
    QVERIFY(!controller()->isExecute());
  }

  // A field inside another window lends the dialog to that window while it
  // runs, so it stays above it; the main window gets it back afterwards.
  void browseFromAnotherWindow() {
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *field  = new RkGui::FileField(&window, at("a.png").getQString());
    field->setFileMode(QFileDialog::ExistingFile);
    layout->addWidget(field);
    window.show();

    RkGui::ScriptedAnswers::push(0);
    controller()->openPopup({}, false, QString(), nullptr);  // makes the dialog
    BrowserPopup *popup = controller()->getBrowserPopup();
    QVERIFY(popup);
    const Qt::WindowFlags flags = popup->windowFlags();
    ShowWatcher watcher;
    popup->installEventFilter(&watcher);

    RkGui::ScriptedAnswers::pushText(at("sub/b.png").getQString());
    field->browseDirectory();
    QCOMPARE(field->getPath(), QString("+drawings/sub/b.png"));
    QCOMPARE(watcher.m_parents, QList<QWidget *>{&window});
    QCOMPARE(popup->parentWidget(), static_cast<QWidget *>(m_fixture.m_window));
    QCOMPARE(popup->windowFlags(), flags);
    popup->removeEventFilter(&watcher);
  }

  // The start-up dialog's "open project" browses for a folder through the
  // same dialog and takes the project found there.
  void startupOpensAProjectThroughTheBrowser() {
    TProject other;
    const QString otherFile = m_fixture.m_dir.filePath("elsewhere/other/other.zmrproject");
    QVERIFY(other.save(TFilePath(otherFile)));
    StartupPopup startup;
    RkGui::ScriptedAnswers::pushText(QFileInfo(otherFile).path());
    startup.findChild<QPushButton *>("openProjectButton")->click();
    QCOMPARE(PopupFixture::askedTexts().value(0), QString("Choose Folder"));
    QCOMPARE(TProjectManager::instance()->getCurrentProjectPath(), TFilePath(otherFile));
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(TFilePath(m_fixture.sandboxFile())));
  }
};

QTEST_MAIN(GenericFilePopupsTest)
#include "tst_popup_genericfilepopups.moc"
