// The Convert-to-Vector preview under Xvfb: the current cell's drawing and
// its tracing side by side, grey when off, empty for cells it cannot trace,
// one view for both panes, and never a result of settings no longer in force.

#include "cleanupprofile.h"

#include "vectorizerswatch.h"

#include "tapp.h"

#include "kravoscene.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "vectorizerparameters.h"

#include "tenv.h"
#include "tpalette.h"
#include "tstroke.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

TXsheet *xsh() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }
KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }
VectorizerParameters *params() { return scene()->getProperties()->getVectorizerParameters(); }

// A bar across the middle and a disc on the right, in ink 1.
TKravoImageP drawing() {
  TRasterCM32P ras(160, 120);
  ras->clear();
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      if ((y >= 56 && y < 64 && x >= 10 && x < 90) || std::hypot(x - 125.0, y - 60.0) <= 20)
        ras->pixels(y)[x] = TPixelCM32(1, 0, 0);
  TKravoImageP image(ras, TRect(0, 0, 159, 119));
  image->setDpi(120, 120);
  return image;
}

bool isOutline(const TVectorImageP &vi) {
  for (int s = 0; s < vi->getStrokeCount(); ++s)
    if (vi->getStroke(s)->getMaxThickness() > 0) return false;
  return vi->getStrokeCount() > 0;
}

}  // namespace

class VectorizerSwatchTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::unique_ptr<VectorizerSwatchArea> m_area;

  VectorizerSwatchArea::Swatch *left() const { return m_area->leftSwatch(); }
  VectorizerSwatchArea::Swatch *right() const { return m_area->rightSwatch(); }

  bool settled() const { return !right()->drawsInProgress() && TVectorImageP(right()->image()); }

  QImage shot(const QString &name) {
    const QImage image = m_area->grab().toImage();
    image.save(m_dir.filePath(name));
    const QString keep = qEnvironmentVariable("QUILBO_SHOT_DIR");
    if (!keep.isEmpty()) image.save(QDir(keep).filePath(name));
    return image;
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCleanupProfile(m_dir));
    TApp::instance()->init();
  }
  void cleanupTestCase() {
    m_area.reset();
    TEnv::setProfileDir(QString());
  }

  void init() {
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"A");
    sl->setType(KVX_XSHLEVEL);
    sl->setScene(scene());
    TPaletteP palette(new TPalette);
    sl->setPalette(palette.getPointer());
    sl->setFrame(TFrameId(1), drawing());
    scene()->getLevelSet()->insertLevel(sl);
    xsh()->setCell(0, 0, TXshCell(TXshLevelP(sl), TFrameId(1)));
    TXshLevel *v = scene()->createNewLevel(PLI_XSHLEVEL, L"V");
    static_cast<TXshSimpleLevel *>(v->getSimpleLevel())->setFrame(TFrameId(1), new TVectorImage);
    xsh()->setCell(0, 1, TXshCell(TXshLevelP(v), TFrameId(1)));
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    TApp::instance()->getCurrentFrame()->setCurrentFrame(1);
    *params() = VectorizerParameters();
    m_area.reset(new VectorizerSwatchArea);
    m_area->resize(480, 200);
    m_area->enablePreview(true);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
  }
  void cleanup() { m_area.reset(); }

  // The drawing on the left, its tracing on the right, drawn where the ink is.
  void preview() {
    QTRY_VERIFY(settled());
    QVERIFY(TKravoImageP(left()->image()));
    QVERIFY(!isOutline(right()->image()));
    const QImage image = shot("vectorizerswatch.png");
    // Mid-left of the bar in each pane: ink on the left, a stroke on the right.
    const int w = left()->width(), h = left()->height();
    const QPoint bar(w / 2 - 30, h / 2);
    QVERIFY(qGray(image.pixel(bar)) < 100);
    QVERIFY(qGray(image.pixel(right()->x() + bar.x(), bar.y())) < 100);
    // Paper stays white in both.
    QCOMPARE(qGray(image.pixel(5, 5)), 255);
    QCOMPARE(qGray(image.pixel(right()->x() + 5, 5)), 255);
  }

  // Switched off, both panes are grey; on again, the cell is computed.
  void previewOff() {
    QTRY_VERIFY(settled());
    m_area->enablePreview(false);
    const QImage image = shot("vectorizerswatch_off.png");
    QCOMPARE(QColor(image.pixel(left()->width() / 2, 20)), QColor(153, 153, 153));
    QCOMPARE(QColor(image.pixel(right()->x() + 20, 20)), QColor(153, 153, 153));
    m_area->enablePreview(true);
    QTRY_VERIFY(settled());
  }

  // A vector drawing or an empty cell: nothing shown, nothing computed.
  void nothingToTrace_data() {
    QTest::addColumn<int>("column");
    QTest::newRow("vector drawing") << 1;
    QTest::newRow("empty cell") << 4;
  }
  void nothingToTrace() {
    QFETCH(int, column);
    QTRY_VERIFY(settled());
    TApp::instance()->getCurrentColumn()->setColumnIndex(column);
    m_area->updateContents();
    QVERIFY(!left()->image());
    QVERIFY(!right()->image());
    QVERIFY(!right()->drawsInProgress());
  }

  // Zooming or panning one pane moves the other with it.
  void sharedView() {
    QTRY_VERIFY(settled());
    QWheelEvent wheel(QPointF(50, 50), left()->mapToGlobal(QPoint(50, 50)), QPoint(0, 120),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(left(), &wheel);
    QVERIFY(left()->zoom() > 1);
    QCOMPARE(right()->viewAff(), left()->viewAff());
  }

  // Settings changed while the cell's computation runs: its result is
  // dropped and the preview shows the new settings.
  void staleResultDropped() {
    QTRY_VERIFY(settled());
    QVERIFY(!isOutline(right()->image()));
    bool changed = false;
    // Right after the computation has read the old settings, before its
    // result can arrive (both happen on this thread).
    QMetaObject::Connection c =
        connect(m_area.get(), &VectorizerSwatchArea::computationStarted, this, [&] {
          if (changed) return;
          changed               = true;
          params()->m_isOutline = true;
          m_area->invalidateContents();
        });
    m_area->invalidateContents();
    QTRY_VERIFY(changed);
    QTRY_VERIFY(settled() && isOutline(right()->image()));
    disconnect(c);
  }
};

QTEST_MAIN(VectorizerSwatchTest)
#include "tst_gl_vectorizerswatch.moc"
