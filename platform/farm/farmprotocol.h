#pragma once

// The messages between a controller and its clients over TCP: each one is a
// 4-byte big-endian length followed by that many bytes of a UTF-8 JSON
// object, at most kMaxMessageSize. A client sends one request
// {"command": name, ...} and reads one answer {"ok": bool, "error": text, ...}.
//
//   addTask       "task": task object, "suspended": bool (optional)  -> "id"
//   removeTask, activateTask, abortTask, queryTaskInfo   "id": text
//                 (queryTaskInfo answers "task")
//   getTasks      -> "ids": [text]
//   getServers    -> "servers": [server object]

#include "serverinfo.h"
#include "tfarmtask.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace FarmProtocol {

const int kHeaderSize     = 4;
const int kMaxMessageSize = 1 << 20;

// The bytes to send: the header and the compact JSON text. Empty when the
// text would be larger than kMaxMessageSize.
QByteArray frame(const QJsonObject &message);

// Gathers received bytes and cuts them into messages.
class MessageReader {
public:
  enum Result {
    NeedMore,   // no whole message yet
    Message,    // one message taken out into the object
    Malformed,  // a whole message that is not a JSON object: skipped
    TooLarge    // the announced length is 0 or over the limit: the stream can't go on
  };
  void append(const QByteArray &bytes) { m_buffer.append(bytes); }
  // The next message of what was received; error says why it is refused.
  Result next(QJsonObject &message, QString &error);
  int pendingBytes() const { return m_buffer.size(); }

private:
  QByteArray m_buffer;
};

QJsonObject okAnswer();
QJsonObject errorAnswer(const QString &error);

// Every field of the task, dependencies as an array of ids, dates as ISO
// text in UTC. Sub-tasks of a group are not sent.
QJsonObject taskToJson(const TFarmTask &task);
// False, with the reason, when a field has the wrong type or is out of
// range; absent fields keep the task's values. The task is only changed on
// success.
bool taskFromJson(const QJsonObject &object, TFarmTask &task, QString *error = nullptr);

QJsonObject serverToJson(const ServerInfo &server);
bool serverFromJson(const QJsonObject &object, ServerInfo &server, QString *error = nullptr);

}  // namespace FarmProtocol
