#pragma once
// While one lives, the process may write files of 4 KiB at most: a larger write fails
// part-way, as on a full disk (the signal that would end the process is ignored). The
// earlier limit and handler come back when it goes.

#include <sys/resource.h>

#include <csignal>

struct SmallFileLimit {
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
    bool set = false; // whether the limit is in force
    SmallFileLimit()
    {
        if (getrlimit(RLIMIT_FSIZE, &old) != 0)
            return;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 4096;
        set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SmallFileLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    SmallFileLimit(const SmallFileLimit&) = delete;
    SmallFileLimit& operator=(const SmallFileLimit&) = delete;
};
