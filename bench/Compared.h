#pragma once
// Two ways of doing the same work measured side by side in one run, as pairs in
// alternating order; and figures of a first run in a fresh process, as a user meets
// them right after starting the program: the benchmark starts itself again with
// --kv-once=<what>, the child runs that one task once, prints its real time in seconds
// and ends.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The tasks a child can run: each returns its real time in seconds, NaN when it failed.
inline std::map<std::string, std::function<double()>>& onceTasks()
{
    static std::map<std::string, std::function<double()>> tasks;
    return tasks;
}

// Real time of f() in seconds.
inline double secondsOf(const std::function<bool()>& f)
{
    QElapsedTimer t;
    t.start();
    const bool ok = f();
    const double s = double(t.nsecsElapsed()) * 1e-9;
    return ok ? s : NAN;
}

// In a child started with --kv-once=<what>: runs the task, prints its time and returns
// the exit code (0 when it ran). -1 in the parent (no such argument).
inline int runOnceIfAsked(int argc, char** argv)
{
    const std::string flag = "--kv-once=";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.compare(0, flag.size(), flag) != 0)
            continue;
        auto it = onceTasks().find(a.substr(flag.size()));
        if (it == onceTasks().end()) {
            std::fprintf(stderr, "no task %s\n", a.c_str());
            return 2;
        }
        const double s = it->second();
        std::printf("%.9f\n", s);
        return std::isnan(s) ? 1 : 0;
    }
    return -1;
}

// Runs the task in a fresh process of this program; its seconds, NaN on failure.
inline double inFreshProcess(const std::string& what)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QString::fromStdString("--kv-once=" + what)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return NAN;
    bool ok = false;
    const double s = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? s : NAN;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Runs subject and baseline once per iteration, in alternating order, so the machine's
// load falls on both alike. The benchmark's time is that of subject; counters: the
// medians of both (ms) and of the pairs' ratio subject time / baseline time, with its
// lowest and highest value, and the median of its inverse (subject's relative speed).
inline void compareRuns(benchmark::State& state, const std::string& subject,
                        const std::function<double()>& runSubject, const std::string& baseline,
                        const std::function<double()>& runBaseline)
{
    std::vector<double> ts, tb, ratio;
    bool subjectFirst = true;
    for (auto _ : state) {
        double s, b;
        if (subjectFirst) {
            s = runSubject();
            b = runBaseline();
        } else {
            b = runBaseline();
            s = runSubject();
        }
        subjectFirst = !subjectFirst;
        if (std::isnan(s) || std::isnan(b)) {
            state.SkipWithError("a compared run did not complete");
            return;
        }
        state.SetIterationTime(s);
        ts.push_back(s);
        tb.push_back(b);
        ratio.push_back(s / b);
    }
    state.counters[subject + "_ms"] = median(ts) * 1e3;
    state.counters[baseline + "_ms"] = median(tb) * 1e3;
    state.counters["time_ratio"] = median(ratio);
    state.counters["ratio_lo"] = *std::min_element(ratio.begin(), ratio.end());
    state.counters["ratio_hi"] = *std::max_element(ratio.begin(), ratio.end());
    std::vector<double> speed;
    for (double r : ratio)
        speed.push_back(1.0 / r);
    state.counters["speed_ratio"] = median(speed); // baseline time / subject time
}

// The same with each run the first of a fresh process of its own.
inline void compareInFreshProcesses(benchmark::State& state, const std::string& subject,
                                    const std::string& baseline)
{
    compareRuns(state, subject, [&] { return inFreshProcess(subject); }, baseline,
                [&] { return inFreshProcess(baseline); });
}

} // namespace bench
