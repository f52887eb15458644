#pragma once

// The cgroup files of this process, as the kernel shows them under /proc and
// the cgroup mounts. TCores reads the CPU quota through it, TMemory the
// memory limit; a root other than "/" reads a copy of those files (tests).

#include <QByteArray>
#include <QString>

#include <functional>

namespace TCgroup {

// The file's first megabyte; empty when it cannot be read.
QByteArray readSmallFile(const QString &path);

// Asks limitOf for the folder of this process's cgroup in the v2 hierarchy
// and in each v1 hierarchy that holds controller, and for every folder above
// it that the mount shows; the tightest answer wins. limitOf answers 0 for
// no limit, and so does this when no folder has one. The files are read
// under root: root/proc/self/cgroup, root/proc/self/mountinfo (without it
// the hierarchies are taken to be mounted under /sys/fs/cgroup) and the
// cgroup folders named there.
qint64 tightestLimit(const QString &root, const QByteArray &controller,
                     const std::function<qint64(const QString &folder, bool v2)> &limitOf);

}  // namespace TCgroup
