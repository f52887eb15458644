#include "stopmotionserial.h"

#include "stopmotion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace {

StopMotionSerial::PortLister &portLister() {
  static StopMotionSerial::PortLister lister;
  return lister;
}

QStringList presentPorts() {
  if (portLister()) return portLister()();
  QStringList names;
  for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) names << info.portName();
  return names;
}

}  // namespace

void StopMotionSerial::setPortLister(PortLister lister) { portLister() = std::move(lister); }

StopMotionSerial::StopMotionSerial() : m_serialPort(new QSerialPort(this)) {}

bool StopMotionSerial::isOpen() const { return m_serialPort->isOpen(); }

QStringList StopMotionSerial::getAvailableSerialPorts() const {
  return QStringList{QCoreApplication::translate("StopMotionSerial", "No Device")} +
         presentPorts();
}

bool StopMotionSerial::setSerialPort(QString port) {
  if (m_serialPort->isOpen()) m_serialPort->close();
  bool found = false;
  for (const QString &name : presentPorts())
    if (name == port) {
      m_serialPort->setPortName(name);
      found = true;
    }
  if (!found) return false;
  if (!m_serialPort->open(QIODevice::ReadWrite)) return false;
  bool ok = m_serialPort->setBaudRate(QSerialPort::Baud9600);
  ok      = m_serialPort->setParity(QSerialPort::NoParity) && ok;
  ok      = m_serialPort->setDataBits(QSerialPort::Data8) && ok;
  ok      = m_serialPort->setStopBits(QSerialPort::OneStop) && ok;
  ok      = m_serialPort->setFlowControl(QSerialPort::NoFlowControl) && ok;
  sendSerialData();
  return ok;
}

void StopMotionSerial::sendSerialData() {
  if (!m_serialPort->isOpen()) return;
  m_serialPort->write(QByteArray::number(StopMotion::instance()->m_xSheetFrameNumber));
  m_serialPort->waitForBytesWritten(10);
  QElapsedTimer elapsed;
  elapsed.start();
  m_serialPort->readLine();
  for (int lines = 1; lines < MaxReplyLines && elapsed.elapsed() < MaxReplyMs; ++lines) {
    if (!m_serialPort->waitForReadyRead(30)) break;
    m_serialPort->readLine();
  }
}
