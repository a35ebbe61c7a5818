/*
 * Counts the cores open to this process, at least 1, capped by the affinity mask on Linux.
 */
#include "app/ForEachChunk.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

int usableCores()
{
#ifdef Q_OS_LINUX
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, std::min(QThread::idealThreadCount(), CPU_COUNT(&set)));
#endif
    return std::max(1, QThread::idealThreadCount());
}
