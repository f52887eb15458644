// View and Info on the sheet: selected cells give their levels once each,
// otherwise the current level; saved levels are viewed from their files,
// unsaved ones from memory, and only files that exist get an information
// window.

#include "castviewerfixture.h"

#include "cellselection.h"
#include "commandmanager.h"
#include "filecommandservices.h"
#include "fileviewcommands.h"
#include "infoviewer.h"
#include "txsheet.h"
#include "txshlevelhandle.h"

#include <QImage>

namespace {

// Records what the flipbooks are asked to show.
class ViewRecorder final : public FileCommandServices {
public:
  QStringList m_viewed;
  QWidget *viewFile(const TFilePath &path) override {
    m_viewed << "file:" + QFileInfo(path.getQString()).fileName();
    return nullptr;
  }
  QWidget *viewLevel(TXshSimpleLevel *level) override {
    m_viewed << "memory:" + QString::fromStdWString(level->getName());
    return nullptr;
  }
};

int infoWindows() {
  int count = 0;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<InfoViewer *>(w) && !w->testAttribute(Qt::WA_WState_Hidden)) ++count;
  return count;
}

void closeInfoWindows() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<InfoViewer *>(w)) delete w;
}

}  // namespace

class ViewLevelCommandsTest : public QObject, public CastViewerFixture {
  Q_OBJECT

  ViewRecorder m_recorder;
  TCellSelection m_cells;

  // A level whose file is a picture on disk.
  TXshSimpleLevel *savedLevel(const std::wstring &name) {
    const QString path =
        fileBrowserHome()->files("view") + "/" + QString::fromStdWString(name) + ".png";
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    if (!image.save(path)) return nullptr;
    TXshLevel *level = m_scene->createNewLevel(OVL_XSHLEVEL, name, TDimension(), 0, TFilePath(path));
    return level ? level->getSimpleLevel() : nullptr;
  }

  void run(const char *id) {
    // Named here so the program's handlers are linked into this test.
    const MenuItemHandler *handlers[] = {&viewLevelHandler, &viewLevelFileInfoHandler};
    Q_UNUSED(handlers);
    CommandManager::instance()->execute(id);
  }

private slots:
  void initTestCase() {
    for (const char *id : {"MI_FileInfo", "MI_ViewFile"})
      CommandManager::instance()->define(id, MenuLevelCommandType, "", new QAction(id, this));
    FileCommandServices::install(&m_recorder);
  }
  void cleanupTestCase() { FileCommandServices::install(nullptr); }

  void init() {
    newScene();
    m_recorder.m_viewed.clear();
    app()->getCurrentLevel()->setLevel(nullptr);
  }
  void cleanup() {
    app()->getCurrentSelection()->setSelection(nullptr);
    m_cells.selectNone();
    closeInfoWindows();
  }

  void cellsGiveEachLevelOnce() {
    TXshSimpleLevel *saved = savedLevel(L"Saved");
    QVERIFY(saved);
    TXshLevel *fresh = level(PLI_XSHLEVEL, L"Fresh");
    TXshLevel *mesh  = level(MESH_XSHLEVEL, L"Mesh");
    TXsheet *xsh     = m_scene->getXsheet();
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 2; ++r) xsh->setCell(r, c, TXshCell(saved, TFrameId(1)));
    xsh->setCell(0, 2, TXshCell(fresh, TFrameId(1)));
    if (mesh) xsh->setCell(0, 3, TXshCell(mesh, TFrameId(1)));
    m_cells.selectCells(0, 0, 1, 3);
    app()->getCurrentSelection()->setSelection(&m_cells);
    run("MI_ViewFile");
    QCOMPARE(m_recorder.m_viewed, QStringList({"file:Saved.png", "memory:Fresh"}));
    run("MI_FileInfo");
    QCOMPARE(infoWindows(), 1);
  }

  void otherwiseTheCurrentLevel_data() {
    QTest::addColumn<bool>("emptyCellSelection");
    QTest::newRow("no selection") << false;
    QTest::newRow("empty cell selection") << true;
  }
  void otherwiseTheCurrentLevel() {
    QFETCH(bool, emptyCellSelection);
    TXshSimpleLevel *saved = savedLevel(L"Current");
    QVERIFY(saved);
    app()->getCurrentLevel()->setLevel(saved);
    if (emptyCellSelection) app()->getCurrentSelection()->setSelection(&m_cells);
    run("MI_ViewFile");
    QCOMPARE(m_recorder.m_viewed, QStringList({"file:Current.png"}));
    run("MI_FileInfo");
    QCOMPARE(infoWindows(), 1);
  }

  void unsavedLevelHasNoInfo() {
    TXshLevel *fresh = level(PLI_XSHLEVEL, L"Fresh");
    app()->getCurrentLevel()->setLevel(fresh);
    run("MI_FileInfo");
    QCOMPARE(infoWindows(), 0);
    run("MI_ViewFile");
    QCOMPARE(m_recorder.m_viewed, QStringList({"memory:Fresh"}));
  }

  void nothingCurrentDoesNothing() {
    run("MI_ViewFile");
    run("MI_FileInfo");
    QVERIFY(m_recorder.m_viewed.isEmpty());
    QCOMPARE(infoWindows(), 0);
  }
};

FILEBROWSER_TEST_MAIN(ViewLevelCommandsTest)
#include "tst_viewlevelcommands.moc"
