#include "core/PostedEventsDispatcher.h"

#include <QCoreApplication>
#include <QDebug>

PostedEventsDispatcher::PostedEventsDispatcher(QObject* parent) : QAbstractEventDispatcher(parent)
{
}

bool PostedEventsDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        interrupted_ = false;
    }
    emit awake();
    // Posting wakes us up; a wake-up taken here is one the posted events below answer,
    // and one that comes while they are sent keeps the wait below from sleeping.
    bool posted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posted = wakeUpPending_;
        wakeUpPending_ = false;
    }
    QCoreApplication::sendPostedEvents();
    if (!(flags & QEventLoop::WaitForMoreEvents))
        return posted;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (interrupted_)
            return true;
        if (!wakeUpPending_) {
            lock.unlock();
            emit aboutToBlock();
            lock.lock();
            woken_.wait(lock, [this] { return wakeUpPending_ || interrupted_; });
        }
        if (interrupted_)
            return true;
        wakeUpPending_ = false;
    }
    emit awake();
    QCoreApplication::sendPostedEvents();
    return true;
}

bool PostedEventsDispatcher::hasPendingEvents()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return wakeUpPending_;
}

void PostedEventsDispatcher::registerSocketNotifier(QSocketNotifier*)
{
    qWarning("PostedEventsDispatcher: socket notifiers do not run on this thread");
}

void PostedEventsDispatcher::unregisterSocketNotifier(QSocketNotifier*) {}

void PostedEventsDispatcher::registerTimer(int, int, Qt::TimerType, QObject* object)
{
    qWarning().noquote() << "PostedEventsDispatcher: timers do not run on this thread; one was"
                         << "asked for by" << object;
}

bool PostedEventsDispatcher::unregisterTimer(int)
{
    return false;
}

bool PostedEventsDispatcher::unregisterTimers(QObject*)
{
    return false;
}

QList<QAbstractEventDispatcher::TimerInfo> PostedEventsDispatcher::registeredTimers(QObject*) const
{
    return {};
}

int PostedEventsDispatcher::remainingTime(int)
{
    return -1;
}

void PostedEventsDispatcher::wakeUp()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wakeUpPending_ = true;
    }
    woken_.notify_one();
}

void PostedEventsDispatcher::interrupt()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        interrupted_ = true;
    }
    woken_.notify_one();
}

void PostedEventsDispatcher::flush() {}
