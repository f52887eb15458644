// Meshes for columns: the mesher covers what is drawn, mesh levels go to
// disk and come back, and creating or rebuilding meshes in a scene is one
// undo step.

#include "adjustfixture.h"

#include "meshify.h"

#include "cellselection.h"
#include "columnselection.h"

#include "meshbuilder.h"
#include "meshio.h"
#include "tiio.h"

#include "kravoscene.h"
#include "preferences.h"
#include "sceneresources.h"
#include "stage.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "texception.h"
#include "tstroke.h"
#include "tundo.h"

#include <QFile>

#include <cmath>
#include <functional>

namespace {

KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }
TXsheet *xsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

typedef std::function<bool(int x, int y)> Shape;

TRaster32P paint(int lx, int ly, const Shape &drawn, const TPixel32 &ink = TPixel32::Black,
                 const TPixel32 &paper = TPixel32::Transparent) {
  TRaster32P ras(lx, ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) ras->pixels(y)[x] = drawn(x, y) ? ink : paper;
  return ras;
}

bool inTriangle(const TPointD &p, const TPointD &a, const TPointD &b, const TPointD &c) {
  auto cross = [](const TPointD &o, const TPointD &u, const TPointD &v) {
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
  };
  const double eps = 1e-9;
  return cross(a, b, p) >= -eps && cross(b, c, p) >= -eps && cross(c, a, p) >= -eps;
}

bool covered(const TMeshImage &mesh, const TPointD &p) {
  const auto &v = mesh.vertices();
  for (const TMeshImage::Face &f : mesh.faces())
    if (inTriangle(p, v[f.v[0]], v[f.v[1]], v[f.v[2]])) return true;
  return false;
}

// A raster level of one frame (a disc of radius 6 in a 32 x 24 picture at
// the standard dpi), exposed on the rows given.
TXshSimpleLevel *discLevel(const std::wstring &name, int column, int r0, int r1) {
  TXshSimpleLevel *sl = scene()->createNewLevel(OVL_XSHLEVEL, name)->getSimpleLevel();
  sl->clearFrames();
  TRasterImageP image(paint(32, 24, [](int x, int y) {
    return (x - 16) * (x - 16) + (y - 12) * (y - 12) <= 36;
  }));
  image->setDpi(Stage::inch, Stage::inch);
  sl->setFrame(TFrameId(1), image);
  for (int r = r0; r <= r1; ++r) xsheet()->setCell(r, column, TXshCell(sl, TFrameId(1)));
  return sl;
}

TStageObject *columnObject(int c) { return xsheet()->getStageObject(TStageObjectId::ColumnId(c)); }

MeshifyOptions someOptions() {
  MeshifyOptions options;
  options.m_edgesLength = 4 / Stage::inch;  // four pixels at the standard dpi
  options.m_margin      = 2;
  return options;
}

}  // namespace

class MeshifyTest : public QObject {
  Q_OBJECT

