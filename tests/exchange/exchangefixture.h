#pragma once

// What the exchange tests share: a sandbox project in a temporary folder, the
// application with its document operations and the sheet reader installed as
// the program has them, and a way to answer the modal import dialog.

#include "xdtsimportpopup.h"
#include "xdtsio.h"

#include "commandsurfaces.h"
#include "iocommand.h"
#include "tapp.h"

#include "dialogs.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tproject.h"
#include "txsheet.h"
#include "tscenehandle.h"

#include "tenv.h"
#include "tfilepath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

class ExchangeFixture {
public:
  QTemporaryDir dir;
  XdtsIo::XdtsDocumentServices services;

  // Call once, in initTestCase.
  bool setUp() {
    if (!dir.isValid()) return false;
    QDir().mkpath(dir.filePath("stuff/config"));
    if (!TEnv::setArgPathValue("QUILBOROOT", dir.filePath("stuff").toStdString())) return false;
    if (!TEnv::setArgPathValue("PROFILES", dir.filePath("profiles").toStdString())) return false;
    TEnv::setProfileDir(dir.filePath("profile"));
    Preferences::instance()->load();
    if (!TProjectManager::instance()->createSandboxIfNeeded()) return false;
    IoCmd::installDocumentCommands();
    CommandSurfaces::install();
    TApp::instance()->init();
    DocumentServices::install(&services);
    QDir().mkpath(scenesFolder());
    return TProjectManager::instance()->setCurrentProjectPath(TFilePath(sandboxFile()));
  }

  QString sandboxFolder() const { return dir.filePath("stuff/projects/sandbox"); }
  QString scenesFolder() const { return sandboxFolder() + "/scenes"; }
  QString sandboxFile() const { return sandboxFolder() + "/sandbox.zmrproject"; }

  static TSceneHandle *handle() { return TApp::instance()->getCurrentScene(); }
  static KravoScene *scene() { return handle()->getScene(); }

  static KravoScene *freshCurrentScene(bool dirty) {
    KravoScene *s = new KravoScene();
    handle()->setScene(s);
    handle()->setDirtyFlag(dirty);
    return s;
  }

  static void writeBytes(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  static QByteArray readBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

// Whether a written document is, byte for byte, the text Qt itself makes of
// it: keys sorted, four-space indents, numbers and escapes as Qt writes them.
inline bool isQtsOwnText(const QByteArray &bytes) {
  return QJsonDocument::fromJson(bytes).toJson() == bytes;
}

// Why python3-jsonschema finds the JSON invalid against the schema of its
// format written down from the format's description (tests/exchange/schemas:
// "xdts", "oca", "tvpjson"); empty when it is valid. The JSON goes into folder.
inline QString schemaProblem(const QString &format, const QByteArray &json,
                             const QString &folder) {
  const QString document = folder + "/validated.json";
  QFile file(document);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size())
    return "cannot write " + document;
  file.close();
  const QString script =
      "import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[1]))\n"
      "jsonschema.Draft7Validator.check_schema(schema)\n"
      "errors = [e.message for e in jsonschema.Draft7Validator(schema).iter_errors("
      "json.load(open(sys.argv[2])))]\n"
      "print('\\n'.join(errors)); sys.exit(1 if errors else 0)\n";
  // Debian's interpreter, which the package is installed for: a "python3"
  // found first on the PATH may be another one, or a wrapper that takes
  // longer to start than the check itself.
  QProcess python;
  python.start("/usr/bin/python3", {"-c", script,
                           QString(EXCHANGE_SCHEMAS) + "/" + format + ".schema.json", document});
  if (!python.waitForFinished(60000)) return "python3 did not finish";
  if (python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0) return QString();
  const QString problem =
      QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
  return problem.isEmpty() ? QString("python3 failed") : problem;
}

// A frame id as the tests' cell texts write it: "12", "3a".
inline TFrameId textFid(const QString &text, int padding = 4, char separator = '.') {
  int digits = 0;
  while (digits < text.size() && text[digits].isDigit()) ++digits;
  return TFrameId(text.left(digits).toInt(), text.mid(digits), padding, separator);
}

// Writes the cell that make gives for each token of the text, from row 0;
// empty cells are left out.
template <class Make>
void setCells(TXsheet *xsh, int col, const QString &text, Make make) {
  const QStringList tokens = text.split(' ', Qt::SkipEmptyParts);
  for (int r = 0; r < tokens.size(); ++r) {
    const TXshCell c = make(tokens[r]);
    if (!c.isEmpty()) xsh->setCell(r, col, c);
  }
}

// Answers the next import dialog: the callback sees it, then Load (accept)
// or Cancel is pressed. Polls, since the dialog opens inside the load.
class ImportAnswer : public QObject {
  QTimer m_timer;
  std::function<void(XDTSImportPopup *)> m_look;
  bool m_accept;

public:
  bool answered = false;

  ImportAnswer(std::function<void(XDTSImportPopup *)> look, bool accept)
      : m_look(std::move(look)), m_accept(accept) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *popup = qobject_cast<XDTSImportPopup *>(w);
        if (!popup || !popup->isVisible()) continue;
        m_timer.stop();
        answered = true;
        if (m_look) m_look(popup);
        if (m_accept)
          popup->accept();
        else
          popup->reject();
        return;
      }
    });
    m_timer.start();
  }
};
