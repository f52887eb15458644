// The file dialog base, offscreen on a real project folder: how OK and
// Apply turn the browser selection or the typed name into paths and refuse
// bad names, folder mode, the history view, saving mode, the project check,
// the start folder per project, the size kept between showings and the
// selection put aside while the dialog is shown.

#include "popupfixture.h"

#include "filebrowserpopup.h"
#include "filebrowserhooks.h"
#include "fileselection.h"

#include "lineedit.h"
#include "tselectionhandle.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Records what it was asked to act on and answers as told.
class RecordingPopup final : public FileBrowserPopup {
public:
  explicit RecordingPopup(int options = STANDARD, const QString &applyText = QString())
      : FileBrowserPopup("Recording", options, applyText) {}

  bool m_result = false;
  int m_initCount = 0;
  TFilePath m_initFolder;
  std::vector<std::set<TFilePath>> m_executed, m_applied;

  FileBrowser *browser() const { return static_cast<FileBrowser *>(getBrowser()); }
  RkGui::LineEdit *nameField() const { return m_nameField; }
  QLabel *nameLabel() const { return m_nameFieldLabel; }
  QPushButton *okButton() const { return m_okButton; }
  QPushButton *applyButton() const { return m_applyButton; }
  void selectFromBrowser(const std::set<TFilePath> &paths) {
    emit getBrowser()->filePathsSelected(paths, std::list<std::vector<TFrameId>>(paths.size()));
  }

protected:
  void initFolder() override {
    ++m_initCount;
    if (!m_initFolder.isEmpty()) setFolder(m_initFolder);
  }
  bool execute() override {
    m_executed.push_back(m_selectedPaths);
    return m_result;
  }
  bool executeApply() override {
    m_applied.push_back(m_selectedPaths);
    return m_result;
  }
};

// A selection that is current before a dialog shows.
class PlainSelection final : public TSelection {
public:
  bool isEmpty() const override { return false; }
  void selectNone() override {}
};

const QString fileNameError =
    "A filename cannot be empty or contain any of the following characters:\n"
    " \\ / : * ? \" < > |";

}  // namespace

class FileBrowserPopupTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;
  TFilePath m_folder;  // a folder with a.png, b.png, c.png and sub/

  TFilePath at(const QString &name) const { return m_folder + TFilePath(name); }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    m_folder = TFilePath(m_fixture.sandboxFolder()) + TFilePath("drawings");
    for (const char *name : {"a.png", "b.png", "c.png"})
      PopupFixture::touch(m_folder.getQString() + "/" + name);
    QVERIFY(QDir().mkpath(at("sub").getQString()));
  }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() { RkGui::ScriptedAnswers::clear(); }

  void layoutAndOptions() {
    RecordingPopup popup(FileBrowserPopup::WITH_APPLY_BUTTON);
    QCOMPARE(popup.parentWidget(), static_cast<QWidget *>(m_fixture.m_window));
    QCOMPARE(popup.windowTitle(), QString("Recording"));
    QVERIFY(!popup.isModal());
    QCOMPARE(popup.applyButton()->text(), QString("Apply"));
    QCOMPARE(popup.nameLabel()->text(), QString("File name:"));
    for (QPushButton *button : {popup.okButton(), popup.applyButton()}) {
      QCOMPARE(button->maximumWidth(), 100);
      QVERIFY(!button->autoDefault());
    }
    QCOMPARE(popup.size(), QSize(800, 600));
    const QPoint mainCenter =
        m_fixture.m_window->mapToGlobal(m_fixture.m_window->rect().center());
    QVERIFY((popup.geometry().center() - mainCenter).manhattanLength() <= 2);

    RecordingPopup custom(FileBrowserPopup::WITH_APPLY_BUTTON, "Convert");
    QCOMPARE(custom.applyButton()->text(), QString("Convert"));
    RecordingPopup plain;
    QVERIFY(!plain.applyButton());

    plain.setOkText("Save");
    QCOMPARE(plain.okButton()->text(), QString("Save"));
    // Now a saving dialog: an emptied browser selection keeps the name.
    plain.setFolder(m_folder);
    plain.nameField()->setText("keep");
    plain.selectFromBrowser({});
    QCOMPARE(plain.nameField()->text(), QString("keep"));
  }

  // A typed name wins over the browser selection; a refused one shows the
  // message, calls nothing and leaves the selection as it was.
  void typedNames_data() {
    QTest::addColumn<bool>("folderMode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectedPath");  // relative to the folder; empty: refused
    QTest::addColumn<QString>("expectedMessage");

    QTest::newRow("nothing typed") << false << "" << "b.png" << "";
    QTest::newRow("plain name") << false << "shot" << "shot" << "";
    QTest::newRow("name with type") << false << "shot.zmr" << "shot.zmr" << "";
    QTest::newRow("colon") << false << "a:b" << "" << fileNameError;
    QTest::newRow("question mark") << false << "why?.png" << "" << fileNameError;
    QTest::newRow("empty base name") << false << ".png" << "" << fileNameError;
    QTest::newRow("reserved") << false << "con.zmr" << ""
                              << "\"con\" is a name reserved by the operating system: please "
                                 "choose another name.";
    QTest::newRow("folder mode skips the name test")
        << true << "odd:name" << "." << "";
    QTest::newRow("folder mode, reserved") << true << "AUX" << ""
                                           << "\"AUX\" is a name reserved by the operating "
                                              "system: please choose another name.";
  }
  void typedNames() {
    QFETCH(bool, folderMode);
    QFETCH(QString, typed);
    QFETCH(QString, expectedPath);
    QFETCH(QString, expectedMessage);

    RecordingPopup popup;
    popup.setFileMode(folderMode);
    popup.setFolder(m_folder);
    popup.browser()->selectItems({at("b.png")});
    popup.nameField()->setText(typed);
    popup.onOkPressed();

    if (expectedPath.isEmpty()) {
      QVERIFY(popup.m_executed.empty());
      QCOMPARE(popup.getCurrentPathSet(), std::set<TFilePath>{at("b.png")});
    } else {
      QCOMPARE(int(popup.m_executed.size()), 1);
      const TFilePath expected = expectedPath == "." ? m_folder : at(expectedPath);
      QCOMPARE(popup.m_executed[0], std::set<TFilePath>{expected});
      // The browser's selection is cleared; the dialog keeps the paths.
      QVERIFY(popup.browser()->getSelection()->isEmpty());
      QCOMPARE(popup.getCurrentPathSet(), std::set<TFilePath>{expected});
    }
    QCOMPARE(PopupFixture::askedTexts(),
             expectedMessage.isEmpty() ? QStringList() : QStringList{expectedMessage});
  }

  // Without multiple selection only the first path in set order counts.
  void multipleSelection_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expectedCount");
    QTest::newRow("single") << int(FileBrowserPopup::STANDARD) << 1;
    QTest::newRow("multiple") << int(FileBrowserPopup::MULTISELECTION) << 2;
  }
  void multipleSelection() {
    QFETCH(int, options);
    QFETCH(int, expectedCount);
    RecordingPopup popup(options | FileBrowserPopup::WITH_APPLY_BUTTON);
    popup.setFolder(m_folder);
    for (bool apply : {false, true}) {
      popup.selectFromBrowser({at("c.png"), at("a.png")});
      apply ? popup.onApplyPressed() : popup.onOkPressed();
      const auto &calls = apply ? popup.m_applied : popup.m_executed;
      QCOMPARE(int(calls.size()), 1);
      QCOMPARE(int(calls[0].size()), expectedCount);
      QCOMPARE(*calls[0].begin(), at("a.png"));
      QCOMPARE(int(popup.getCurrentPathSet().size()), expectedCount);
    }
  }

  // OK closes only when execute says done; Apply never closes.
  void executeResult() {
    RecordingPopup popup(FileBrowserPopup::WITH_APPLY_BUTTON);
    popup.setFolder(m_folder);
    popup.show();
    popup.nameField()->setText("x.png");
    popup.m_result = false;
    popup.okButton()->click();
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.getCurrentPath(), at("x.png"));
    popup.m_result = true;
    popup.applyButton()->click();
    QVERIFY(popup.isVisible());
    QCOMPARE(int(popup.m_applied.size()), 1);
    popup.nameField()->setText("x.png");
    popup.okButton()->click();
    QVERIFY(!popup.isVisible());
    QCOMPARE(popup.result(), int(QDialog::Accepted));
    QCOMPARE(int(popup.m_executed.size()), 2);
  }

  // In folder mode OK acts on a selected folder, or on the shown folder when
  // a file is selected; Apply always on the shown folder; choosing a folder
  // in the tree selects it.
  void folderMode() {
    RecordingPopup popup(FileBrowserPopup::WITH_APPLY_BUTTON);
    popup.setFileMode(true);
    QCOMPARE(popup.nameLabel()->text(), QString("Folder name:"));
    popup.setFolder(m_folder);

    popup.browser()->selectItems({at("sub")});
    QCOMPARE(popup.nameField()->text(), at("sub").getQString());
    popup.nameField()->clear();
    popup.browser()->selectItems({at("sub")});
    popup.onOkPressed();
    QCOMPARE(popup.m_executed.back(), std::set<TFilePath>{at("sub")});

    popup.browser()->selectItems({at("a.png")});
    QCOMPARE(popup.nameField()->text(), m_folder.getQString());
    popup.nameField()->clear();
    popup.browser()->selectItems({at("a.png")});
    popup.onOkPressed();
    QCOMPARE(popup.m_executed.back(), std::set<TFilePath>{m_folder});

    popup.browser()->selectItems({at("sub")});
    popup.nameField()->clear();
    popup.browser()->selectItems({at("sub")});
    popup.onApplyPressed();
    QCOMPARE(popup.m_applied.back(), std::set<TFilePath>{m_folder});

    emit popup.getBrowser()->treeFolderChanged(at("sub"));
    QCOMPARE(popup.getCurrentPathSet(), std::set<TFilePath>{at("sub")});
    popup.setFileMode(false);
    QCOMPARE(popup.nameLabel()->text(), QString("File name:"));
    emit popup.getBrowser()->treeFolderChanged(m_folder);
    QCOMPARE(popup.getCurrentPathSet(), std::set<TFilePath>{at("sub")});
  }

  // With the browser on no folder (the history view), absolute paths are
  // used as they are and a relative one is refused.
  void historyView_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("absolute") << "/somewhere/else/shot.zmr" << true;
    QTest::newRow("relative") << "shot.zmr" << false;
  }
  void historyView() {
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    RecordingPopup popup;
    popup.setFolder(TFilePath());
    popup.onFilePathClicked(TFilePath(path));
    popup.nameField()->clear();
    popup.onOkPressed();
    QCOMPARE(int(popup.m_executed.size()), accepted ? 1 : 0);
    QCOMPARE(PopupFixture::askedTexts(),
             accepted ? QStringList() : QStringList{"Invalid file"});
  }

  // An emptied browser selection clears name and selection when opening,
  // keeps both when saving.
  void emptiedSelection_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("kept");
    QTest::newRow("opening") << int(FileBrowserPopup::STANDARD) << false;
    QTest::newRow("saving") << int(FileBrowserPopup::FOR_SAVING) << true;
  }
  void emptiedSelection() {
    QFETCH(int, options);
    QFETCH(bool, kept);
    RecordingPopup popup(options);
    popup.setFolder(m_folder);
    popup.browser()->selectItems({at("a.png")});
    QCOMPARE(popup.nameField()->text(), QString("a.png"));
    popup.selectFromBrowser({});
    QCOMPARE(popup.nameField()->text(), kept ? QString("a.png") : QString());
    QCOMPARE(popup.getCurrentPathSet().size(), size_t(kept ? 1 : 0));
  }

  // A saving dialog for scenes keeps them inside the current project's
  // folder, even when the folder outside exists; Apply does not check.
  void scenesStayInTheProject_data() {
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<bool>("outside");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("scene outside") << QStringList{"zmr"} << true << "shot" << true;
    QTest::newRow("scene inside") << QStringList{"zmr"} << false << "shot" << false;
    QTest::newRow("other type outside") << QStringList{"qsd"} << true << "shot" << false;
    // The typed text climbs out of the project folder.
    QTest::newRow("climbing out") << QStringList{"zmr"} << false
                                  << "../../../../elsewhere/shot" << true;
    QTest::newRow("climbing within") << QStringList{"zmr"} << false << "sub/../../shot" << false;
  }
  void scenesStayInTheProject() {
    QFETCH(QStringList, filter);
    QFETCH(bool, outside);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    const QString outsideFolder = m_fixture.m_dir.filePath("elsewhere");
    QVERIFY(QDir().mkpath(outsideFolder));
    RecordingPopup popup(FileBrowserPopup::FOR_SAVING | FileBrowserPopup::WITH_APPLY_BUTTON);
    popup.setFilterTypes(filter);
    popup.setFolder(outside ? TFilePath(outsideFolder) : m_folder);
    popup.nameField()->setText(typed);
    popup.onOkPressed();
    QCOMPARE(int(popup.m_executed.size()), refused ? 0 : 1);
    if (!refused) {
      // The path handed on is the resolved one.
      const QString path = popup.m_executed[0].begin()->getQString();
      QVERIFY2(!path.contains(".."), qPrintable(path));
    }
    QCOMPARE(PopupFixture::askedTexts(),
             refused ? QStringList{"You cannot save a scene outside of the current project's "
                                   "folder."}
                     : QStringList());
    popup.onApplyPressed();
    QCOMPARE(int(popup.m_applied.size()), 1);
  }

  // The start folder is chosen at the first showing and after a project
  // switch; otherwise the dialog reopens where it was left, at its last size.
  void showingKeepsFolderAndSize() {
    RecordingPopup popup;
    popup.m_initFolder = m_folder;
    popup.show();
    QCOMPARE(popup.m_initCount, 1);
    QCOMPARE(popup.getBrowser()->getFolder(), m_folder);
    QCOMPARE(popup.size(), QSize(800, 600));
    popup.setFolder(at("sub"));
    popup.resize(640, 480);
    popup.hide();
    popup.show();
    QCOMPARE(popup.m_initCount, 1);
    QCOMPARE(popup.getBrowser()->getFolder(), at("sub"));
    QCOMPARE(popup.size(), QSize(640, 480));
    popup.hide();

    TProject other;
    const QString otherFile = m_fixture.m_dir.filePath("other/other.zmrproject");
    QVERIFY(other.save(TFilePath(otherFile)));
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(TFilePath(otherFile)));
    popup.show();
    QCOMPARE(popup.m_initCount, 2);
    QCOMPARE(popup.getBrowser()->getFolder(), m_folder);
    popup.hide();
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(TFilePath(m_fixture.sandboxFile())));
  }

  // With scene-folder aliases preferred, a saved scene's folder wins over
  // the dialog's own start folder.
  void sceneFolderAlias() {
    const int oldPriority =
        Preferences::instance()->getIntValue(PreferencesItemId::pathAliasPriority);
    Preferences::instance()->setValue(PreferencesItemId::pathAliasPriority,
                                      int(Preferences::SceneFolderAlias), true);
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    const TFilePath scenePath = at("sub") + TFilePath("shot.zmr");
    scene->setScenePath(scenePath);
    QVERIFY(!scene->isUntitled());

    RecordingPopup popup;
    popup.m_initFolder = m_folder;
    popup.show();
    QCOMPARE(popup.getBrowser()->getFolder(), at("sub"));
    popup.hide();

    scene->setUntitled();
    Preferences::instance()->setValue(PreferencesItemId::pathAliasPriority, oldPriority, true);
  }

  // The selection current before the dialog is put aside while it shows
  // and comes back when it hides.
  void selectionPutAside() {
    PlainSelection selection;
    selection.makeCurrent();
    RecordingPopup popup;
    popup.show();
    QVERIFY(!selection.isCurrent());
    popup.hide();
    QVERIFY(selection.isCurrent());
    selection.makeNotCurrent();
  }

  void modalDialogAdoptsViewers() {
    RecordingPopup popup;
    auto *viewer = new QWidget(nullptr, Qt::Tool);
    const Qt::WindowFlags flags = viewer->windowFlags();
    FileBrowserPopup::setModalBrowserToParent(viewer);
    QVERIFY(!viewer->parentWidget());
    popup.setModal(true);
    popup.show();
    FileBrowserPopup::setModalBrowserToParent(viewer);
    QCOMPARE(viewer->parentWidget(), static_cast<QWidget *>(&popup));
    QCOMPARE(viewer->windowFlags(), flags);
    popup.hide();
    FileBrowserPopup::setModalBrowserToParent(nullptr);
  }

  // A scripted answer is typed and OK pressed once: an absolute path shows
  // its folder first; the dialog ends accepted only when execute succeeds.
  void scriptedExec_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("expected");  // relative to the folder
    QTest::newRow("absolute") << (m_folder.getQString() + "/sub/shot.zmr") << true
                              << "sub/shot.zmr";
    QTest::newRow("typed name") << "take.zmr" << true << "take.zmr";
    QTest::newRow("execute fails") << "take.zmr" << false << "take.zmr";
  }
  void scriptedExec() {
    QFETCH(QString, answer);
    QFETCH(bool, result);
    QFETCH(QString, expected);
    RecordingPopup popup;
    popup.setFolder(m_folder);
    popup.m_result = result;
    RkGui::ScriptedAnswers::pushText(answer);
    QCOMPARE(popup.exec(), int(result ? QDialog::Accepted : QDialog::Rejected));
    QVERIFY(!popup.isVisible());
    QVERIFY(!popup.isModal());
    QCOMPARE(int(popup.m_executed.size()), 1);
    QCOMPARE(popup.m_executed[0], std::set<TFilePath>{at(expected)});
    QCOMPARE(PopupFixture::askedTexts(), QStringList{"Recording"});
  }

  void showButton() {
    QWidget parent;
    QPushButton *button = createShowButton(&parent);
    QCOMPARE(button->objectName(), QString("menuToggleButton"));
    QCOMPARE(button->size(), QSize(15, 15));
    QVERIFY(button->isCheckable());
    QVERIFY(!button->isChecked());
    QVERIFY(!button->autoDefault());
  }
};

QTEST_MAIN(FileBrowserPopupTest)
#include "tst_popup_filebrowserpopup.moc"
