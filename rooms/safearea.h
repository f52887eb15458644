#pragma once

// The safe-area sets of "safearea.ini": the rectangles, in percent of the
// camera, that the viewers and the flipbook draw over the camera box.
//
// INI layout: one group per set, with the key "name" holding the set's name
// and a subgroup "area" whose keys (any names) each hold one comma-separated
// list: width percent, height percent and, optionally, red, green and blue
// (0 to 255) of that rectangle's colour.

#include <QList>
#include <QString>

// The file "safearea.ini" of the configuration folder, else of the profile
// folder; empty when neither has one. No other folder is looked at: a file
// planted in a folder above them must not decide what the viewers read.
QString getSafeAreaFilePath();

// The names of the sets in the file, in the file's order.
void getSafeAreaNameList(QList<QString> &nameList);

// The rectangles of the set named setName in the INI file at path, in the
// file's order: each [width %, height %] or [width %, height %, red, green,
// blue]. An entry of fewer than two numbers names no rectangle and is left
// out. When the file exists but holds no usable entry for the set, the two
// defaults [80, 80] and [90, 90]; when there is no file, nothing.
QList<QList<double>> readSafeAreaSizeList(const QString &path, const QString &setName);

// The rectangles of the set named by the setting "SafeAreaName" in the file
// getSafeAreaFilePath finds. Drawing asks for the list on every frame: the
// file is read again only when the set's name, the file found or its date
// changed.
void getSafeAreaSizeList(QList<QList<double>> &sizeList);

// How many times getSafeAreaSizeList read the file since the program started.
int safeAreaFileReadCount();
