#pragma once

// What the load tests share: a profile and a folder of real files outside any
// project, a fresh current scene of the application for each test, and the
// load arguments that use those files where they are.

#include "xsheettext.h"

#include "iocommand.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

class LoadFixture {
protected:
  QTemporaryDir m_profile;
  QTemporaryDir m_files;
  KravoScene *m_scene = nullptr;
  XsheetText m_text;

  static TApp *app() { return TApp::instance(); }
  TXsheet *xsh() const { return m_scene->getXsheet(); }
  QString column(int col) const { return XsheetText::get(xsh(), col); }
  QString dump() const { return XsheetText::dump(xsh()); }
  static int historyCount() { return TUndoManager::manager()->getHistoryCount(); }

  // A one-frame picture name.png.
  TFilePath picture(const QString &name) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(m_files.filePath(name + ".png"));
    return TFilePath(m_files.filePath(name + ".png"));
  }
  // A numbered sequence name.0001.png .. of one-colour pictures.
  TFilePath sequence(const QString &name, int frames) {
    for (int i = 1; i <= frames; ++i) {
      QImage image(4, 4, QImage::Format_ARGB32);
      image.fill(QColor(10 * i, 0, 0));
      image.save(m_files.filePath(QString("%1.%2.png").arg(name).arg(i, 4, 10, QChar('0'))));
    }
    return TFilePath(m_files.filePath(name + "..png"));
  }

  // Files of a temporary folder lie outside the project: they are used
  // where they are, without the import question.
  static IoCmd::LoadResourceArguments args(const std::vector<TFilePath> &paths, int row, int col) {
    IoCmd::LoadResourceArguments a;
    for (const TFilePath &path : paths) a.resourceDatas.emplace_back(path);
    a.row0         = row;
    a.col0         = col;
    a.expose       = true;
    a.importPolicy = IoCmd::LoadResourceArguments::LOAD;
    return a;
  }

  // initTestCase: a profile of its own, and the full loader.
  bool setUpCase() {
    if (!m_profile.isValid() || !m_files.isValid()) return false;
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    // Loads made without arguments of their own (the lip-sync import) use
    // the files where they are too.
    Preferences::instance()->setValue(importPolicy, int(IoCmd::LoadResourceArguments::LOAD),
                                      false);
    IoCmd::installLoadResources();
    return true;
  }
  // init: an empty current scene at frame 0, column 0, with no history.
  void setUp() {
    app()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
    m_scene = new KravoScene();
    app()->getCurrentScene()->setScene(m_scene);
    app()->getCurrentScene()->setDirtyFlag(false);
    app()->getCurrentFrame()->setFrame(0);
    app()->getCurrentColumn()->setColumnIndex(0);
  }
  void tearDownCase() {
    IoCmd::setLoadResourcesFunction(IoCmd::LoadResourcesFunction());
    TEnv::setProfileDir(QString());
  }
};
