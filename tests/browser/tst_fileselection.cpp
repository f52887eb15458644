// The file browser's selection and its commands on real folders: the command
// table bound while the selection is current, copy and paste through the
// clipboard with undo, duplicate with undo, delete to the trash (of the
// temporary home), showing and viewing files, file information windows and
// the converter, colour separation and batch lists through the recording
// services.

#include "../desktopopencatcher.h"
#include "filebrowserfixture.h"

#include "actinguser.h"
#include "filecommandrecorder.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "filedata.h"
#include "fileselection.h"
#include "infoviewer.h"
#include "palettecontroller.h"
#include "studiopalette.h"
#include "tpalettehandle.h"
#include "tundo.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

namespace {

QString selTestFolder(const QString &name) {
  const QString folder = fileBrowserHome()->files(name);
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  return folder;
}

void selTestWrite(const QString &path, const QByteArray &data) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  file.write(data);
}

QByteArray selTestRead(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList selTestNames(const QString &folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A shown browser with multiple selection on folder, the named items
// selected.
struct SelTestBrowser {
  FileBrowser browser{nullptr, Qt::WindowFlags(), true, true};

  explicit SelTestBrowser(const QString &folder) {
    browser.show();
    show(folder);
  }
  void show(const QString &folder) {
    browser.setFolder(TFilePath(folder), false, true);
    browser.refreshCurrentFolderItems();
  }
  FileSelection *selection() { return browser.getSelection(); }
  void select(const QString &folder, const QStringList &names) {
    std::vector<TFilePath> paths;
    for (const QString &name : names) paths.push_back(TFilePath(folder + "/" + name));
    browser.selectItems(paths);
    QCOMPARE(int(selection()->getSelectedIndices().size()), names.size());
  }
};

// Counts the runs of a command the program handles elsewhere.
class SelTestCommandSpy final : public MenuItemHandler {
public:
  int runs = 0;
  explicit SelTestCommandSpy(CommandId id) : MenuItemHandler(id) {}
  void execute() override { ++runs; }
};

// Batch lists that refuse the files named in `failing`, with a reason
// naming the file, as the real list does for a file it cannot read.
class SelTestBatchRecorder final : public FileCommandRecorder {
public:
  QStringList failing;

  bool add(const QString &call, const TFilePath &path, QString *error) {
    calls << call + " " + path.getQString();
    if (!failing.contains(QString::fromStdWString(path.withoutParentDir().getWideString())))
      return true;
    if (error) *error = "Cannot read " + path.getQString();
    return false;
  }
  bool addComposerTask(const TFilePath &scenePath, QString *error) override {
    return add("addComposerTask", scenePath, error);
  }
  bool addCleanupTask(const TFilePath &path, QString *error) override {
    return add("addCleanupTask", path, error);
  }
};

// Puts the services back when a case that installed its own ends.
class SelTestReinstall {
  FileCommandServices *m_services;

public:
  explicit SelTestReinstall(FileCommandServices *services) : m_services(services) {}
  ~SelTestReinstall() { FileCommandServices::install(m_services); }
};

int historyCount() { return TUndoManager::manager()->getHistoryCount(); }

const FileData *clipboardFiles() {
  return dynamic_cast<const FileData *>(QApplication::clipboard()->mimeData());
}

QStringList texts(const std::vector<TFilePath> &paths) {
  QStringList list;
  for (const TFilePath &path : paths) list << path.getQString();
  return list;
}

QList<InfoViewer *> infoWindows() {
  QList<InfoViewer *> windows;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *viewer = qobject_cast<InfoViewer *>(widget)) windows << viewer;
  return windows;
}

}  // namespace

class TstFileSelection : public QObject {
  Q_OBJECT

  FileCommandRecorder m_recorder;
  std::unique_ptr<FileCommandRecorder::Installed> m_installed;
  // The palette viewer's command; the handler stays registered for the run.
  std::unique_ptr<SelTestCommandSpy> m_openPalette;

private slots:
  void initTestCase() {
    m_installed.reset(new FileCommandRecorder::Installed(m_recorder));
    m_openPalette.reset(new SelTestCommandSpy("MI_OpenPalette"));
  }
  void cleanupTestCase() { m_installed.reset(); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    TUndoManager::manager()->reset();
    m_recorder = FileCommandRecorder();
    QApplication::clipboard()->clear();
  }

