#pragma once

// What the room tests share: a profile of their own and a one-line
// description of a room to compare rooms by.

#include "commandsurfaces.h"
#include "dialogs.h"
#include "docklayout.h"
#include "preferences.h"
#include "room.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// Points the stuff folder, the profiles and the profile into dir, reads the
// preferences and installs the commands and panels a main window takes.
inline bool setUpRoomTestProfile(const QTemporaryDir &dir) {
  if (!TEnv::setArgPathValue("QUILBOROOT", dir.filePath("stuff").toStdString()) ||
      !TEnv::setArgPathValue("PROFILES", dir.filePath("profiles").toStdString()))
    return false;
  TEnv::setProfileDir(dir.filePath("profile"));
  Preferences::instance()->load();
  if (!TProjectManager::instance()->createSandboxIfNeeded()) return false;
  TApp::instance()->init();
  CommandSurfaces::install();
  RoomPanelFactory::install();
  return true;
}

// A fresh, empty stuff folder and profile in dir for one test, and no
// answers left scripted by an earlier one.
inline bool setUpFreshRoomStuff(const QTemporaryDir &dir) {
  if (!QDir().mkpath(dir.filePath("stuff")) ||
      !TEnv::setArgPathValue("QUILBOROOT", dir.filePath("stuff").toStdString()))
    return false;
  TEnv::setProfileDir(dir.filePath("profile"));
  RkGui::ScriptedAnswers::clear();
  return true;
}

inline QString roomRectText(const QRect &r) {
  return QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Everything a room file keeps of a room (name, panels, their places and
// arrangement), as one line.
inline QString describeRoom(Room *room) {
  DockLayout *layout            = room->dockLayout();
  const DockLayout::State state = layout->saveState();
  QStringList panels, rects;
  for (int i = 0; i < layout->count(); ++i) {
    panels << layout->dockWidgetAt(i)->objectName();
    rects << roomRectText(state.first.value(i));
  }
  return room->getName() + " | " + panels.join(',') + " | " + rects.join(',') + " | [" +
         state.second + "]";
}

inline QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes bytes to path, making its folder; fails the test when it can't.
inline void writeFile(const QString &path, const QByteArray &bytes) {
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}
