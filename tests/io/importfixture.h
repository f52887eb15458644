#pragma once

// Two projects in a temporary folder: "proj", the current one, whose scene
// proj/scenes/shot.zmr is the current scene, and "other", whose scene
// other/scenes/src.zmr (not current) refers to files of its own.

#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tundo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class ImportFixture {
public:
  QTemporaryDir m_profile;
  std::unique_ptr<QTemporaryDir> m_dir;
  KravoScene *m_scene = nullptr;  // current, owned by the scene handle
  std::shared_ptr<TProject> m_other;
  std::unique_ptr<KravoScene> m_source;  // a scene of "other"

  // Once per test program.
  void initProgram() {
    QVERIFY(m_profile.isValid());
    QVERIFY(QDir().mkpath(m_profile.filePath("stuff/config")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_profile.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("QUILBOPROJECTS",
                                  m_profile.filePath("projects").toStdString()));
    TEnv::setProfileDir(m_profile.filePath("profile"));
    Preferences::instance()->load();
    RkGui::ScriptedAnswers::clear();
  }
  void cleanupProgram() {
    m_source.reset();
    TEnv::setProfileDir(QString());
  }

  // Before each test: both projects afresh and a new current scene.
  void init() {
    RkGui::ScriptedAnswers::clear();
    TUndoManager::manager()->reset();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(TProject().save(fp("proj/proj.zmrproject")));
    QVERIFY(TProject().save(fp("other/other.zmrproject")));
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(fp("proj/proj.zmrproject")));

    m_scene = new KravoScene();
    m_scene->setScenePath(fp("proj/scenes/shot.zmr"));
    TApp::instance()->getCurrentScene()->setScene(m_scene);
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);

    m_other = std::make_shared<TProject>();
    m_other->load(fp("other/other.zmrproject"));
    m_source.reset(new KravoScene());
    m_source->setProject(m_other);
    m_source->setScenePath(fp("other/scenes/src.zmr"));
  }
  void cleanup() {
    RkGui::ScriptedAnswers::resetInteractive();
    m_source.reset();
  }

  QString path(const QString &relative) const { return m_dir->filePath(relative); }
  TFilePath fp(const QString &relative) const { return TFilePath(path(relative)); }

  void write(const QString &relative, const QByteArray &data) const {
    QVERIFY(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
    QFile out(path(relative));
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(data), qint64(data.size()));
  }
  QByteArray read(const QString &relative) const {
    QFile in(path(relative));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  bool exists(const QString &relative) const { return QFileInfo::exists(path(relative)); }
  // The file names of a folder, sorted, hidden ones included.
  QStringList list(const QString &relative) const {
    return QDir(path(relative))
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  static QStringList asked() { return RkGui::ScriptedAnswers::askedTexts(); }
};
