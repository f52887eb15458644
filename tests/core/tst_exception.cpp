#include "texception.h"
#include "tfilepath.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

QString text(const TString &s) { return QString::fromStdWString(s); }

}  // namespace

class ExceptionTest : public QObject {
  Q_OBJECT

private slots:
  void messageFromNarrowAndWide_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("message");
    QTest::newRow("narrow") << false << "Fx: port type mismatch";
    QTest::newRow("narrow, UTF-8") << false << QString::fromUtf8("Ébauche « 3 »");
    QTest::newRow("wide") << true << QString::fromUtf8("Ébauche « 3 »");
    QTest::newRow("empty") << true << "";
  }
  void messageFromNarrowAndWide() {
    QFETCH(bool, wide);
    QFETCH(QString, message);
    try {
      if (wide) throw TException(message.toStdWString());
      throw TException(message.toStdString());
    } catch (const TException &e) {
      QCOMPARE(text(e.getMessage()), message);
    }
  }

  void systemExceptionCopiesEverything() {
    const TFilePath path("/scenes/a.zmr");
    TSystemException original(path, ENOENT);
    TSystemException copy(original);
    QCOMPARE(copy.getPath(), path);
    QCOMPARE(copy.getErrorCode(), ENOENT);
    QCOMPARE(text(copy.getMessage()), text(original.getMessage()));
    QVERIFY(text(copy.getMessage()).startsWith("/scenes/a.zmr"));
    QVERIFY(text(copy.getMessage()).contains(QString::fromLocal8Bit(std::strerror(ENOENT))));

    TSystemException withText(path, std::wstring(L"Disk full"));
    TSystemException copied = withText;
    QCOMPARE(copied.getPath(), path);
    QCOMPARE(text(copied.getMessage()), QString("/scenes/a.zmr : Disk full"));
  }

  // A numbered sequence is named as its frames are: no file has its level name.
  void systemExceptionNamesASequenceByItsFrames() {
    TSystemException e(TFilePath("/p/Sky..png"), ENOENT);
    QCOMPARE(e.getPath(), TFilePath("/p/Sky..png"));
    QCOMPARE(text(e.getMessage()), "/p/Sky.png (image sequence) : " +
                                       QString::fromLocal8Bit(std::strerror(ENOENT)));
  }

  void caughtThroughTheBase() {
    try {
      throw TSystemException(TFilePath("/x/y.png"), std::string("Can't remove"));
    } catch (const TException &e) {
      QCOMPARE(text(e.getMessage()), QString("/x/y.png : Can't remove"));
    }
  }

  void ropExceptionKeepsBothMessages() {
    TRopException e("Images have different sizes");
    QCOMPARE(text(e.TException::getMessage()), QString("Kravo Exception"));
    QCOMPARE(e.getOwnMessage(), std::string("Images have different sizes"));
    const TException &base = e;
    QCOMPARE(text(base.getMessage()), QString("Images have different sizes"));
  }

  void imageExceptionNamesThePath() {
    TImageException e(TFilePath("/levels/A.0001.png"), "Unsupported format");
    QCOMPARE(e.getPath(), TFilePath("/levels/A.0001.png"));
    QCOMPARE(text(e.getMessage()), QString("/levels/A.0001.png: Unsupported format"));
  }

  void rangeErrorIsThrownByValue() {
    bool caught = false;
    try {
      throw RangeError();
    } catch (const RangeError &) {
      caught = true;
    }
    QVERIFY(caught);
  }
};

QTEST_GUILESS_MAIN(ExceptionTest)
#include "tst_exception.moc"