  AdjustFixture m_fixture;

private slots:
  void initTestCase() {
    m_fixture.setUp();
    initImageIo();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() {
    m_fixture.reset();
    TSelection::setCurrent(nullptr);
    TLevelSet *cast = scene()->getLevelSet();
    while (cast->getLevelCount() > 0) cast->removeLevel(cast->getLevel(0), true);
  }

  // Every drawn pixel, grown by the margin, lies inside the mesh; the mesh
  // keeps to the vertex bound and its triangles turn counter-clockwise.
  void meshCoversDrawnPixels_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("margin");
    QTest::addColumn<double>("edge");
    QTest::addColumn<int>("maxVertices");
    QTest::newRow("disc") << 0 << 3 << 4.0 << 1000;
    QTest::newRow("ring, long edges") << 1 << 2 << 9.0 << 1000;
    QTest::newRow("two islands") << 2 << 2 << 3.0 << 1000;
    QTest::newRow("one pixel in a corner") << 3 << 5 << 4.0 << 1000;
    QTest::newRow("whole raster, few vertices") << 4 << 2 << 1.0 << 30;
    QTest::newRow("diagonal hairline, no margin") << 5 << 0 << 2.5 << 1000;
  }
  void meshCoversDrawnPixels() {
    QFETCH(int, shape);
    QFETCH(int, margin);
    QFETCH(double, edge);
    QFETCH(int, maxVertices);
    const Shape shapes[] = {
        [](int x, int y) { return (x - 20) * (x - 20) + (y - 15) * (y - 15) <= 81; },
        [](int x, int y) {
          const int d = (x - 20) * (x - 20) + (y - 15) * (y - 15);
          return d <= 121 && d >= 49;
        },
        [](int x, int y) { return (x < 6 && y < 6) || (x > 30 && y > 22); },
        [](int x, int y) { return x == 39 && y == 0; },
        [](int, int) { return true; },
        [](int x, int y) { return x == y; },
    };
    const TRaster32P ras = paint(40, 30, shapes[shape]);
    MeshBuilderOptions options;
    options.m_margin                 = margin;
    options.m_targetEdgeLength       = edge;
    options.m_targetMaxVerticesCount = maxVertices;
    const TMeshImageP mesh           = buildMesh(ras, options);
    QVERIFY(mesh);
    QVERIFY(int(mesh->vertices().size()) <= maxVertices);
    const auto &v = mesh->vertices();
    for (const TMeshImage::Face &f : mesh->faces()) {
      const double area = (v[f.v[1]].x - v[f.v[0]].x) * (v[f.v[2]].y - v[f.v[0]].y) -
                          (v[f.v[1]].y - v[f.v[0]].y) * (v[f.v[2]].x - v[f.v[0]].x);
      QVERIFY(area > 0);
    }
    const double e = 1e-6;
    for (int y = 0; y < ras->getLy(); ++y)
      for (int x = 0; x < ras->getLx(); ++x) {
        if (!shapes[shape](x, y)) continue;
        for (const TPointD &p :
             {TPointD(x - margin + e, y - margin + e), TPointD(x + 1 + margin - e, y - margin + e),
              TPointD(x - margin + e, y + 1 + margin - e),
              TPointD(x + 1 + margin - e, y + 1 + margin - e), TPointD(x + 0.5, y + 0.5)})
          QVERIFY2(covered(*mesh, p), qPrintable(QString("(%1, %2)").arg(p.x).arg(p.y)));
      }
    // Nothing reaches far beyond what is drawn.
    const TRectD box = mesh->getBBox();
    QVERIFY(box.x0 >= -margin - 1e-9 && box.y0 >= -margin - 1e-9);
    QVERIFY(box.x1 <= ras->getLx() + margin + 1e-9 && box.y1 <= ras->getLy() + margin + 1e-9);
  }

  // Nothing drawn, or only the colour that counts as empty: no mesh.
  void nothingDrawnGivesNoMesh_data() {
    QTest::addColumn<bool>("whiteIsEmpty");
    QTest::addColumn<bool>("drawSquare");
    QTest::addColumn<bool>("expectMesh");
    QTest::newRow("transparent picture") << false << false << false;
    QTest::newRow("white paper counted") << false << false << false;
    QTest::newRow("white paper empty, a square on it") << true << true << true;
    QTest::newRow("white paper empty, nothing on it") << true << false << false;
  }
  void nothingDrawnGivesNoMesh() {
    QFETCH(bool, whiteIsEmpty);
    QFETCH(bool, drawSquare);
    QFETCH(bool, expectMesh);
    const TPixel32 paper = whiteIsEmpty ? TPixel32::White : TPixel32::Transparent;
    const TRaster32P ras = paint(
        20, 20, [drawSquare](int x, int y) { return drawSquare && x >= 8 && x < 12 && y >= 8 && y < 12; },
        TPixel32::Black, paper);
    MeshBuilderOptions options;
    options.m_margin           = 1;
    options.m_targetEdgeLength = 2;
    options.m_transparentColor = whiteIsEmpty ? TPixel64::White : TPixel64::Transparent;
    const TMeshImageP mesh     = buildMesh(ras, options);
    QCOMPARE(bool(mesh), expectMesh);
    if (mesh) QVERIFY(mesh->getBBox().x0 >= 6 && mesh->getBBox().x1 <= 14);
  }

