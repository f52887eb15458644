#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include "preferences.h"
#include "preferencesitemids.h"
#include "stylesheet.h"
#include "tenv.h"

class TestStyleSheet : public QObject {
  Q_OBJECT

  QTemporaryDir m_stuff;

private slots:
  void initTestCase() {
    QVERIFY(m_stuff.isValid());
    QVERIFY(TEnv::setArgPathValue("CONFIG", (m_stuff.path() + "/config").toStdString()));
  }

  // A picture the sheet names but the program lacks would leave a blank button.
  void everyPictureTheSheetNamesLoads() {
    const QString sheet = RkGui::builtInStyleSheet();
    QVERIFY(sheet.contains("qproperty-"));
    QRegularExpression picture("\"(:/[^\"]+)\"");
    int count = 0;
    for (auto it = picture.globalMatch(sheet); it.hasNext(); ++count) {
      const QString path = it.next().captured(1);
      QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(path));
    }
    QVERIFY(count > 0);
  }

  void theUserSheetComesAfterTheBuiltInOne() {
    QCOMPARE(RkGui::applicationStyleSheet(), RkGui::builtInStyleSheet());

    QVERIFY(QDir().mkpath(m_stuff.path() + "/config/qss/Mine"));
    QFile file(m_stuff.path() + "/config/qss/Mine/Mine.qss");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("XsheetViewer { qproperty-TextColor: #ff0000; }\n");
    file.close();
    Preferences::instance()->setValue(CurrentStyleSheetName, "Mine", false);
    const QString sheet = RkGui::applicationStyleSheet();
    QVERIFY(sheet.startsWith(RkGui::builtInStyleSheet()));
    QVERIFY(sheet.indexOf("#ff0000") > RkGui::builtInStyleSheet().size());
  }
};

QTEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
