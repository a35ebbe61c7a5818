#pragma once
// The event dispatcher of a worker thread that only ever receives queued calls: it sends
// the thread's posted events and, with nothing left to do, sleeps until the next one is
// posted. The analysis worker answers one request per block of an area run, thousands a
// second, and the general dispatcher's rounds through its sources and its poll of a
// descriptor cost a few microseconds of every request; this one sleeps on a semaphore
// and does nothing else. A condition variable would do the same, but its mutex costs
// one more system call per request: a waiter woken from it takes the mutex back marked
// as contended, so the unlock that follows always calls into the kernel. Timers and
// socket notifiers have no place on such a thread: asking for one is reported and has
// no effect.

#include <QAbstractEventDispatcher>

#include <atomic>

#include <semaphore.h>

class PostedEventsDispatcher : public QAbstractEventDispatcher {
    Q_OBJECT
public:
    explicit PostedEventsDispatcher(QObject* parent = nullptr);
    ~PostedEventsDispatcher() override;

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
    // Takes the wake-up that is pending, if any: true when one was.
    bool takeWakeUp();
    void waitForPost();

    // Set by wakeUp and interrupt from any thread, taken by processEvents. The
    // semaphore is posted once each time wakeUpPending_ turns from false to true, and
    // waited on once each time processEvents turns it back, so its count is 1 exactly
    // while a wake-up is pending (or about to be, between the two steps).
    std::atomic<bool> wakeUpPending_{false};
    std::atomic<bool> interrupted_{false};
    sem_t posted_;
};
