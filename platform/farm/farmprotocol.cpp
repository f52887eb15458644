#include "farmprotocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>


namespace FarmProtocol {

QByteArray frame(const QJsonObject &message) {
  const QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
  if (text.size() > kMaxMessageSize) return QByteArray();
  QByteArray bytes(kHeaderSize, '\0');
  qToBigEndian<quint32>(quint32(text.size()), bytes.data());
  return bytes + text;
}

MessageReader::Result MessageReader::next(QJsonObject &message, QString &error) {
  if (m_buffer.size() < kHeaderSize) return NeedMore;
  const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
  if (length == 0 || length > quint32(kMaxMessageSize)) {
    error = QString("The message announces %1 bytes; at most %2 are accepted.")
                .arg(length)
                .arg(kMaxMessageSize);
    m_buffer.clear();
    return TooLarge;
  }
  if (quint32(m_buffer.size()) < kHeaderSize + length) return NeedMore;
  const QByteArray text = m_buffer.mid(kHeaderSize, int(length));
  m_buffer.remove(0, kHeaderSize + int(length));
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    error = "The message is not valid JSON: " + parseError.errorString() + ".";
    return Malformed;
  }
  if (!document.isObject()) {
    error = "The message is not a JSON object.";
    return Malformed;
  }
  message = document.object();
  return Message;
}

QJsonObject okAnswer() { return QJsonObject{{"ok", true}}; }

QJsonObject errorAnswer(const QString &error) {
  return QJsonObject{{"ok", false}, {"error", error}};
}

namespace {

QString farmDateText(const QDateTime &date) {
  return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

// Reads the fields of an object one by one, remembering the first fault.
class FarmFieldReader {
  const QJsonObject &m_object;
  QString m_error;

  bool fail(const QString &key, const char *what) {
    if (m_error.isEmpty()) m_error = QString("\"%1\" must be %2.").arg(key, what);
    return false;
  }

public:
  explicit FarmFieldReader(const QJsonObject &object) : m_object(object) {}
  const QString &error() const { return m_error; }
  bool ok() const { return m_error.isEmpty(); }

  void text(const QString &key, QString &value) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined()) return;
    if (!v.isString()) {
      fail(key, "a string");
      return;
    }
    value = v.toString();
  }
  void path(const QString &key, TFilePath &value) {
    QString text;
    bool present = m_object.contains(key);
    this->text(key, text);
    if (present && ok()) value = TFilePath(text);
  }
  void integer(const QString &key, int &value, int minimum) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined()) return;
    const double d = v.toDouble();
    if (!v.isDouble() || d != double(qint64(d)) || d < minimum || d > 2147483647.0) {
      fail(key, minimum == 0 ? "a whole number, not negative" : "a whole number in range");
      return;
    }
    value = int(d);
  }
  void boolean(const QString &key, bool &value) {
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined()) return;
    if (!v.isBool()) {
      fail(key, "true or false");
      return;
    }
    value = v.toBool();
  }
  void date(const QString &key, QDateTime &value) {
    QString text;
    const bool present = m_object.contains(key);
    this->text(key, text);
    if (!present || !ok()) return;
    if (text.isEmpty()) {
      value = QDateTime();
      return;
    }
    QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(text, Qt::ISODate);
    if (!d.isValid()) {
      fail(key, "a date");
      return;
    }
    value = d;
  }
};

}  // namespace

QJsonObject taskToJson(const TFarmTask &task) {
  QJsonArray dependencies;
  for (int i = 0; i < task.getDependencies()->getTaskCount(); ++i)
    dependencies.append(task.getDependencies()->getTaskId(i));
  return QJsonObject{{"id", task.m_id},
                     {"parentId", task.m_parentId},
                     {"name", task.m_name},
                     {"taskFile", task.m_taskFilePath.getQString()},
                     {"outputFile", task.m_outputPath.getQString()},
                     {"callerMachine", task.m_callerMachineName},
                     {"from", task.m_from},
                     {"to", task.m_to},
                     {"step", task.m_step},
                     {"shrink", task.m_shrink},
                     {"chunkSize", task.m_chunkSize},
                     {"priority", task.m_priority},
                     {"user", task.m_user},
                     {"host", task.m_hostName},
                     {"state", int(task.m_status)},
                     {"submissionDate", farmDateText(task.m_submissionDate)},
                     {"startDate", farmDateText(task.m_startDate)},
                     {"completionDate", farmDateText(task.m_completionDate)},
                     {"successfulSteps", task.m_successfulSteps},
                     {"failedSteps", task.m_failedSteps},
                     {"stepCount", task.m_stepCount},
                     {"server", task.m_server},
                     {"composer", task.m_isComposerTask},
                     {"dependencies", dependencies}};
}

