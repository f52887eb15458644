#include "tbrushtipmanager.h"
#include "tenv.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestBrushTip : public QObject {
  Q_OBJECT

private slots:
  void storeIsBuiltOnFirstUse() {
    QTemporaryDir library;
    QVERIFY(library.isValid());
    QVERIFY(TEnv::setArgPathValue("LIBRARY", library.path().toStdString()));

    TBrushTipManager *manager = TBrushTipManager::instance();
    QCOMPARE(TBrushTipManager::instance(), manager);
    QCOMPARE(manager->getRootFolder(), TFilePath(library.path()) + TFilePath("brush tips"));
    QCOMPARE(manager->getFilters(), QString("*.tif *.png *.tga *.tiff *.rgb *.bmp"));
    QCOMPARE(manager->getSize(), QSize(64, 64));
    QCOMPARE(manager->getTipCount(), 0);

    // The default tip comes from the library's own resources.
    QVERIFY(manager->getDefaultTipImage());
    QVERIFY(!manager->getDefaultTipImage()->isNull());
    QCOMPARE(manager->getDefaultTipImage()->size(), QSize(64, 64));
  }
};

QTEST_GUILESS_MAIN(TestBrushTip)
#include "tst_brushtip.moc"
