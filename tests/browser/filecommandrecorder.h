#pragma once

// A FileCommandServices for tests that records every call with its paths, in
// order, as one line each ("viewFile /a/b.png", "convertFiles /a.png /b.png").
// Whether a conversion or separation is running and whether the tasks panel
// was built are set by the test. Install it with
// FileCommandServices::install(&recorder) and put back null afterwards
// (FileCommandRecorder::Installed does both).

#include "filecommandservices.h"
#include "tfilepath.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class FileCommandRecorder : public FileCommandServices {
public:
  QStringList calls;

  // Answers of the recorded dialogs and lists.
  bool converting = false;
  bool separating = false;
  bool tasksTree = true;
  // viewFile answers a window (made here, owned by the recorder) when set;
  // otherwise null, as for a file the flipbook cannot show.
  bool viewOpensWindow = true;
  // createExportScenePopup answers a widget (owned by the recorder) when set.
  bool makesExportPopup = true;

  std::vector<std::unique_ptr<QWidget>> windows;

  static QString joined(const std::vector<TFilePath> &paths) {
    QStringList texts;
    for (const TFilePath &path : paths) texts << path.getQString();
    return texts.join(' ');
  }

  QWidget *viewFile(const TFilePath &path) override {
    calls << "viewFile " + path.getQString();
    if (!viewOpensWindow) return nullptr;
    windows.emplace_back(new QWidget);
    return windows.back().get();
  }

  bool hasTasksTree() override {
    calls << "hasTasksTree";
    return tasksTree;
  }
  bool addComposerTask(const TFilePath &scenePath, QString *) override {
    calls << "addComposerTask " + scenePath.getQString();
    return true;
  }
  bool addCleanupTask(const TFilePath &path, QString *) override {
    calls << "addCleanupTask " + path.getQString();
    return true;
  }

  QWidget *createExportScenePopup(const std::vector<TFilePath> &scenes) override {
    calls << "createExportScenePopup " + joined(scenes);
    if (!makesExportPopup) return nullptr;
    windows.emplace_back(new QWidget);
    return windows.back().get();
  }
  void setExportScenes(QWidget *, const std::vector<TFilePath> &scenes) override {
    calls << "setExportScenes " + joined(scenes);
  }

  bool isConverting() override {
    calls << "isConverting";
    return converting;
  }
  void convertFiles(const std::vector<TFilePath> &files) override {
    calls << "convertFiles " + joined(files);
  }

  bool isSeparating() override {
    calls << "isSeparating";
    return separating;
  }
  void separateFilesByColors(const std::vector<TFilePath> &files) override {
    calls << "separateFilesByColors " + joined(files);
  }

  // The calls whose line starts with prefix.
  QStringList callsOf(const QString &prefix) const {
    QStringList found;
    for (const QString &call : calls)
      if (call == prefix || call.startsWith(prefix + ' ')) found << call;
    return found;
  }

  // Installs a recorder for the life of a scope.
  class Installed {
  public:
    explicit Installed(FileCommandRecorder &recorder) { FileCommandServices::install(&recorder); }
    ~Installed() { FileCommandServices::install(nullptr); }
    Installed(const Installed &) = delete;
    Installed &operator=(const Installed &) = delete;
  };
};
