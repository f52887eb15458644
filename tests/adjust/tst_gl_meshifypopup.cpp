// The Create Mesh dialog: which fields apply to the current cell, the
// messages of selections it cannot work on, Apply as one undo step, and a
// look at its preview.

#include "../dialogshot.h"
#include "adjustfixture.h"

#include "meshifypopup.h"

#include "cellselection.h"
#include "columnselection.h"

#include "doublelineedit.h"

#include "kravoscene.h"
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

#include "tstroke.h"
#include "tundo.h"

#include <QPushButton>
#include <QSlider>

namespace {

KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }
TXsheet *xsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

// A raster drawing: a filled disc of radius 40 in a 120 x 100 picture.
TXshSimpleLevel *rasterLevel(int column) {
  TXshSimpleLevel *sl = scene()->createNewLevel(OVL_XSHLEVEL, L"R")->getSimpleLevel();
  sl->clearFrames();
  TRaster32P ras(120, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x)
      ras->pixels(y)[x] = (x - 60) * (x - 60) + (y - 50) * (y - 50) <= 1600
                              ? TPixel32(200, 40, 40, 255)
                              : TPixel32::Transparent;
  TRasterImageP image(ras);
  image->setDpi(Stage::inch, Stage::inch);
  sl->setFrame(TFrameId(1), image);
  xsheet()->setCell(0, column, TXshCell(sl, TFrameId(1)));
  return sl;
}

TXshSimpleLevel *vectorLevel(int column) {
  TXshSimpleLevel *sl = scene()->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
  sl->clearFrames();
  auto *vi = new TVectorImage();
  vi->addStroke(new TStroke({TThickPoint(0, 0, 3), TThickPoint(30, 30, 3), TThickPoint(60, 0, 3)}));
  sl->setFrame(TFrameId(1), vi);
  xsheet()->setCell(0, column, TXshCell(sl, TFrameId(1)));
  return sl;
}

void subXsheet(int column) {
  TXshLevel *child = scene()->createNewLevel(CHILD_XSHLEVEL, L"Sub");
  TXsheet *inner   = child->getChildLevel()->getXsheet();
  TXshSimpleLevel *sl = scene()->createNewLevel(OVL_XSHLEVEL, L"Inner")->getSimpleLevel();
  TRaster32P ras(20, 20);
  ras->fill(TPixel32::Blue);
  TRasterImageP image(ras);
  image->setDpi(Stage::inch, Stage::inch);
  sl->setFrame(TFrameId(1), image);
  inner->setCell(0, 0, TXshCell(sl, TFrameId(1)));
  xsheet()->setCell(0, column, TXshCell(child, TFrameId(1)));
}

void setCurrent(int row, int column) {
  TApp::instance()->getCurrentFrame()->setFrame(row);
  TApp::instance()->getCurrentColumn()->setColumnIndex(column);
}

}  // namespace

class MeshifyPopupTest : public QObject {
  Q_OBJECT

  AdjustFixture m_fixture;
  std::unique_ptr<MeshifyPopup> m_popup;

  QPushButton *applyButton() const { return m_popup->findChild<QPushButton *>("MeshifyApply"); }
  QWidget *dpiField() const { return m_popup->findChild<QWidget *>("MeshRasterizationDpi"); }

private slots:
  void initTestCase() {
    m_fixture.setUp();
    m_popup = std::make_unique<MeshifyPopup>();
  }
  void cleanupTestCase() {
    m_popup.reset();
    m_fixture.tearDown();
  }
  void init() {
    m_popup->hide();
    m_fixture.reset();
    TSelection::setCurrent(nullptr);
    TLevelSet *cast = scene()->getLevelSet();
    while (cast->getLevelCount() > 0) cast->removeLevel(cast->getLevel(0), true);
  }

