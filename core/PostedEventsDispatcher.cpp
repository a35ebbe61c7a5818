#include "core/PostedEventsDispatcher.h"

#include <QCoreApplication>
#include <QDebug>

#include <cerrno>

PostedEventsDispatcher::PostedEventsDispatcher(QObject* parent) : QAbstractEventDispatcher(parent)
{
    sem_init(&posted_, 0, 0);
}

PostedEventsDispatcher::~PostedEventsDispatcher()
{
    sem_destroy(&posted_);
}

void PostedEventsDispatcher::waitForPost()
{
    while (sem_wait(&posted_) != 0 && errno == EINTR) {
    }
}

bool PostedEventsDispatcher::takeWakeUp()
{
    if (!wakeUpPending_.exchange(false))
        return false;
    // The post that goes with it has been made or is a few instructions away.
    waitForPost();
    return true;
}

bool PostedEventsDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    interrupted_.store(false);
    emit awake();
    // Posting wakes us up; a wake-up taken here is one the posted events below answer
    // (each event is queued before its wake-up), and one that comes while they are sent
    // keeps the wait below from sleeping.
    const bool posted = takeWakeUp();
    QCoreApplication::sendPostedEvents();
    if (!(flags & QEventLoop::WaitForMoreEvents))
        return posted;
    if (interrupted_.load())
        return true;
    if (!takeWakeUp()) {
        emit aboutToBlock();
        // Sleeps until the next wakeUp or interrupt posts; an interrupt that came before
        // the check above was seen there, and any later one posts.
        waitForPost();
        wakeUpPending_.store(false);
    }
    if (interrupted_.load())
        return true;
    emit awake();
    QCoreApplication::sendPostedEvents();
    return true;
}

bool PostedEventsDispatcher::hasPendingEvents()
{
    return wakeUpPending_.load();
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
    if (!wakeUpPending_.exchange(true))
        sem_post(&posted_);
}

void PostedEventsDispatcher::interrupt()
{
    interrupted_.store(true);
    wakeUp();
}

void PostedEventsDispatcher::flush() {}
