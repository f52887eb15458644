// The capture row reaches a motion-control device on a serial port: here one
// end of a pseudo-terminal pair made by socat, read from the other end.

#include "cellfixture.h"

#include "stopmotion.h"
#include "stopmotionserial.h"

#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

class TestStopMotionSerial : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  QProcess m_socat;
  int m_device = -1;  // the device's end, read without blocking

  QString port() const { return m_dir.filePath("motion"); }

  QByteArray received() {
    QByteArray bytes;
    char buffer[256];
    for (;;) {
      const ssize_t n = ::read(m_device, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, int(n));
    }
    return bytes;
  }

  // What the device has received once the program has written: the write
  // is waited for, so the bytes are in the pair when the call returns.
  QByteArray receivedAfter(const std::function<void()> &action) {
    received();
    action();
    QByteArray bytes;
    QTest::qWaitFor([&] {
      bytes += received();
      return !bytes.isEmpty();
    }, 2000);
    return bytes + received();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
    m_socat.start("socat", {"pty,raw,echo=0,link=" + port(),
                            "pty,raw,echo=0,link=" + m_dir.filePath("device")});
    QVERIFY(m_socat.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] {
      return QFile::exists(port()) && QFile::exists(m_dir.filePath("device"));
    }, 5000));
    m_device = ::open(QFile::encodeName(m_dir.filePath("device")).constData(),
                      O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(m_device >= 0);
    const QString path = port();
    StopMotionSerial::setPortLister([path] { return QStringList{path}; });
  }
  void cleanupTestCase() {
    StopMotion::instance()->m_serial->setSerialPort(QString());
    StopMotionSerial::setPortLister(StopMotionSerial::PortLister());
    if (m_device >= 0) ::close(m_device);
    m_socat.kill();
    m_socat.waitForFinished();
    f.cleanupProgram();
  }
  void init() { f.newScene(); }

  void portListStartsWithNoDevice() {
    StopMotionSerial serial;
    QCOMPARE(serial.getAvailableSerialPorts(), (QStringList{"No Device", port()}));
  }

  void choosingThePortSendsTheRowAtOnce() {
    StopMotion *sm = StopMotion::instance();
    sm->setXSheetFrameNumber(9);
    bool ok        = false;
    const QByteArray bytes = receivedAfter([&] { ok = sm->m_serial->setSerialPort(port()); });
    QVERIFY(ok);
    QCOMPARE(bytes, QByteArray("9"));
    QSerialPort *serial = sm->m_serial->m_serialPort;
    QCOMPARE(serial->baudRate(), 9600);
    QCOMPARE(serial->dataBits(), QSerialPort::Data8);
    QCOMPARE(serial->parity(), QSerialPort::NoParity);
    QCOMPARE(serial->stopBits(), QSerialPort::OneStop);
  }

  void rowChangesSendOnlyTheDigits_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("12") << 12 << QByteArray("12");
    QTest::newRow("10") << 10 << QByteArray("10");
    QTest::newRow("1") << 1 << QByteArray("1");
  }
  void rowChangesSendOnlyTheDigits() {
    QFETCH(int, row);
    QFETCH(QByteArray, bytes);
    StopMotion *sm = StopMotion::instance();
    QVERIFY(sm->m_serial->setSerialPort(port()));
    QCOMPARE(receivedAfter([&] { sm->setXSheetFrameNumber(row); }), bytes);
  }

  // Whatever a device answers is read and dropped; the next message still
  // goes out alone.
  void answersOfTheDeviceAreDropped() {
    StopMotion *sm = StopMotion::instance();
    QVERIFY(sm->m_serial->setSerialPort(port()));
    QByteArray chatter;
    for (int i = 0; i < 400; ++i) chatter += "busy\n";
    QCOMPARE(::write(m_device, chatter.constData(), size_t(chatter.size())),
             ssize_t(chatter.size()));
    QCOMPARE(receivedAfter([&] { sm->setXSheetFrameNumber(5); }), QByteArray("5"));
    QCOMPARE(receivedAfter([&] { sm->setXSheetFrameNumber(6); }), QByteArray("6"));
  }

  void noDeviceClosesThePort() {
    StopMotion *sm = StopMotion::instance();
    QVERIFY(sm->m_serial->setSerialPort(port()));
    received();
    QVERIFY(!sm->m_serial->setSerialPort("No Device"));
    QVERIFY(!sm->m_serial->isOpen());
    sm->setXSheetFrameNumber(7);
    QCOMPARE(received(), QByteArray());
  }
};

QTEST_MAIN(TestStopMotionSerial)
#include "tst_stopmotionserial.moc"