  // The DPI field applies to drawings that must be rasterized; Apply to a
  // cell holding a drawing or a sub-xsheet, also through a mesh column.
  void fieldsFollowTheCurrentCell_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("dpiEnabled");
    QTest::addColumn<bool>("applyEnabled");
    QTest::addColumn<bool>("previewMesh");
    QTest::newRow("raster drawing") << 0 << false << true << true;
    QTest::newRow("vector drawing") << 1 << true << true << true;
    QTest::newRow("sub-xsheet") << 2 << true << true << true;
    QTest::newRow("empty cell") << 3 << false << false << false;
    QTest::newRow("mesh column over a raster drawing") << 4 << false << true << true;
  }
  void fieldsFollowTheCurrentCell() {
    QFETCH(int, kind);
    QFETCH(bool, dpiEnabled);
    QFETCH(bool, applyEnabled);
    QFETCH(bool, previewMesh);
    int column = 0;
    switch (kind) {
    case 0:
      rasterLevel(0);
      break;
    case 1:
      vectorLevel(0);
      break;
    case 2:
      subXsheet(0);
      break;
    case 4:
      rasterLevel(0);
      setCurrent(0, 0);
      QVERIFY(createMeshifiedColumns(0, 0, 0, 0, MeshifyOptions()));
      column = 1;
      break;
    default:
      break;
    }
    setCurrent(0, column);
    m_popup->show();
    QCOMPARE(dpiField()->isEnabled(), dpiEnabled);
    QCOMPARE(applyButton()->isEnabled(), applyEnabled);
    QCOMPARE(bool(m_popup->swatch()->m_meshImg), previewMesh);
  }

  // A drag of the edges-length slider builds the preview once, at its end.
  void sliderDragUpdatesPreviewAtItsEnd() {
    rasterLevel(0);
    setCurrent(0, 0);
    m_popup->show();
    const TMeshImageP before = m_popup->swatch()->m_meshImg;
    QVERIFY(before);
    QSlider *slider = m_popup->findChild<QSlider *>();
    QVERIFY(slider);
    const int start = slider->value();
    slider->setSliderDown(true);
    slider->setValue(start / 2);
    QCOMPARE(m_popup->swatch()->m_meshImg.getPointer(), before.getPointer());
    slider->setSliderDown(false);
    QVERIFY(m_popup->swatch()->m_meshImg.getPointer() != before.getPointer());
    QVERIFY(m_popup->swatch()->m_meshImg->vertices().size() > before->vertices().size());
    slider->setValue(start);
  }

  // Selections Apply cannot work on: a message, the dialog stays, nothing changes.
  void refusedSelections_data() {
    QTest::addColumn<bool>("withMeshColumn");
    QTest::addColumn<QString>("message");
    QTest::newRow("level and mesh column")
        << true << "Current selection contains mixed image and mesh level types";
    QTest::newRow("empty columns") << false
                                   << "Current selection contains no image or mesh level types";
  }
  void refusedSelections() {
    QFETCH(bool, withMeshColumn);
    QFETCH(QString, message);
    if (withMeshColumn) {
      rasterLevel(0);
      QVERIFY(createMeshifiedColumns(0, 0, 0, 0, MeshifyOptions()));
      m_fixture.select(new TCellSelection(0, 0, 0, 1));
    } else {
      auto *columns = new TColumnSelection();
      columns->selectColumn(3);
      m_fixture.select(columns);
    }
    TUndoManager::manager()->reset();
    const int columns = xsheet()->getColumnCount();
    m_popup->show();
    RkGui::ScriptedAnswers::clear();
    m_popup->apply();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{message});
    QVERIFY(m_popup->isVisible());
    QCOMPARE(xsheet()->getColumnCount(), columns);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  // Create Mesh on a level column: "<name>_mesh" and a mesh column to its
  // right, as one step that Undo takes back.
  void applyIsOneUndoStep() {
    rasterLevel(0);
    setCurrent(0, 0);
    m_popup->show();
    m_popup->apply();
    QVERIFY(!m_popup->isVisible());
    QVERIFY(scene()->getLevelSet()->getLevel(L"R_mesh"));
    QVERIFY(xsheet()->getColumn(1) && xsheet()->getColumn(1)->getMeshColumn());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(xsheet()->getColumnCount(), 1);
    QVERIFY(!scene()->getLevelSet()->getLevel(L"R_mesh"));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(xsheet()->getColumn(1)->getMeshColumn());
  }

  // The preview: the drawing with the mesh's green edges over it.
  void previewShot() {
    rasterLevel(0);
    setCurrent(0, 0);
    m_popup->resize(600, 700);
    m_popup->show();
    QTRY_VERIFY(m_popup->swatch()->m_meshImg);
    const QImage swatch = m_popup->swatch()->grabFramebuffer();
    int green = 0, drawing = 0;
    for (int y = 0; y < swatch.height(); ++y)
      for (int x = 0; x < swatch.width(); ++x) {
        const QColor c = swatch.pixelColor(x, y);
        green += c.green() > 150 && c.red() < 150 && c.blue() < 150;
        drawing += c.red() > 150 && c.green() < 120 && c.blue() < 120;
      }
    QVERIFY2(green > 100, qPrintable(QString::number(green)));
    QVERIFY2(drawing > 100, qPrintable(QString::number(drawing)));
    m_popup->swatch()->update();
    QVERIFY(!shootShownWindow(m_popup.get(), QDir(m_fixture.dir()), "meshify.png").isNull());
  }
};

QTEST_MAIN(MeshifyPopupTest)
#include "tst_gl_meshifypopup.moc"
