#pragma once

// How much memory this process may use. The image cache's budget and the
// renderer's frames in flight are sized by it, never by the machine's memory
// alone: containers and Slurm (--mem) set a cgroup memory limit, and going
// over it gets the process killed.

#include <QString>

namespace TMemory {

// The machine's memory: MemTotal of root/proc/meminfo, or the system's page
// count when that cannot be read.
qint64 machineBytes(const QString &root = QStringLiteral("/"));

// The tightest memory limit of this process's cgroup and of the cgroups
// above it, cgroup v2 (memory.max) and v1 (memory.limit_in_bytes) alike; 0
// when none is set. Read under root as TCores reads the CPU quota.
qint64 cgroupLimitBytes(const QString &root = QStringLiteral("/"));

// The machine's memory, no more than the cgroup's limit.
qint64 usableBytes(const QString &root = QStringLiteral("/"));

// The image cache's budget for a process that may use `usable` bytes and
// needs `reserved` of them beside the cache (a render's frames in flight): a
// quarter of usable, no more than half of what the reserve and the program
// itself leave, within 32 MB and 16 GB.
qint64 budgetBeside(qint64 usable, qint64 reserved);

}  // namespace TMemory
