#pragma once

// What the saving tests start from: a profile folder and a project of their
// own in a temporary folder, the image formats registered, and a fresh
// current scene of that project for each test.

#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tstroke.h"
#include "tsystem.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class SceneSaveFixture {
public:
  QTemporaryDir m_profile;
  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;
  KravoScene *m_scene = nullptr;

  static TApp *app() { return TApp::instance(); }
  TFilePath root() const { return TFilePath(m_dir.path()); }
  TFilePath projectFolder() const { return root() + "proj"; }
  TFilePath scenesFolder() const { return projectFolder() + "scenes"; }
  TXsheet *xsh() const { return m_scene->getXsheet(); }

  // Once per test program.
  void initProgram() {
    QVERIFY(m_profile.isValid() && m_dir.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    initImageIo();
    m_project = std::make_shared<TProject>();
    const TFilePath projectPath = projectFolder() + "proj.zmrproject";
    QVERIFY(m_project->save(projectPath));
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(projectPath));
    m_project = TProjectManager::instance()->getCurrentProject();
  }
  void cleanupProgram() {
    app()->getCurrentScene()->setScene(new KravoScene());
    TEnv::setProfileDir(QString());
  }

  // A new current scene of the project; with a file name relative to the
  // project folder it is titled with that path (the file is not written).
  void newScene(const QString &sceneFile = QString()) {
    app()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
    app()->setSaveInProgress(false);
    m_scene = new KravoScene();
    m_scene->setProject(m_project);
    if (!sceneFile.isEmpty()) m_scene->setScenePath(projectFolder() + sceneFile);
    app()->getCurrentScene()->setScene(m_scene);
    app()->getCurrentXsheet()->setXsheet(m_scene->getXsheet());
    app()->getCurrentScene()->setDirtyFlag(false);
  }

  // A vector level of the cast with one flat drawing per frame, exposed from
  // row 0 of column col when col >= 0.
  TXshSimpleLevel *vectorLevel(const std::wstring &name, const TFilePath &path, int frames = 1,
                               int col = -1) {
    TXshLevel *level = m_scene->createNewLevel(PLI_XSHLEVEL, name, TDimension(), 0, path);
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    if (!sl) return nullptr;
    if (!sl->getPalette()) sl->setPalette(newPalette(name));
    for (int i = 1; i <= frames; ++i) {
      TVectorImageP image(new TVectorImage);
      TStroke *stroke = new TStroke(
          {TThickPoint(-400, 50 * i, 60), TThickPoint(0, 50 * i, 60), TThickPoint(400, 50 * i, 60)});
      stroke->setStyle(1);
      image->addStroke(stroke);
      sl->setFrame(TFrameId(i), image);
      if (col >= 0) xsh()->setCell(i - 1, col, TXshCell(sl, TFrameId(i)));
    }
    sl->setDirtyFlag(true);
    return sl;
  }

  // A palette with a red style 1 on one page, clean.
  static TPalette *newPalette(const std::wstring &name) {
    TPalette *palette = new TPalette();
    palette->setPaletteName(name);
    while (palette->getStyleCount() < 2) palette->addStyle(TPixel32::Red);
    palette->setStyle(1, new TSolidColorStyle(TPixel32::Red));
    palette->setDirtyFlag(false);
    return palette;
  }

  static QStringList messages() { return RkGui::ScriptedAnswers::askedTexts(); }
  static QByteArray bytes(const TFilePath &path) {
    QFile file(path.getQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void writeFile(const TFilePath &path, const QByteArray &content) {
    QVERIFY(TSystem::touchParentDir(path));
    QFile file(path.getQString());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
};
