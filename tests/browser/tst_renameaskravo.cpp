// Rename as level from the browser's selection: the dialog's title and name
// checks, moving a file or every frame of a sequence, copying with the
// palette of a "wbn", and the question about a name already taken, whose
// "Yes" replaces the old files only once the new ones are in place.

#include "filebrowserfixture.h"

#include "dialogs.h"
#include "fileselection.h"
#include "renameaskravopopup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QByteArray readRenameFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeRenameFile(const QString &path, const QByteArray &data) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(data), qint64(data.size()));
}

QStringList renameFolderEntries(const QString &folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Drives the rename dialogs the command opens: each is handed to step once
// it is the modal window; step fills it and presses its buttons. Counts the
// dialogs met and keeps the title of the first.
class RenameDialogDriver : public QObject {
public:
  std::function<void(RenameAsKravoPopup *)> step;
  int dialogs = 0;
  QString title;

  RenameDialogDriver() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
  }

private:
  void poll() {
    auto *popup = qobject_cast<RenameAsKravoPopup *>(QApplication::activeModalWidget());
    if (!popup || popup == m_last) return;
    m_last = popup;
    ++dialogs;
    if (auto *label = popup->findChild<QLabel *>("TitleTxtLabel"))
      if (title.isEmpty()) title = label->text();
    if (step) step(popup);
    // Whatever the step left open is closed, so no test waits.
    if (popup->isVisible()) popup->reject();
  }

  QTimer m_timer;
  RenameAsKravoPopup *m_last = nullptr;
};

// Types name, sets the copy box and presses "Rename".
void confirmRename(RenameAsKravoPopup *popup, const QString &name, bool copy = false) {
  popup->findChild<QLineEdit *>("RenameAsKravoName")->setText(name);
  popup->findChild<QCheckBox *>("RenameAsKravoCreateCopy")->setChecked(copy);
  popup->findChild<QPushButton *>("RenameAsKravoOk")->click();
}

}  // namespace

class TstRenameAsKravo : public QObject {
  Q_OBJECT

  std::unique_ptr<FileBrowser> m_browser;
  QString m_folder;
  int m_serial = 0;

  // A new folder of its own for each test, shown in a new browser.
  QString newFolder() {
    m_folder = fileBrowserHome()->files(QString("rename%1").arg(++m_serial));
    return m_folder;
  }
  void showAndSelect(const QStringList &names) {
    m_browser.reset(new FileBrowser(nullptr, Qt::WindowFlags(), false, true));
    m_browser->setFolder(TFilePath(m_folder), false, true);
    m_browser->refreshCurrentFolderItems();
    std::vector<TFilePath> paths;
    for (const QString &name : names) paths.push_back(TFilePath(m_folder + "/" + name));
    m_browser->selectItems(paths);
    QCOMPARE(int(m_browser->getSelection()->getSelectedFiles().size()), names.size());
  }
  QString at(const QString &name) const { return m_folder + "/" + name; }
  static QStringList asked() { return RkGui::ScriptedAnswers::askedTexts(); }

private slots:
  void init() { RkGui::ScriptedAnswers::clear(); }
  void cleanup() {
    m_browser.reset();
    RkGui::ScriptedAnswers::clear();
  }