  // A vector drawing is rasterized at the dpi asked, its longer side bounded
  // to 2048 pixels: the mesh comes back in the drawing's own units.
  void vectorDrawingMeshedInItsUnits() {
    TXshSimpleLevel *sl = scene()->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
    sl->clearFrames();
    auto *vi = new TVectorImage();
    // Ten inches wide: 3000 pixels at 300 dpi would exceed the bound.
    vi->addStroke(new TStroke({TThickPoint(-600, 0, 4), TThickPoint(0, 40, 4),
                               TThickPoint(600, 0, 4)}));
    sl->setFrame(TFrameId(1), vi);
    MeshifyOptions options;
    const TMeshImageP mesh = meshify(TXshCell(sl, TFrameId(1)), options);
    QVERIFY(mesh);
    double dpix = 0, dpiy = 0;
    mesh->getDpi(dpix, dpiy);
    QCOMPARE(dpix, Stage::inch);
    const TRectD box = mesh->getBBox(), drawn = vi->getBBox();
    QVERIFY(box.x0 <= drawn.x0 && box.x1 >= drawn.x1 && box.y0 <= drawn.y0 && box.y1 >= drawn.y1);
    QVERIFY(box.getLx() < drawn.getLx() + 60);
    QVERIFY(mesh->vertices().size() <= 1000);
  }

  // The mesh level made is written with the scene's levels and reads back.
  void createdMeshLevelSavedWithTheScene() {
    // A folder of its own: the files written must not meet the other tests.
    discLevel(L"A", 0, 0, 0)->setPath(TFilePath(m_fixture.dir() + "/saved/A..png"));
    QVERIFY(createMeshifiedColumns(0, 0, 0, 0, someOptions()));
    TXshSimpleLevel *mesh = scene()->getLevelSet()->getLevel(L"A_mesh")->getSimpleLevel();
    QVERIFY(mesh->getDirtyFlag());
    QVERIFY(SceneResources(scene(), nullptr).save(TFilePath()));
    QVERIFY(!mesh->getDirtyFlag());
    const TFilePath file = scene()->decodeFilePath(mesh->getPath()).withFrame(TFrameId(1));
    QVERIFY2(QFile::exists(file.getQString()), qPrintable(file.getQString()));
    const TMeshImageP written = mesh->getFrame(TFrameId(1));
    mesh->load();
    const TMeshImageP read = mesh->getFrame(TFrameId(1));
    QVERIFY(read && read.getPointer() != written.getPointer());
    QCOMPARE(read->vertices(), written->vertices());
  }

  // A sub-xsheet frame is meshed as the camera sees it, in stage units; its
  // mesh level goes to the drawings folder under the sub-xsheet's name.
  void subXsheetMeshedFromCameraView() {
    TXshLevel *child = scene()->createNewLevel(CHILD_XSHLEVEL, L"Sub");
    TXsheet *inner   = child->getChildLevel()->getXsheet();
    TXshSimpleLevel *sl = scene()->createNewLevel(OVL_XSHLEVEL, L"Inner")->getSimpleLevel();
    TRaster32P ras(40, 40);
    ras->fill(TPixel32::Blue);
    TRasterImageP image(ras);
    image->setDpi(Stage::inch, Stage::inch);
    sl->setFrame(TFrameId(1), image);
    inner->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    xsheet()->setCell(0, 0, TXshCell(child, TFrameId(1)));

    MeshifyOptions options = someOptions();
    options.m_rasterizationDpi = Stage::inch;
    const TMeshImageP mesh = meshify(TXshCell(child, TFrameId(1)), options);
    QVERIFY(mesh);
    const TRectD box = mesh->getBBox();
    QVERIFY(box.x0 <= -20 && box.y0 <= -20 && box.x1 >= 20 && box.y1 >= 20);
    QVERIFY(box.x0 >= -30 && box.y0 >= -30 && box.x1 <= 30 && box.y1 <= 30);

    QVERIFY(createMeshifiedColumns(0, 0, 0, 0, options));
    TXshLevel *meshLevel = scene()->getLevelSet()->getLevel(L"Sub_mesh");
    QVERIFY(meshLevel);
    QCOMPARE(meshLevel->getPath().getQString(), QString("+drawings/Sub..mesh"));
  }