  // While current, every id of the table runs its command on this
  // selection; once another selection is current, none does.
  void commandTable_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("call");  // what the recorder hears, or "" for an effect checked below
    QTest::newRow("convert") << "MI_ConvertFiles" << "convertFiles";
    QTest::newRow("separate") << "MI_SeparateColors" << "separateFilesByColors";
    QTest::newRow("render list") << "MI_AddToBatchRenderList" << "addComposerTask";
    QTest::newRow("cleanup list") << "MI_AddToBatchCleanupList" << "addCleanupTask";
    QTest::newRow("copy") << "MI_Copy" << "";
    QTest::newRow("duplicate") << "MI_DuplicateFile" << "";
    QTest::newRow("delete") << "MI_Clear" << "";
    QTest::newRow("select all") << "MI_SelectAll" << "";
    for (const char *id : {"MI_Paste", "MI_ShowFolderContents", "MI_CollectAssets",
                           "MI_ImportScenes", "MI_ExportScenes"})
      QTest::newRow(id) << id << "";
  }
  void commandTable() {
    QFETCH(QString, id);
    QFETCH(QString, call);
    const QString folder = selTestFolder("table");
    for (const char *name : {"a.png", "b.png", "c.png"}) selTestWrite(folder + "/" + name, name);
    SelTestBrowser view(folder);
    view.select(folder, {"a.png", "b.png"});
    DesktopOpenCatcher urls;

    const QByteArray commandId = id.toLatin1();
    view.selection()->makeCurrent();
    RkGui::ScriptedAnswers::push(2);  // the delete question: "Cancel"
    QVERIFY(TSelection::executeCommand(commandId.constData()));
    if (!call.isEmpty())
      QCOMPARE(m_recorder.callsOf(call).size(), 2 - int(call.startsWith("convert") ||
                                                           call.startsWith("separate")));
    if (id == "MI_Copy") QVERIFY(clipboardFiles());
    if (id == "MI_DuplicateFile") QVERIFY(QFile::exists(folder + "/a_2.png"));
    if (id == "MI_Clear") {
      QCOMPARE(RkGui::ScriptedAnswers::askedTexts().value(0),
               QString("Deleting 2 files. Are you sure?"));
      QCOMPARE(selTestNames(folder), QStringList({"a.png", "b.png", "c.png"}));
    }
    if (id == "MI_SelectAll") QCOMPARE(int(view.selection()->getSelectedIndices().size()), 3);

    view.selection()->makeNotCurrent();
    QVERIFY(!TSelection::executeCommand(commandId.constData()));
    RkGui::ScriptedAnswers::clear();
  }

  // Copy puts the selected paths on the clipboard and keeps what was there:
  // undo puts that back, redo the paths again. Nothing selected: nothing.
  void copyWithUndo() {
    const QString folder = selTestFolder("copy");
    for (const char *name : {"a.png", "b.png"}) selTestWrite(folder + "/" + name, name);
    SelTestBrowser view(folder);
    auto *before = new QMimeData;
    before->setText("before");
    QApplication::clipboard()->setMimeData(before);

    view.selection()->copyFiles();  // nothing selected
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    QCOMPARE(historyCount(), 0);

    view.select(folder, {"a.png", "b.png"});
    view.selection()->copyFiles();
    QVERIFY(clipboardFiles());
    QCOMPARE(texts(clipboardFiles()->m_files),
             QStringList({folder + "/a.png", folder + "/b.png"}));
    QCOMPARE(historyCount(), 1);
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(), QString("Copy File"));

    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!clipboardFiles());
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(clipboardFiles());
    QCOMPARE(texts(clipboardFiles()->m_files),
             QStringList({folder + "/a.png", folder + "/b.png"}));
  }

  // Paste of three paths, the second missing: one copy, the warning names
  // the second, one record that undo and redo replay. A clipboard without
  // files, or a selection of no browser, pastes nothing and records nothing.
  void pasteStopsAtMissing() {
    const QString src = selTestFolder("paste-src"), dst = selTestFolder("paste-dst");
    selTestWrite(src + "/a.png", "a");
    selTestWrite(src + "/c.png", "c");
    SelTestBrowser view(dst);

    QApplication::clipboard()->setText("no files");
    view.selection()->pasteFiles();
    FileSelection browserless;
    auto *data = new FileData;
    std::vector<TFilePath> files = {TFilePath(src + "/a.png"), TFilePath(src + "/b.png"),
                                    TFilePath(src + "/c.png")};
    data->setFiles(files);
    QApplication::clipboard()->setMimeData(data);
    browserless.pasteFiles();
    QCOMPARE(historyCount(), 0);
    QCOMPARE(selTestNames(dst), QStringList());

    view.selection()->pasteFiles();
    QCOMPARE(selTestNames(dst), QStringList({"a.png"}));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList({QString("It is not possible to find the %1 level.").arg(src + "/b.png")}));
    QCOMPARE(historyCount(), 1);
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
             QString("Paste  File  : a.png"));
    // The view lists the copy.
    QVERIFY(view.browser.findIndexWithPath(TFilePath(dst + "/a.png")) >= 0);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(selTestNames(dst), QStringList());
    QVERIFY(view.browser.findIndexWithPath(TFilePath(dst + "/a.png")) < 0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(selTestNames(dst), QStringList({"a.png"}));
  }

  // Paste, a new clipboard, undo, redo: the same files return, because the
  // record pastes its own list. And undo after a redo removes what that redo
  // made, not the names of the first paste, which may be someone else's by
  // then.
  void pasteRedoReplaysItsOwnFiles() {
    const QString src = selTestFolder("replay-src"), dst = selTestFolder("replay-dst");
    selTestWrite(src + "/a.png", "a");
    selTestWrite(src + "/walk.0001.png", "1");
    selTestWrite(src + "/walk.0002.png", "2");
    selTestWrite(dst + "/a.png", "already here");
    SelTestBrowser from(src);
    from.select(src, {"a.png", "walk..png"});
    from.selection()->copyFiles();
    SelTestBrowser view(dst);
    view.selection()->pasteFiles();
    const QStringList pasted = {"a.png", "a_2.png", "walk.0001.png", "walk.0002.png"};
    QCOMPARE(selTestNames(dst), pasted);

    QApplication::clipboard()->setText("something else");
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(selTestNames(dst), QStringList({"a.png"}));
    // Meanwhile the name of the first copy is taken by another file.
    selTestWrite(dst + "/a_2.png", "mine");
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(selTestNames(dst), QStringList({"a.png", "a_2.png", "a_3.png", "walk.0001.png",
                                             "walk.0002.png"}));
    QCOMPARE(selTestRead(dst + "/a_3.png"), QByteArray("a"));
    QCOMPARE(QApplication::clipboard()->text(), QString("something else"));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(selTestNames(dst), QStringList({"a.png", "a_2.png"}));
    QCOMPARE(selTestRead(dst + "/a_2.png"), QByteArray("mine"));
  }

  // Duplicate of three items makes one record with every pair in its text;
  // undo takes the copies away, redo makes them again, and undo after redo
  // removes what redo made. A level duplicates with its palette.
  void duplicateWithUndo() {
    const QString folder = selTestFolder("dup");
    selTestWrite(folder + "/a.png", "a");
    selTestWrite(folder + "/ink.wbn", "ink");
    selTestWrite(folder + "/ink.qsd", "palette");
    selTestWrite(folder + "/ink_2.qsd", "a palette of its own");
    for (int f = 1; f <= 2; ++f)
      selTestWrite(folder + QString("/walk.%1.png").arg(f, 4, 10, QChar('0')), "w");
    SelTestBrowser view(folder);

    view.selection()->duplicateFiles();  // nothing selected
    QCOMPARE(historyCount(), 0);

    view.select(folder, {"a.png", "ink.wbn", "walk..png"});
    view.selection()->duplicateFiles();
    const QStringList original = selTestNames(folder);
    QCOMPARE(original, QStringList({"a.png", "a_2.png", "ink.qsd", "ink.wbn", "ink_2.qsd",
                                    "ink_3.qsd", "ink_3.wbn", "walk.0001.png", "walk.0002.png",
                                    "walk_2.0001.png", "walk_2.0002.png"}));
    QCOMPARE(selTestRead(folder + "/ink_3.qsd"), QByteArray("palette"));
    QCOMPARE(historyCount(), 1);
    // Each pair names the source and the copy by their level names.
    auto levelName = [&](const char *name) {
      return QString::fromStdWString(TFilePath(folder + "/" + name).getLevelNameW());
    };
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
             QString("Duplicate  File  : a.png > %1,  ink.wbn > %2,  walk..png > walk_2..png")
                 .arg(levelName("a_2.png"), levelName("ink_3.wbn")));
    QVERIFY(view.browser.findIndexWithPath(TFilePath(folder + "/walk_2..png")) >= 0);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(selTestNames(folder),
             QStringList({"a.png", "ink.qsd", "ink.wbn", "ink_2.qsd", "walk.0001.png",
                          "walk.0002.png"}));
    selTestWrite(folder + "/a_2.png", "mine");
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(QFile::exists(folder + "/a_3.png"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(selTestNames(folder),
             QStringList({"a.png", "a_2.png", "ink.qsd", "ink.wbn", "ink_2.qsd", "walk.0001.png",
                          "walk.0002.png"}));
    QCOMPARE(selTestRead(folder + "/a_2.png"), QByteArray("mine"));
  }

  // Delete asks first (one file by its path, several by their number);
  // "Delete" moves them to the trash of the temporary home, empties the
  // selection and adds no record; "Cancel" or closing the box keeps all.
  void deleteToTrash_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("answer");
    QTest::newRow("one, delete") << QStringList({"a.png"}) << 1;
    QTest::newRow("one, cancel") << QStringList({"a.png"}) << 2;
    QTest::newRow("one, closed") << QStringList({"a.png"}) << 0;
    QTest::newRow("four, delete") << QStringList({"a.png", "b.png", "c.png", "walk..png"}) << 1;
    QTest::newRow("four, cancel") << QStringList({"a.png", "b.png", "c.png", "walk..png"}) << 2;
  }
  void deleteToTrash() {
    QFETCH(QStringList, names);
    QFETCH(int, answer);
    const QString folder = selTestFolder("delete");
    QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash").removeRecursively();
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files";
    for (const char *name : {"a.png", "b.png", "c.png", "d.png", "walk.0001.png", "walk.0002.png"})
      selTestWrite(folder + "/" + name, name);
    const QStringList all = selTestNames(folder);
    SelTestBrowser view(folder);
    view.select(folder, names);

    RkGui::ScriptedAnswers::push(answer);
    view.selection()->deleteFiles();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList({names.size() == 1
                              ? QString("Deleting %1. Are you sure?").arg(folder + "/a.png")
                              : QString("Deleting %1 files. Are you sure?").arg(names.size())}));
    QCOMPARE(historyCount(), 0);
    if (answer != 1) {
      QCOMPARE(selTestNames(folder), all);
      QCOMPARE(int(view.selection()->getSelectedIndices().size()), names.size());
      return;
    }
    QStringList trashed;
    for (const QString &name : all)
      if (names.contains(name) || (name.startsWith("walk.") && names.contains("walk..png")))
        trashed << name;
    QStringList left = all;
    for (const QString &name : trashed) left.removeAll(name);
    QCOMPARE(selTestNames(folder), left);
    QCOMPARE(selTestNames(trash), trashed);
    QCOMPARE(selTestRead(trash + "/a.png"), QByteArray("a.png"));
    QVERIFY(view.selection()->isEmpty());
    QVERIFY(view.browser.findIndexWithPath(TFilePath(folder + "/a.png")) < 0);
  }

  // Scenes numbered after an underscore list alone; pictures so numbered
  // are frames of a level, as other programs write them. Duplicate and
  // Delete touch only their own files.
  void numberedNamesListByType() {
    const QString folder = selTestFolder("numbered");
    for (const char *name : {"sc_01.zmr", "sc_02.zmr", "a_2.png", "bg.png"})
      selTestWrite(folder + "/" + name, name);
    SelTestBrowser view(folder);
    auto listed = [&] {
      QStringList names;
      for (int i = 0; i < view.browser.getItemCount(); ++i)
        if (!view.browser.getItemData(i, RkItemListModel::IsFolder).toBool())
          names << view.browser.getItemData(i, RkItemListModel::Name).toString();
      names.sort();
      return names;
    };
    QCOMPARE(listed(), QStringList({"a..png", "bg.png", "sc_01.zmr", "sc_02.zmr"}));

    view.select(folder, {"bg.png"});
    view.selection()->duplicateFiles();
    // The copy "bg_2.png" is frame 2 of the level "bg..png".
    QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
             QString("Duplicate  File  : bg.png > bg..png"));
    QVERIFY(QFile::exists(folder + "/bg_2.png"));
    view.show(folder);
    QCOMPARE(listed(), QStringList({"a..png", "bg..png", "bg.png", "sc_01.zmr", "sc_02.zmr"}));

    view.select(folder, {"bg..png"});
    RkGui::ScriptedAnswers::push(1);
    view.selection()->deleteFiles();
    QCOMPARE(selTestNames(folder), QStringList({"a_2.png", "bg.png", "sc_01.zmr", "sc_02.zmr"}));
  }


  // A name of 250 bytes, whose trash record cannot keep it whole, still goes
  // to the trash with a record that says where it was.
  void deleteLongName() {
    const QString folder = selTestFolder("long");
    const QString name   = QString(246, QChar('n')) + ".png";
    selTestWrite(folder + "/" + name, "long");
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    QDir(trash).removeRecursively();
    SelTestBrowser view(folder);
    view.select(folder, {name});
    RkGui::ScriptedAnswers::push(1);
    view.selection()->deleteFiles();
    QCOMPARE(selTestNames(folder), QStringList());
    const QStringList records = QDir(trash + "/info").entryList(QDir::Files);
    QCOMPARE(records.size(), 1);
    const QByteArray record = selTestRead(trash + "/info/" + records[0]);
    QVERIFY2(record.contains("\nPath=" + QUrl::toPercentEncoding(folder + "/" + name, "/") + "\n"),
             record.constData());
    QCOMPARE(selTestNames(trash + "/files").size(), 1);
  }

  // A file that cannot go to the trash stays, is named in one message after
  // the others went, and nothing is deleted for good.
  void deleteKeepsWhatTheTrashRefuses() {
    if (!canActAsNobody()) QSKIP("needs root to act as an unprivileged user");
    // A home of its own that nobody may use, and a sticky folder where
    // nobody moves only the files it owns.
    QTemporaryDir place;
    QVERIFY(setMode(place.path(), 0755));
    const QString data = place.path() + "/data", folder = place.path() + "/shot";
    QVERIFY(QDir().mkpath(data + "/Trash/files") && QDir().mkpath(data + "/Trash/info"));
    for (const QString &path : {data, data + "/Trash", data + "/Trash/files", data + "/Trash/info"})
      QVERIFY(giveToNobody(path));
    QVERIFY(QDir().mkpath(folder));
    for (const char *name : {"a.png", "b.png", "c.png"}) selTestWrite(folder + "/" + name, name);
    for (const char *name : {"a.png", "c.png"}) QVERIFY(giveToNobody(folder + "/" + name));
    QVERIFY(setMode(folder, 01777));
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());

    SelTestBrowser view(folder);
    view.select(folder, {"a.png", "b.png", "c.png"});
    RkGui::ScriptedAnswers::push(1);
    {
      ActingUser nobody(kNobodyUid);
      view.selection()->deleteFiles();
    }
    qputenv("XDG_DATA_HOME", savedData);

    QCOMPARE(selTestNames(folder), QStringList({"b.png"}));
    QCOMPARE(selTestNames(data + "/Trash/files"), QStringList({"a.png", "c.png"}));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked[1].contains(folder + "/b.png"), qPrintable(asked[1]));
    QVERIFY2(!asked[1].contains(folder + "/a.png"), qPrintable(asked[1]));
    QVERIFY(view.selection()->isEmpty());
  }

  // The desktop's file manager opens the folder of the first selected
  // file, or the shown folder; the URL is the local file's, whatever the
  // name holds.
  void showFolderContents() {
    const QString folder = selTestFolder("show #1 ?x");
    QVERIFY(QDir().mkpath(folder + "/sub"));
    selTestWrite(folder + "/sub/a.png", "a");
    SelTestBrowser view(folder);
    DesktopOpenCatcher urls;
    view.selection()->showFolderContents();
    view.show(folder + "/sub");
    view.select(folder + "/sub", {"a.png"});
    view.selection()->showFolderContents();
    QCOMPARE(urls.urls(),
             QList<QUrl>({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(folder + "/sub")}));
    QCOMPARE(urls.urls().value(1).toLocalFile(), folder + "/sub");
  }

  // Viewing: images go to a flipbook, films to the desktop's player when the
  // default viewer is on (the URL keeps the whole name), palettes to the
  // palette viewer; other files are skipped.
  void viewFiles_data() {
    QTest::addColumn<bool>("defaultViewer");
    QTest::newRow("default viewer off") << false;
    QTest::newRow("default viewer on") << true;
  }
  void viewFiles() {
    QFETCH(bool, defaultViewer);
    const QString folder = selTestFolder("view #2");
    // A damaged palette file shows no palette; the good one, viewed last,
    // stays shown.
    for (const char *name : {"a.png", "film #1?.mov", "cam.mpath", "bad.qsd"})
      selTestWrite(folder + "/" + name, "x");
    TPalette *palette = new TPalette;
    palette->setPaletteName(L"viewed");
    TPaletteP keep(palette);
    StudioPalette::instance()->save(TFilePath(folder + "/pal.qsd"), palette);
    const bool savedPreference = Preferences::instance()->getBoolValue(defaultViewerEnabled);
    Preferences::instance()->setValue(defaultViewerEnabled, defaultViewer, false);

    SelTestBrowser view(folder);
    view.select(folder, {"a.png", "bad.qsd", "film #1?.mov", "cam.mpath", "pal.qsd"});
    DesktopOpenCatcher urls;
    m_openPalette->runs = 0;
    view.selection()->viewFile();
    Preferences::instance()->setValue(defaultViewerEnabled, savedPreference, false);

    QStringList flipbook = {"viewFile " + folder + "/a.png"};
    if (defaultViewer) {
      QCOMPARE(urls.urls(), QList<QUrl>({QUrl::fromLocalFile(folder + "/film #1?.mov")}));
      QCOMPARE(urls.urls()[0].toLocalFile(), folder + "/film #1?.mov");
    } else {
      QVERIFY(urls.urls().isEmpty());
      flipbook << "viewFile " + folder + "/film #1?.mov";
    }
    QCOMPARE(m_recorder.callsOf("viewFile"), flipbook);
    TPalette *shown =
        TApp::instance()->getPaletteController()->getCurrentLevelPalette()->getPalette();
    QVERIFY(shown && shown != palette);
    QCOMPARE(shown->getPaletteName(), std::wstring(L"viewed"));
    QCOMPARE(m_openPalette->runs, 2);
    TApp::instance()->getPaletteController()->getCurrentLevelPalette()->setPalette(nullptr);
  }

  // Each file opens an information window of its own; a window the user
  // closed is used again before a new one is made.
  void fileInfoWindows() {
    const QString folder = selTestFolder("info");
    for (const char *name : {"a.png", "b.png", "c.png"}) selTestWrite(folder + "/" + name, name);
    qDeleteAll(infoWindows());
    SelTestBrowser view(folder);

    view.select(folder, {"a.png"});
    view.selection()->viewFileInfo();
    QCOMPARE(infoWindows().size(), 1);
    InfoViewer *first = infoWindows()[0];
    QVERIFY(!first->parentWidget());
    first->show();

    view.select(folder, {"b.png"});
    view.selection()->viewFileInfo();
    QCOMPARE(infoWindows().size(), 2);
    InfoViewer *second = infoWindows()[0] == first ? infoWindows()[1] : infoWindows()[0];
    second->show();

    first->hide();  // closed by the user
    view.select(folder, {"c.png"});
    view.selection()->viewFileInfo();
    QCOMPARE(infoWindows().size(), 2);
    // A window deleted meanwhile is not asked again.
    delete first;
    second->hide();
    view.selection()->viewFileInfo();
    QCOMPARE(infoWindows().size(), 1);
    qDeleteAll(infoWindows());
  }

  // A conversion or separation under way is reported and the request
  // dropped; otherwise the dialog gets the files.
  void converterAndSeparation_data() {
    QTest::addColumn<bool>("separate");
    QTest::addColumn<bool>("busy");
    QTest::newRow("convert") << false << false;
    QTest::newRow("convert while converting") << false << true;
    QTest::newRow("separate") << true << false;
    QTest::newRow("separate while separating") << true << true;
  }
  void converterAndSeparation() {
    QFETCH(bool, separate);
    QFETCH(bool, busy);
    const QString folder = selTestFolder("convert");
    for (const char *name : {"a.png", "b.png"}) selTestWrite(folder + "/" + name, name);
    SelTestBrowser view(folder);
    (separate ? m_recorder.separating : m_recorder.converting) = busy;

    view.selection()->convertFiles();  // nothing selected
    view.selection()->separateFilesByColors();
    QVERIFY(m_recorder.calls.isEmpty());

    view.select(folder, {"a.png", "b.png"});
    if (separate)
      view.selection()->separateFilesByColors();
    else
      view.selection()->convertFiles();
    const QString call = separate ? "separateFilesByColors" : "convertFiles";
    const QStringList expected =
        busy ? QStringList() : QStringList({call + " " + folder + "/a.png " + folder + "/b.png"});
    QCOMPARE(m_recorder.callsOf(call), expected);
    const QString busyText =
        separate ? "A separation task is in progress! wait until it stops or cancel it"
                 : "A conversion task is in progress! wait until it stops or cancel it";
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), busy ? QStringList({busyText}) : QStringList());
  }

  // Batch lists: the tasks panel opens first when it was never built; one
  // task per file, one message per command (also with no file). The
  // success message only when every file was added; otherwise a warning
  // names the files that were not.
  void batchLists_data() {
    QTest::addColumn<bool>("cleanup");
    QTest::addColumn<bool>("tasksTree");
    QTest::addColumn<int>("files");
    QTest::addColumn<QStringList>("failing");
    QTest::newRow("render, panel built") << false << true << 2 << QStringList();
    QTest::newRow("render, no panel yet") << false << false << 2 << QStringList();
    QTest::newRow("cleanup, no panel yet") << true << false << 2 << QStringList();
    QTest::newRow("cleanup, nothing selected") << true << true << 0 << QStringList();
    QTest::newRow("render, one fails") << false << true << 2 << QStringList({"a.zmr"});
    QTest::newRow("cleanup, both fail") << true << true << 2 << QStringList({"a.zmr", "b.zmr"});
  }
  void batchLists() {
    QFETCH(bool, cleanup);
    QFETCH(bool, tasksTree);
    QFETCH(int, files);
    QFETCH(QStringList, failing);
    const QString folder = selTestFolder("batch");
    for (const char *name : {"a.zmr", "b.zmr"}) selTestWrite(folder + "/" + name, name);
    SelTestBrowser view(folder);
    SelTestBatchRecorder recorder;
    SelTestReinstall reinstall(&m_recorder);
    FileCommandServices::install(&recorder);
    recorder.tasksTree = tasksTree;
    recorder.failing   = failing;
    QAction openTasks("Tasks", nullptr);
    QAction *tasks = CommandManager::instance()->getAction("MI_OpenTasks");
    if (!tasks) {
      CommandManager::instance()->define("MI_OpenTasks", MenuWindowsCommandType, "", &openTasks);
      tasks = &openTasks;
    }
    QSignalSpy opened(tasks, &QAction::triggered);
    if (files) view.select(folder, {"a.zmr", "b.zmr"});

    if (cleanup)
      view.selection()->addToBatchCleanupList();
    else
      view.selection()->addToBatchRenderList();
    QCOMPARE(opened.count(), tasksTree ? 0 : 1);
    const QString call = cleanup ? "addCleanupTask" : "addComposerTask";
    QStringList expected;
    if (files) expected << call + " " + folder + "/a.zmr" << call + " " + folder + "/b.zmr";
    QCOMPARE(recorder.callsOf(call), expected);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    if (failing.isEmpty()) {
      QCOMPARE(asked, QStringList({cleanup ? " Task added to the Batch Cleanup List."
                                           : " Task added to the Batch Render List."}));
      return;
    }
    QCOMPARE(asked.size(), 1);
    QVERIFY2(!asked.first().contains("Task added"), qPrintable(asked.first()));
    for (const QString &name : {QString("a.zmr"), QString("b.zmr")})
      QCOMPARE(asked.first().contains("Cannot read " + folder + "/" + name), failing.contains(name));
  }
};

FILEBROWSER_TEST_MAIN(TstFileSelection)
#include "tst_fileselection.moc"
