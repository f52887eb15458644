#pragma once

// Sends the capture row to a motion-control device on a serial port, as
// decimal digits, each time the row changes.

#include <QObject>
#include <QStringList>

#include <functional>

class QSerialPort;

class StopMotionSerial : public QObject {
public:
  // The names of the ports present: the system's by default; tests list a
  // pseudo-terminal instead.
  typedef std::function<QStringList()> PortLister;
  static void setPortLister(PortLister lister);  // empty: the system's again

  StopMotionSerial();

  QStringList getAvailableSerialPorts() const;
  bool setSerialPort(QString port);
  void sendSerialData();
  bool isOpen() const;

  // A device that keeps talking cannot hold the program: the reply read
  // after each message stops after this many lines or milliseconds.
  static const int MaxReplyLines = 16;
  static const int MaxReplyMs    = 200;

  QSerialPort *m_serialPort;
};