  // A mesh level saved and loaded again gives the same meshes; the file
  // format refuses damaged files with a reason.
  void meshLevelWrittenAndReadBack() {
    const TFilePath path(m_fixture.dir() + "/levels/M..mesh");
    TXshSimpleLevel *sl =
        scene()->createNewLevel(MESH_XSHLEVEL, L"M", TDimension(0, 0), 0, path)->getSimpleLevel();
    MeshBuilderOptions options;
    options.m_targetEdgeLength = 3;
    std::vector<TMeshImageP> meshes;
    for (int f = 1; f <= 2; ++f) {
      TMeshImageP mesh = buildMesh(paint(10 * f, 8, [](int x, int) { return x % 5 != 0; }), options);
      mesh->setDpi(150, 100);
      sl->setFrame(TFrameId(f), mesh);
      meshes.push_back(mesh);
    }
    sl->save();
    QVERIFY(QFile::exists(m_fixture.dir() + "/levels/M.0001.mesh"));

    TXshSimpleLevel *back =
        scene()->createNewLevel(MESH_XSHLEVEL, L"Back", TDimension(0, 0), 0, path)->getSimpleLevel();
    back->load();
    QCOMPARE(back->getFrameCount(), 2);
    for (int f = 1; f <= 2; ++f) {
      TMeshImageP read = back->getFrame(TFrameId(f));
      QVERIFY(read);
      QCOMPARE(read->vertices(), meshes[f - 1]->vertices());
      QCOMPARE(read->faces().size(), meshes[f - 1]->faces().size());
      for (size_t i = 0; i < read->faces().size(); ++i)
        for (int k = 0; k < 3; ++k) QCOMPARE(read->faces()[i].v[k], meshes[f - 1]->faces()[i].v[k]);
      double dpix = 0, dpiy = 0;
      read->getDpi(dpix, dpiy);
      QCOMPARE(TPointD(dpix, dpiy), TPointD(150, 100));
    }
  }

  void damagedMeshFilesAreRefused_data() {
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << 0 << "does not match";
    QTest::newRow("counts beyond the file") << 1 << "does not match";
    QTest::newRow("a face names a missing vertex") << 2 << "names a vertex";
    QTest::newRow("not a mesh") << 3 << "not a mesh";
  }
  void damagedMeshFilesAreRefused() {
    QFETCH(int, damage);
    QFETCH(QString, reason);
    MeshBuilderOptions options;
    TMeshImageP mesh = buildMesh(paint(6, 6, [](int, int) { return true; }), options);
    QByteArray bytes = MeshIo::encode(*mesh);
    QVERIFY(MeshIo::decode(bytes));
    switch (damage) {
    case 0:
      bytes.chop(5);
      break;
    case 1:
      bytes[24] = char(0xff), bytes[25] = char(0xff), bytes[26] = char(0xff);
      break;
    case 2:
      bytes[bytes.size() - 4] = char(0x7f);
      break;
    default:
      bytes[0] = 'X';
    }
    std::string error;
    QVERIFY(!MeshIo::decode(bytes, &error));
    QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
  }

  // A frame that cannot be written says why, and the level stays unsaved.
  void failedWriteSaysWhy() {
    const QString blocker = m_fixture.dir() + "/blocker";
    PopupFixture::touch(blocker);
    TXshSimpleLevel *sl = scene()
                              ->createNewLevel(MESH_XSHLEVEL, L"W", TDimension(0, 0), 0,
                                               TFilePath(blocker + "/W..mesh"))
                              ->getSimpleLevel();
    sl->setFrame(TFrameId(1), buildMesh(paint(4, 4, [](int, int) { return true; }), {}));
    sl->setDirtyFlag(true);
    try {
      sl->save();
      QFAIL("the save went through");
    } catch (const TException &e) {
      QVERIFY(!QString::fromStdWString(e.getMessage()).isEmpty());
    }
    QVERIFY(sl->getDirtyFlag());
  }

