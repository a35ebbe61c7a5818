#pragma once
// The event dispatcher of a worker thread that only ever receives queued calls: it sends
// the thread's posted events and, with nothing left to do, sleeps until the next one is
// posted. The analysis worker answers one request per block of an area run, thousands a
// second, and the general dispatcher's rounds through its sources and its poll of a
// descriptor cost a few microseconds of every request; this one waits on a condition
// variable and does nothing else. Timers and socket notifiers have no place on such a
// thread: asking for one is reported and has no effect.

#include <QAbstractEventDispatcher>

#include <condition_variable>
#include <mutex>

class PostedEventsDispatcher : public QAbstractEventDispatcher {
    Q_OBJECT
public:
    explicit PostedEventsDispatcher(QObject* parent = nullptr);

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    bool hasPendingEvents() override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, int interval, Qt::TimerType timerType,
                       QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;
    void flush() override;

private:
    // Set by wakeUp and interrupt from any thread, taken by processEvents.
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeUpPending_ = false;
    bool interrupted_ = false;
};
