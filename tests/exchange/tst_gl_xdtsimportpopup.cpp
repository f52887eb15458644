// The import dialog as a person sees it: a suggested path has the blue
// border, a field without suggestion has none.

#include "exchangefixture.h"

#include "filefield.h"

#include <QLineEdit>

class TestXdtsImportPopupLook : public QObject {
  Q_OBJECT

  ExchangeFixture m_fixture;

private slots:
  void initTestCase() { QVERIFY(m_fixture.setUp()); }

  void suggestedFieldIsBlue() {
    ExchangeFixture::freshCurrentScene(false);
    const QString folder = m_fixture.scenesFolder() + "/look";
    ExchangeFixture::writeBytes(folder + "/A.png", "x");
    XDTSImportPopup popup({"A", "B"}, ExchangeFixture::scene(), TFilePath(folder + "/look.xdts"));
    popup.resize(520, 300);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QCOMPARE(popup.windowTitle(), QString("Importing XDTS file look.xdts"));
    QVERIFY(popup.isSuggested("A"));
    QVERIFY(!popup.isSuggested("B"));
    QVERIFY(popup.field("A")->styleSheet().contains("#2255aa"));
    QVERIFY(popup.field("B")->styleSheet().isEmpty());

    const QImage shot = popup.grab().toImage();
    const QString shotPath = m_fixture.dir.filePath("xdtsimportpopup.png");
    QVERIFY(shot.save(shotPath));
    if (qEnvironmentVariableIsSet("QUILBO_SHOT_COPY"))
      QFile::copy(shotPath, qEnvironmentVariable("QUILBO_SHOT_COPY"));
    // The suggested field's frame shows the blue of its style.
    QLineEdit *edit = popup.field("A")->findChild<QLineEdit *>();
    QVERIFY(edit);
    const QRect frame(edit->mapTo(&popup, QPoint(0, 0)), edit->size());
    bool blue = false;
    for (int x = frame.left(); x <= frame.right() && !blue; ++x)
      blue = shot.pixelColor(x, frame.top()) == QColor("#2255aa");
    QVERIFY(blue);
    popup.hide();
  }
};

QTEST_MAIN(TestXdtsImportPopupLook)
#include "tst_gl_xdtsimportpopup.moc"