  // Create Mesh on a level column: "<name>_mesh", a mesh column right of
  // it, the source's parent, cells in step; one undo takes it all back and
  // redo brings it again.
  void createMeshColumn_data() {
    QTest::addColumn<bool>("implicitHold");
    QTest::addColumn<int>("filledMeshRows");
    QTest::newRow("explicit holds: four cells") << false << 4;
    QTest::newRow("implicit holds: one cell held") << true << 1;
  }
  void createMeshColumn() {
    QFETCH(bool, implicitHold);
    QFETCH(int, filledMeshRows);
    Preferences::instance()->setValue(EnableImplicitHold, implicitHold, false);
    discLevel(L"A", 0, 0, 3);
    columnObject(0)->setName("Col1");
    m_fixture.select(new TCellSelection(0, 0, 3, 0));

    std::unique_ptr<TUndo> undo =
        meshifySelection(createMeshifiedColumns, TSelection::getCurrent(), someOptions());
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
    QVERIFY(undo);
    TXshLevel *meshLevel = scene()->getLevelSet()->getLevel(L"A_mesh");
    QVERIFY(meshLevel && meshLevel->getType() == MESH_XSHLEVEL);
    QVERIFY(TMeshImageP(meshLevel->getSimpleLevel()->getFrame(TFrameId(1))));
    QVERIFY(xsheet()->getColumn(1) && xsheet()->getColumn(1)->getMeshColumn());
    QCOMPARE(columnObject(0)->getParent(), TStageObjectId::ColumnId(1));
    QCOMPARE(columnObject(1)->getName(), std::string("Col1_mesh"));
    int filled = 0;
    for (int r = 0; r < 4; ++r) filled += !xsheet()->getCell(r, 1, false, false).isEmpty();
    QCOMPARE(filled, filledMeshRows);
    QCOMPARE(TApp::instance()->getCurrentColumn()->getColumnIndex(), 1);

    undo->undo();
    QCOMPARE(xsheet()->getColumnCount(), 1);
    QVERIFY(!scene()->getLevelSet()->getLevel(L"A_mesh"));
    QCOMPARE(columnObject(0)->getParent(), TStageObjectId::TableId);
    undo->redo();
    QVERIFY(xsheet()->getColumn(1)->getMeshColumn());
    QCOMPARE(scene()->getLevelSet()->getLevel(L"A_mesh"), meshLevel);
    QCOMPARE(columnObject(0)->getParent(), TStageObjectId::ColumnId(1));
    QCOMPARE(columnObject(1)->getName(), std::string("Col1_mesh"));
  }

  // A second run over rows the first mesh column holds gets a column of its
  // own, between; over rows it leaves empty it reuses it.
  void secondRunChoosesItsColumn_data() {
    QTest::addColumn<int>("secondRow");
    QTest::addColumn<int>("columns");
    QTest::newRow("same rows: a new column") << 0 << 3;
    QTest::newRow("other rows: the first column again") << 5 << 2;
  }
  void secondRunChoosesItsColumn() {
    QFETCH(int, secondRow);
    QFETCH(int, columns);
    discLevel(L"A", 0, 0, 0);
    xsheet()->setCell(5, 0, xsheet()->getCell(0, 0));
    QVERIFY(createMeshifiedColumns(0, 0, 0, 0, someOptions()));
    TXshColumn *first = xsheet()->getColumn(1);
    // The mesh level is there: the second run keeps it.
    RkGui::ScriptedAnswers::push(2);
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    std::unique_ptr<TUndo> second = createMeshifiedColumns(secondRow, 0, secondRow, 0, someOptions());
    QVERIFY(second);
    QCOMPARE(xsheet()->getColumnCount(), columns);
    QVERIFY(!xsheet()->getCell(secondRow, 1, false, false).isEmpty());
    if (columns == 3) {
      // The new column takes the first as its parent and becomes the source's.
      QCOMPARE(xsheet()->getColumn(2), first);
      QCOMPARE(columnObject(1)->getParent(), TStageObjectId::ColumnId(2));
    }
    QCOMPARE(columnObject(0)->getParent(), TStageObjectId::ColumnId(1));
    second->undo();
    QCOMPARE(xsheet()->getColumnCount(), 2);
    QCOMPARE(xsheet()->getColumn(1), first);
    QCOMPARE(columnObject(0)->getParent(), TStageObjectId::ColumnId(1));
    QVERIFY(xsheet()->getCell(5, 1, false, false).isEmpty());
  }