  void titleShowsFileOrSequence_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("title");
    QStringList walk;
    for (int i = 1; i <= 12; ++i) walk << QString("walk.%1.png").arg(i, 4, 10, QChar('0'));
    QTest::newRow("plain file") << QStringList{"photo.png"} << "photo.png"
                                << "Renaming File 'photo'";
    QTest::newRow("sequence") << walk << "walk..png"
                              << "Renaming File Sequence 'walk' [12 Frame(s)]";
    // A scene whose name reads as a level's is still one file.
    QTest::newRow("scene") << QStringList{"sc_.zmr"} << "sc_.zmr" << "Renaming File 'sc'";
  }
  // Cancelled: the title was shown and nothing moved.
  void titleShowsFileOrSequence() {
    QFETCH(QStringList, files);
    QFETCH(QString, selected);
    QFETCH(QString, title);
    newFolder();
    for (const QString &file : files) writeRenameFile(at(file), file.toUtf8());
    showAndSelect({selected});

    RenameDialogDriver driver;
    driver.step = [](RenameAsKravoPopup *popup) {
      popup->findChild<QPushButton *>("RenameAsKravoCancel")->click();
    };
    m_browser->renameAsKravoLevel();
    QCOMPARE(driver.dialogs, 1);
    QCOMPARE(driver.title, title);
    QStringList sorted = files;
    sorted.sort();
    QCOMPARE(renameFolderEntries(m_folder), sorted);
  }

  void renamesPlainFile() {
    newFolder();
    writeRenameFile(at("photo.png"), "pixels");
    showAndSelect({"photo.png"});
    RenameDialogDriver driver;
    driver.step = [](RenameAsKravoPopup *popup) { confirmRename(popup, "holiday"); };
    m_browser->renameAsKravoLevel();
    QCOMPARE(renameFolderEntries(m_folder), QStringList{"holiday.png"});
    QCOMPARE(readRenameFile(at("holiday.png")), QByteArray("pixels"));
    // The browser lists the new name.
    QTRY_VERIFY(m_browser->findIndexWithPath(TFilePath(at("holiday.png"))) >= 0);
  }

  void movesEveryFrameOfSequence() {
    newFolder();
    for (int i = 1; i <= 12; ++i)
      writeRenameFile(at(QString("walk.%1.png").arg(i, 4, 10, QChar('0'))), QByteArray::number(i));
    showAndSelect({"walk..png"});
    RenameDialogDriver driver;
    driver.step = [](RenameAsKravoPopup *popup) { confirmRename(popup, "run"); };
    m_browser->renameAsKravoLevel();
    const QStringList entries = renameFolderEntries(m_folder);
    QCOMPARE(entries.size(), 12);
    for (int i = 1; i <= 12; ++i)
      QCOMPARE(readRenameFile(at(QString("run.%1.png").arg(i, 4, 10, QChar('0')))),
               QByteArray::number(i));
  }

  // "Create copy and rename" keeps the old files; a "wbn" takes its "qsd".
  void copyKeepsOldAndTakesPalette() {
    newFolder();
    writeRenameFile(at("ink.wbn"), "level");
    writeRenameFile(at("ink.qsd"), "palette");
    showAndSelect({"ink.wbn"});
    RenameDialogDriver driver;
    driver.step = [](RenameAsKravoPopup *popup) { confirmRename(popup, "ink2", true); };
    m_browser->renameAsKravoLevel();
    QCOMPARE(renameFolderEntries(m_folder),
             (QStringList{"ink.qsd", "ink.wbn", "ink2.qsd", "ink2.wbn"}));
    QCOMPARE(readRenameFile(at("ink2.wbn")), QByteArray("level"));
    QCOMPARE(readRenameFile(at("ink2.qsd")), QByteArray("palette"));
  }

  // Each refused name keeps the dialog open with its message; nothing moves.
  void refusedNamesKeepDialogOpen() {
    newFolder();
    writeRenameFile(at("photo.png"), "pixels");
    showAndSelect({"photo.png"});
    RenameDialogDriver driver;
    QList<bool> openAfter;
    driver.step = [&openAfter](RenameAsKravoPopup *popup) {
      for (const QString &name : {QString("photo"), QString(), QString("a:b"), QString("CON")}) {
        confirmRename(popup, name);
        openAfter << (popup->result() != QDialog::Accepted && popup->isVisible());
      }
    };
    m_browser->renameAsKravoLevel();
    QCOMPARE(openAfter, (QList<bool>{true, true, true, true}));
    const QStringList texts = asked();
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts[0], QString("Name has not changed. Try something else."));
    const QString invalid =
        "The file name cannot be empty or contain any of the following characters:\n"
        "  \\ / : * ? \"  |";
    QCOMPARE(texts[1], invalid);
    QCOMPARE(texts[2], invalid);
    QVERIFY(texts[3].contains("CON"));
    QCOMPARE(renameFolderEntries(m_folder), QStringList{"photo.png"});
  }

  // Names that would hide a sequence or leave its folder are refused too.
  void refusedNamesForASequence() {
    newFolder();
    const QStringList frames{"s.0001.png", "s.0002.png"};
    for (const QString &frame : frames) writeRenameFile(at(frame), "f");
    showAndSelect({"s..png"});
    const QStringList names{".", "..", "...", ".hidden", "a\nb", "a/b"};
    RenameDialogDriver driver;
    QList<bool> openAfter;
    driver.step = [&](RenameAsKravoPopup *popup) {
      for (const QString &name : names) {
        confirmRename(popup, name);
        openAfter << (popup->result() != QDialog::Accepted && popup->isVisible());
      }
    };
    m_browser->renameAsKravoLevel();
    QCOMPARE(openAfter, QList<bool>({true, true, true, true, true, true}));
    const QString invalid =
        "The file name cannot be empty or contain any of the following characters:\n"
        "  \\ / : * ? \"  |";
    const QString hidden = "The file name cannot start with a dot: the file would be hidden.";
    QCOMPARE(asked(), QStringList({invalid, invalid, hidden, hidden, invalid, invalid}));
    QCOMPARE(renameFolderEntries(m_folder), frames);
  }

  void needsExactlyOneSelected_data() {
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("none") << QStringList();
    QTest::newRow("two") << QStringList{"a.png", "b.png"};
  }
  void needsExactlyOneSelected() {
    QFETCH(QStringList, selected);
    newFolder();
    writeRenameFile(at("a.png"), "a");
    writeRenameFile(at("b.png"), "b");
    showAndSelect(selected);
    RenameDialogDriver driver;
    m_browser->renameAsKravoLevel();
    QCOMPARE(driver.dialogs, 0);
    QVERIFY(asked().isEmpty());
    QCOMPARE(renameFolderEntries(m_folder), (QStringList{"a.png", "b.png"}));
  }

  void takenName_data() {
    QTest::addColumn<bool>("copy");
    QTest::addColumn<int>("answer");
    QTest::newRow("move, No") << false << 2;
    QTest::newRow("move, closed") << false << 0;
    QTest::newRow("copy, No") << true << 2;
    QTest::newRow("move, Yes") << false << 1;
    QTest::newRow("copy, Yes") << true << 1;
  }
  // A "wbn" renamed onto another with its own palette: "No" (or closing)
  // changes nothing; "Yes" leaves the new files and palette under the name,
  // and nothing of the replaced level.
  void takenName() {
    QFETCH(bool, copy);
    QFETCH(int, answer);
    newFolder();
    writeRenameFile(at("a.wbn"), "new level");
    writeRenameFile(at("a.qsd"), "new palette");
    writeRenameFile(at("b.wbn"), "old level");
    writeRenameFile(at("b.qsd"), "old palette");
    showAndSelect({"a.wbn"});
    RkGui::ScriptedAnswers::push(answer);
    RenameDialogDriver driver;
    driver.step = [copy](RenameAsKravoPopup *popup) { confirmRename(popup, "b", copy); };
    m_browser->renameAsKravoLevel();

    QCOMPARE(asked().value(0), QString("Warning: file or level %1 already exists; overwrite?")
                                   .arg(at("b.wbn")));
    if (answer != 1) {
      QCOMPARE(renameFolderEntries(m_folder), (QStringList{"a.qsd", "a.wbn", "b.qsd", "b.wbn"}));
      QCOMPARE(readRenameFile(at("b.wbn")), QByteArray("old level"));
      QCOMPARE(readRenameFile(at("b.qsd")), QByteArray("old palette"));
      return;
    }
    QCOMPARE(asked().size(), 1);  // no failure to report
    QCOMPARE(renameFolderEntries(m_folder),
             copy ? (QStringList{"a.qsd", "a.wbn", "b.qsd", "b.wbn"})
                  : (QStringList{"b.qsd", "b.wbn"}));
    QCOMPARE(readRenameFile(at("b.wbn")), QByteArray("new level"));
    QCOMPARE(readRenameFile(at("b.qsd")), QByteArray("new palette"));
  }

  void failedReplaceKeepsTarget_data() {
    QTest::addColumn<bool>("copy");
    QTest::newRow("move") << false;
    QTest::newRow("copy") << true;
  }
  // "Yes" to replace, but the file to rename is gone by then (another
  // program took it while the dialog was open): the taken name keeps its
  // file and the failure is reported.
  void failedReplaceKeepsTarget() {
    QFETCH(bool, copy);
    newFolder();
    writeRenameFile(at("a.png"), "new");
    writeRenameFile(at("b.png"), "old");
    showAndSelect({"a.png"});
    RkGui::ScriptedAnswers::push(1);
    RenameDialogDriver driver;
    const QString source = at("a.png");
    driver.step = [copy, source](RenameAsKravoPopup *popup) {
      QVERIFY(QFile::remove(source));
      confirmRename(popup, "b", copy);
    };
    m_browser->renameAsKravoLevel();

    QCOMPARE(renameFolderEntries(m_folder), QStringList{"b.png"});
    QCOMPARE(readRenameFile(at("b.png")), QByteArray("old"));
    const QStringList texts = asked();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[1].contains(source) && texts[1].contains(at("b.png")), qPrintable(texts[1]));
  }
};

FILEBROWSER_TEST_MAIN(TstRenameAsKravo)
#include "tst_renameaskravo.moc"
