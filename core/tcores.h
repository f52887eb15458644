#pragma once

// How many cores this process may keep busy. Pools and render windows are
// sized by it, never by the machine's core count: taskset and Slurm narrow
// the CPU affinity, containers set a cgroup CPU quota.

#include <QString>

namespace TCores {

// The cores of the calling thread's CPU affinity, no more than the cgroup's
// CPU quota allows; at least 1.
int usableCount();

// The cores of the calling thread's CPU affinity; at least 1.
int affinityCount();

// The whole cores (rounded up, at least 1) the CPU quota of this process's
// cgroup and of the cgroups above it allows, cgroup v2 (cpu.max) and v1
// (cpu.cfs_quota_us over cpu.cfs_period_us) alike; 0 when none is set. The
// files are read under root: root/proc/self/cgroup, root/proc/self/mountinfo
// (without it the hierarchies are taken to be mounted under /sys/fs/cgroup)
// and the cgroup folders named there.
int cgroupQuotaCount(const QString &root = QStringLiteral("/"));

}  // namespace TCores