  // Rebuilding a mesh column's meshes with other values; undo gives back the
  // very meshes there were.
  void updateRebuildsAndUndoes() {
    discLevel(L"A", 0, 0, 1);
    QVERIFY(createMeshifiedColumns(0, 0, 1, 0, someOptions()));
    TXshSimpleLevel *mesh = scene()->getLevelSet()->getLevel(L"A_mesh")->getSimpleLevel();
    const TMeshImageP before = mesh->getFrame(TFrameId(1));
    MeshifyOptions coarse    = someOptions();
    coarse.m_edgesLength     = 12 / Stage::inch;
    std::unique_ptr<TUndo> undo = updateMeshifiedColumns(0, 1, 1, 1, coarse);
    QVERIFY(undo);
    const TMeshImageP after = mesh->getFrame(TFrameId(1));
    QVERIFY(after && after.getPointer() != before.getPointer());
    QVERIFY(after->vertices().size() < before->vertices().size());
    undo->undo();
    QCOMPARE(mesh->getFrame(TFrameId(1)).getPointer(), (TImage *)before.getPointer());
    // Nothing in the range: no record.
    QVERIFY(!updateMeshifiedColumns(0, 0, 1, 0, coarse));
  }

  // A mesh file already at the preferred path: the three-way question; a
  // different path takes the next free name, keeping the old level keeps
  // its frames for the next save.
  void existingMeshFileAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("frames");
    QTest::newRow("choose a different path") << 3 << "A_2..mesh" << 1;
    QTest::newRow("keep the old level") << 2 << "A..mesh" << 2;
    QTest::newRow("delete the old level") << 1 << "A..mesh" << 1;
    QTest::newRow("box closed: nothing") << 0 << "" << 0;
  }
  void existingMeshFileAsks() {
    QFETCH(int, answer);
    QFETCH(QString, file);
    QFETCH(int, frames);
    const QString folder = m_fixture.dir() + "/ask" + QString::number(answer);
    TXshSimpleLevel *sl  = discLevel(L"A", 0, 0, 0);
    sl->setPath(TFilePath(folder + "/A..png"));
    TMeshImageP old = buildMesh(paint(4, 4, [](int, int) { return true; }), {});
    PopupFixture::touch(folder + "/placeholder");
    QFile out(folder + "/A.0007.mesh");
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(MeshIo::encode(*old));
    out.close();

    RkGui::ScriptedAnswers::push(answer);
    std::unique_ptr<TUndo> undo = createMeshifiedColumns(0, 0, 0, 0, someOptions());
    const QStringList asked     = RkGui::ScriptedAnswers::askedTexts();
    QVERIFY(!asked.isEmpty() && asked.last().contains("already exists"));
    TXshLevel *level = scene()->getLevelSet()->getLevel(L"A_mesh");
    if (file.isEmpty()) {
      QVERIFY(!level);
      QCOMPARE(xsheet()->getColumnCount(), 1);
      QVERIFY(QFile::exists(folder + "/A.0007.mesh"));
      return;
    }
    QVERIFY(level);
    QCOMPARE(level->getPath().withoutParentDir().getQString(), file);
    QCOMPARE(level->getSimpleLevel()->getFrameCount(), frames);
    // Nothing is deleted before the level is saved.
    QVERIFY(QFile::exists(folder + "/A.0007.mesh"));
  }
};

QTEST_MAIN(MeshifyTest)
#include "tst_meshify.moc"
