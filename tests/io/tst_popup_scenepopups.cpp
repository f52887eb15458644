// The four scene dialogs, offscreen on a real project: their titles and
// types, Load Scene's start folder by room, the type and existence checks,
// double clicks, the save dialogs' name field and project check, the two
// commands that toggle the save dialogs and the modal runs the document
// operations use.

#include "popupfixture.h"
#include "menucommands.h"

#include "scenepopups.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "lineedit.h"
#include "rkitemview.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

enum Kind { LoadScene, LoadSubScene, SaveSceneAs, SaveSubSceneAs };

std::unique_ptr<FileBrowserPopup> makePopup(int kind) {
  switch (kind) {
  case LoadScene:
    return std::make_unique<LoadScenePopup>();
  case LoadSubScene:
    return std::make_unique<LoadSubScenePopup>();
  case SaveSceneAs:
    return std::make_unique<SaveSceneAsPopup>();
  default:
    return std::make_unique<SaveSubSceneAsPopup>();
  }
}

RkGui::LineEdit *nameField(QWidget *popup) {
  return popup->findChild<RkGui::LineEdit *>("FileBrowserPopupNameField");
}
QPushButton *okButton(QWidget *popup) {
  return popup->findChild<QPushButton *>("FileBrowserPopupOkButton");
}
QPushButton *cancelButton(QWidget *popup) {
  return popup->findChild<QPushButton *>("FileBrowserPopupCancelButton");
}
FileBrowser *browserOf(FileBrowserPopup *popup) {
  return static_cast<FileBrowser *>(popup->getBrowser());
}

// Runs check on the modal dialog once it is up, then closes it with Cancel,
// also when a check fails (the failure is reported, the run never hangs).
void onModalDialog(std::function<void(FileBrowserPopup *)> check) {
  QTimer::singleShot(0, [check]() {
    // The dialog is up: message boxes it shows now count as closed instead
    // of waiting for a person.
    RkGui::ScriptedAnswers::resetInteractive();
    QWidget *modal = QApplication::activeModalWidget();
    struct Closer {
      QWidget *widget;
      ~Closer() {
        if (auto *popup = qobject_cast<FileBrowserPopup *>(widget))
          cancelButton(popup)->click();
        else if (auto *dialog = qobject_cast<QDialog *>(widget))
          dialog->reject();
      }
    } closer{modal};
    auto *popup = qobject_cast<FileBrowserPopup *>(modal);
    QVERIFY(popup);
    check(popup);
  });
}

}  // namespace

class ScenePopupsTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;

  TFilePath scenes() const { return m_fixture.projectFolder(TProject::Scenes); }
  TFilePath scene(const QString &name) const { return scenes() + TFilePath(name); }
  KravoScene *currentScene() const { return TApp::instance()->getCurrentScene()->getScene(); }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    PopupFixture::touch(scene("shot.zmr").getQString());
    PopupFixture::touch(scene("take.xdts").getQString());
  }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    m_fixture.m_room->setName("Xsheet");
  }

  void titlesAndTypes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("okText");
    QTest::addColumn<QStringList>("types");
    QTest::newRow("load") << int(LoadScene) << "Load Scene" << "Load"
                          << QStringList{"zmr", "xdts"};
    QTest::newRow("load sub") << int(LoadSubScene) << "Load Sub-Scene" << "Load"
                              << QStringList{"zmr"};
    QTest::newRow("save") << int(SaveSceneAs) << "Save Scene" << "Save" << QStringList{"zmr"};
    QTest::newRow("save sub") << int(SaveSubSceneAs) << "Sub-Scene" << "Save" << QStringList{};
  }
  void titlesAndTypes() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, okText);
    QFETCH(QStringList, types);
    const auto popup = makePopup(kind);
    QCOMPARE(popup->windowTitle(), title);
    QCOMPARE(okButton(popup.get())->text(), okText);
    QCOMPARE(popup->getBrowser()->getFilterTypes(), types);
    QCOMPARE(popup->parentWidget(), static_cast<QWidget *>(m_fixture.m_window));
  }

  void loadSceneStartsByRoom_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<int>("folder");
    QTest::newRow("xsheet room") << "Xsheet" << int(TProject::Scenes);
    QTest::newRow("ink and paint") << "InknPaint" << int(TProject::Drawings);
    QTest::newRow("cleanup") << "Cleanup" << int(TProject::Drawings);
    QTest::newRow("palettes") << "PltEdit" << int(TProject::Palettes);
    QTest::newRow("case counts") << "inknpaint" << int(TProject::Scenes);
  }
  void loadSceneStartsByRoom() {
    QFETCH(QString, room);
    QFETCH(int, folder);
    m_fixture.m_room->setName(room);
    QCOMPARE(TApp::instance()->getCurrentRoomName(), room);
    LoadScenePopup popup;
    QCOMPARE(popup.getBrowser()->getFolder(), m_fixture.projectFolder(folder));
    popup.show();
    QCOMPARE(popup.getBrowser()->getFolder(), m_fixture.projectFolder(folder));
    popup.hide();
  }

  void startFolders_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("titled");
    QTest::addColumn<QString>("folder");  // "scenes" or "scene's"
    QTest::newRow("load sub") << int(LoadSubScene) << true << "scenes";
    QTest::newRow("save, untitled") << int(SaveSceneAs) << false << "scenes";
    QTest::newRow("save, titled") << int(SaveSceneAs) << true << "scene's";
    QTest::newRow("save sub, untitled") << int(SaveSubSceneAs) << false << "scenes";
    QTest::newRow("save sub, titled") << int(SaveSubSceneAs) << true << "scene's";
  }
  void startFolders() {
    QFETCH(int, kind);
    QFETCH(bool, titled);
    QFETCH(QString, folder);
    const TFilePath sceneFolder = m_fixture.projectFolder(TProject::Drawings) + TFilePath("seq");
    if (titled) currentScene()->setScenePath(sceneFolder + TFilePath("shot.zmr"));
    const auto popup = makePopup(kind);
    popup->show();
    QCOMPARE(popup->getBrowser()->getFolder(), folder == "scenes" ? scenes() : sceneFolder);
    popup->hide();
    currentScene()->setUntitled();
  }

  // A wrong type or a missing file is refused with its message; the dialog
  // stays open. A typed name without type has none.
  void loadRefusals_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("suffix");  // the message after the path; empty: no refusal
    QTest::addColumn<bool>("byReturn");   // Return in the name field instead of OK
    QTest::newRow("png") << int(LoadScene) << "x.png" << " is not a scene file." << false;
    QTest::newRow("no type") << int(LoadScene) << "shot" << " is not a scene file." << false;
    QTest::newRow("missing") << int(LoadScene) << "missing.zmr" << " does not exist." << false;
    QTest::newRow("scene") << int(LoadScene) << "shot.zmr" << "" << false;
    QTest::newRow("exchange file") << int(LoadScene) << "take.xdts" << "" << false;
    QTest::newRow("sub: exchange file") << int(LoadSubScene) << "take.xdts"
                                        << " is not a scene file." << false;
    QTest::newRow("sub: missing") << int(LoadSubScene) << "gone.zmr" << " does not exist." << false;
    QTest::newRow("sub: scene") << int(LoadSubScene) << "shot.zmr" << "" << false;
    QTest::newRow("missing, by Return") << int(LoadScene) << "missing.zmr" << " does not exist."
                                        << true;
    // A full path is not joined onto the folder shown.
    QTest::newRow("full path") << int(LoadScene) << "ELSEWHERE/gone.zmr" << " does not exist."
                               << false;
    QTest::newRow("full path, by Return")
        << int(LoadScene) << "ELSEWHERE/gone.zmr" << " does not exist." << true;
  }
  void loadRefusals() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, suffix);
    QFETCH(bool, byReturn);
    typed.replace("ELSEWHERE", m_fixture.m_dir.filePath("elsewhere"));
    const auto popup = makePopup(kind);
    popup->setFolder(scenes());
    popup->show();
    nameField(popup.get())->setText(typed);
    if (byReturn) {
      nameField(popup.get())->setFocus();
      QTest::keyClick(nameField(popup.get()), Qt::Key_Return);
      QTRY_VERIFY(!PopupFixture::askedTexts().isEmpty());
    } else {
      okButton(popup.get())->click();
    }
    const QStringList asked = PopupFixture::askedTexts();
    if (suffix.isEmpty()) {
      for (const QString &text : asked) {
        QVERIFY2(!text.endsWith(" is not a scene file."), qPrintable(text));
        QVERIFY2(!text.endsWith(" does not exist."), qPrintable(text));
      }
    } else {
      const QString path = QDir::isAbsolutePath(typed) ? typed : scene(typed).getQString();
      QCOMPARE(asked, QStringList{path + suffix});
      QVERIFY(popup->isVisible());
    }
    popup->hide();
  }

  // A double click on a scene file runs OK in Load Scene (here it finds the
  // file gone) and only selects in Load Sub-Scene.
  void doubleClick_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("runsOk");
    QTest::newRow("load") << int(LoadScene) << true;
    QTest::newRow("load sub") << int(LoadSubScene) << false;
  }
  void doubleClick() {
    QFETCH(int, kind);
    QFETCH(bool, runsOk);
    const TFilePath doomed = scene("doomed.zmr");
    PopupFixture::touch(doomed.getQString());
    const auto popup = makePopup(kind);
    popup->setFolder(scenes());
    popup->show();
    FileBrowser *browser = browserOf(popup.get());
    browser->selectItems({doomed});
    QCOMPARE(popup->getCurrentPath(), doomed);
    const int row = browser->findIndexWithPath(doomed);
    QVERIFY(row >= 0);
    QVERIFY(QFile::remove(doomed.getQString()));
    browser->getItemViewer()->notifyDoubleClick(row);
    QCOMPARE(PopupFixture::askedTexts(),
             runsOk ? QStringList{doomed.getQString() + " does not exist."} : QStringList());
    popup->hide();
  }

  // The load dialogs start each showing with an empty name; the save
  // dialogs keep it.
  void showingClearsLoadNames_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("load") << int(LoadScene) << true;
    QTest::newRow("load sub") << int(LoadSubScene) << true;
    QTest::newRow("save") << int(SaveSceneAs) << false;
    QTest::newRow("save sub") << int(SaveSubSceneAs) << false;
  }
  void showingClearsLoadNames() {
    QFETCH(int, kind);
    QFETCH(bool, cleared);
    const auto popup = makePopup(kind);
    popup->setFilename(TFilePath("typed.zmr"));
    popup->show();
    QCOMPARE(nameField(popup.get())->text(), cleared ? QString() : QString("typed.zmr"));
    popup->hide();
  }

  // Save Scene refuses a blank name silently and a folder outside the
  // project with the warning; Save Sub-Scene checks neither. Return in the
  // name field presses OK.
  void saveNames_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("outside");
    QTest::addColumn<QStringList>("expected");
    const QStringList projectWarning{
        "You cannot save a scene outside of the current project's folder."};
    QTest::newRow("blank") << int(SaveSceneAs) << "   " << false << QStringList();
    QTest::newRow("outside") << int(SaveSceneAs) << "shot" << true << projectWarning;
    QTest::newRow("bad name") << int(SaveSceneAs) << "sh*t" << false
                              << QStringList{"A filename cannot be empty or contain any of the "
                                             "following characters:\n \\ / : * ? \" < > |"};
    QTest::newRow("sub, outside") << int(SaveSubSceneAs) << "shot" << true << QStringList();
  }
  void saveNames() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(bool, outside);
    QFETCH(QStringList, expected);
    const QString elsewhere = m_fixture.m_dir.filePath("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    const auto popup = makePopup(kind);
    popup->show();
    popup->setFolder(outside ? TFilePath(elsewhere) : scenes());
    nameField(popup.get())->setFocus();
    nameField(popup.get())->setText(typed);
    QTest::keyClick(nameField(popup.get()), Qt::Key_Return);
    // Return presses OK, which clicks at the end of its short animation.
    QVERIFY(okButton(popup.get())->isDown());
    QTRY_VERIFY(!okButton(popup.get())->isDown());
    QCOMPARE(PopupFixture::askedTexts(), expected);
    if (kind == SaveSceneAs) {
      QVERIFY(popup->isVisible());
      const QString folder = outside ? elsewhere : scenes().getQString();
      QVERIFY(!QFileInfo::exists(folder + "/" + typed.trimmed() + ".zmr"));
    }
    popup->hide();
  }

  // Each command toggles its own kept dialog.
  void commandsToggleSaveDialogs_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("save as") << "MI_SaveSceneAs" << "Save Scene";
    QTest::newRow("save sub as") << "MI_SaveSubxsheetAs" << "Sub-Scene";
  }
  void commandsToggleSaveDialogs() {
    QFETCH(QString, command);
    QFETCH(QString, title);
    const QByteArray id = command.toLatin1();
    enableMenuCommand(id.constData());
    auto shownWith = [&title]() -> FileBrowserPopup * {
      for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == title)
          return qobject_cast<FileBrowserPopup *>(widget);
      return nullptr;
    };
    QVERIFY(!shownWith());
    QVERIFY(CommandManager::instance()->execute(id.constData()));
    FileBrowserPopup *popup = shownWith();
    QVERIFY(popup);
    QVERIFY(!popup->isModal());
    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QVERIFY(!shownWith());
    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QCOMPARE(shownWith(), popup);
    popup->hide();
  }

  // The document operations run kept instances modally; Cancel gives false.
  void modalRuns() {
    // Offscreen the dialogs are shown only when a test says it drives them;
    // each run is driven by onModalDialog.
    RkGui::ScriptedAnswers::setInteractive(true);
    FileBrowserPopup *first = nullptr;
    onModalDialog([&](FileBrowserPopup *popup) {
      first = popup;
      QCOMPARE(popup->windowTitle(), QString("Load Scene"));
      QCOMPARE(popup->getBrowser()->getFolder(), scenes());
    });
    QVERIFY(!ScenePopups::runLoadScene());
    RkGui::ScriptedAnswers::setInteractive(true);
    onModalDialog([&](FileBrowserPopup *popup) { QCOMPARE(popup, first); });
    QVERIFY(!ScenePopups::runLoadScene());

    RkGui::ScriptedAnswers::setInteractive(true);
    onModalDialog([&](FileBrowserPopup *popup) {
      QCOMPARE(popup->windowTitle(), QString("Save Scene"));
      // A blank name keeps the dialog open, without a message.
      popup->setFolder(scenes());
      nameField(popup)->setText(" ");
      okButton(popup)->click();
      QVERIFY(popup->isVisible());
      QCOMPARE(PopupFixture::askedTexts().last(), QString("Save Scene"));
    });
    QVERIFY(!ScenePopups::runSaveSceneAs());

    RkGui::ScriptedAnswers::setInteractive(true);
    onModalDialog([&](FileBrowserPopup *popup) {
      QCOMPARE(popup->windowTitle(), QString("Load Sub-Scene"));
    });
    QVERIFY(!ScenePopups::runLoadSubScene());
    RkGui::ScriptedAnswers::setInteractive(true);
    onModalDialog([&](FileBrowserPopup *popup) {
      QCOMPARE(popup->windowTitle(), QString("Sub-Scene"));
    });
    QVERIFY(!ScenePopups::runSaveSubSceneAs());
  }

  // Through the scripted-answer seam the runs never wait: a queued text is
  // typed and OK pressed once, a queued close cancels, and with nothing
  // queued the dialog counts as cancelled. Each run is asked by its title.
  void scriptedRuns_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer");  // "<closed>": a queued close; "": nothing queued
    QTest::addColumn<QStringList>("asked");
    const QString shot = "shot.zmr";
    QTest::newRow("load, nothing queued") << int(LoadScene) << "" << QStringList{"Load Scene"};
    QTest::newRow("load, closed") << int(LoadScene) << "<closed>" << QStringList{"Load Scene"};
    QTest::newRow("load, wrong type")
        << int(LoadScene) << "x.png"
        << QStringList{"Load Scene", scene("x.png").getQString() + " is not a scene file."};
    QTest::newRow("load sub, missing absolute")
        << int(LoadSubScene) << m_fixture.m_dir.filePath("gone/gone.zmr")
        << QStringList{"Load Sub-Scene", m_fixture.m_dir.filePath("gone/gone.zmr") +
                                             " does not exist."};
    QTest::newRow("save, blank") << int(SaveSceneAs) << "  " << QStringList{"Save Scene"};
    QTest::newRow("save sub, closed") << int(SaveSubSceneAs) << "<closed>"
                                      << QStringList{"Sub-Scene"};
  }
  void scriptedRuns() {
    QFETCH(int, kind);
    QFETCH(QString, answer);
    QFETCH(QStringList, asked);
    if (answer == "<closed>")
      RkGui::ScriptedAnswers::push(0);
    else if (!answer.isEmpty())
      RkGui::ScriptedAnswers::pushText(answer);
    bool accepted = true;
    switch (kind) {
    case LoadScene:
      accepted = ScenePopups::runLoadScene();
      break;
    case LoadSubScene:
      accepted = ScenePopups::runLoadSubScene();
      break;
    case SaveSceneAs:
      accepted = ScenePopups::runSaveSceneAs();
      break;
    default:
      accepted = ScenePopups::runSaveSubSceneAs();
    }
    QVERIFY(!accepted);
    QCOMPARE(PopupFixture::askedTexts(), asked);
    QCOMPARE(RkGui::ScriptedAnswers::pendingCount(), 0);
    QVERIFY(!QApplication::activeModalWidget());
  }
};

QTEST_MAIN(ScenePopupsTest)
#include "tst_popup_scenepopups.moc"