bool taskFromJson(const QJsonObject &object, TFarmTask &task, QString *error) {
  TFarmTask read(task);
  FarmFieldReader r(object);
  r.text("id", read.m_id);
  r.text("parentId", read.m_parentId);
  r.text("name", read.m_name);
  r.path("taskFile", read.m_taskFilePath);
  r.path("outputFile", read.m_outputPath);
  r.text("callerMachine", read.m_callerMachineName);
  r.integer("from", read.m_from, -1);
  r.integer("to", read.m_to, -1);
  r.integer("step", read.m_step, 1);
  r.integer("shrink", read.m_shrink, 1);
  r.integer("chunkSize", read.m_chunkSize, 1);
  r.integer("priority", read.m_priority, -2147483647);
  r.text("user", read.m_user);
  r.text("host", read.m_hostName);
  int state = int(read.m_status);
  r.integer("state", state, 0);
  if (r.ok() && state > TaskUnknown) {
    if (error) *error = "\"state\" is out of range.";
    return false;
  }
  read.m_status = TaskState(state);
  r.date("submissionDate", read.m_submissionDate);
  r.date("startDate", read.m_startDate);
  r.date("completionDate", read.m_completionDate);
  r.integer("successfulSteps", read.m_successfulSteps, 0);
  r.integer("failedSteps", read.m_failedSteps, 0);
  r.integer("stepCount", read.m_stepCount, 0);
  r.text("server", read.m_server);
  r.boolean("composer", read.m_isComposerTask);
  if (!r.ok()) {
    if (error) *error = r.error();
    return false;
  }
  if (object.contains("dependencies")) {
    const QJsonValue v = object.value("dependencies");
    if (!v.isArray()) {
      if (error) *error = "\"dependencies\" must be an array of task ids.";
      return false;
    }
    auto *dependencies = new TFarmTask::Dependencies;
    read.setDependencies(dependencies);
    for (const QJsonValue &id : v.toArray()) {
      if (!id.isString() || id.toString().isEmpty()) {
        if (error) *error = "\"dependencies\" must be an array of task ids.";
        return false;
      }
      dependencies->add(id.toString());
    }
  }
  task = read;
  return true;
}

QJsonObject serverToJson(const ServerInfo &server) {
  return QJsonObject{{"name", server.m_name},
                     {"ipAddress", server.m_ipAddress},
                     {"port", server.m_portNumber},
                     {"state", int(server.m_state)},
                     {"platform", server.m_platform},
                     {"cpuCount", server.m_cpuCount},
                     {"totPhysMem", double(server.m_totPhysMem)},
                     {"totVirtMem", double(server.m_totVirtMem)},
                     {"availPhysMem", double(server.m_availPhysMem)},
                     {"availVirtMem", double(server.m_availVirtMem)},
                     {"currentTaskId", server.m_currentTaskId}};
}

bool serverFromJson(const QJsonObject &object, ServerInfo &server, QString *error) {
  ServerInfo read = server;
  FarmFieldReader r(object);
  r.text("name", read.m_name);
  r.text("ipAddress", read.m_ipAddress);
  r.text("port", read.m_portNumber);
  int state = int(read.m_state);
  r.integer("state", state, 0);
  r.text("platform", read.m_platform);
  r.integer("cpuCount", read.m_cpuCount, 0);
  r.text("currentTaskId", read.m_currentTaskId);
  // Memory sizes in kilobytes may pass what an int holds.
  const std::pair<const char *, unsigned int *> sizes[] = {{"totPhysMem", &read.m_totPhysMem},
                                                           {"totVirtMem", &read.m_totVirtMem},
                                                           {"availPhysMem", &read.m_availPhysMem},
                                                           {"availVirtMem", &read.m_availVirtMem}};
  QString sizeError;
  for (const auto &size : sizes) {
    const QJsonValue v = object.value(size.first);
    if (v.isUndefined()) continue;
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d > 4294967295.0 || d != double(qint64(d)))
      sizeError = QString("\"%1\" must be a whole number, not negative.").arg(size.first);
    else
      *size.second = (unsigned int)(d);
  }
  QString message = r.ok() ? sizeError : r.error();
  if (message.isEmpty() && state > ServerUnknown) message = "\"state\" is out of range.";
  if (!message.isEmpty()) {
    if (error) *error = message;
    return false;
  }
  read.m_state = ServerState(state);
  server       = read;
  return true;
}

}  // namespace FarmProtocol
