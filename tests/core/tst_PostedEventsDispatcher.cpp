#include "core/PostedEventsDispatcher.h"

#include <QtTest>

#include <atomic>

namespace {

// Lives on the worker thread; answers each call with a queued call back.
class Echo : public QObject {
    Q_OBJECT
public:
    QThread* seenOn = nullptr;
    int nestedRuns = 0;
public slots:
    void ping(int i)
    {
        seenOn = QThread::currentThread();
        emit pong(i);
    }
    // A slot that waits in a loop of its own until another call ends it.
    void waitNested()
    {
        QEventLoop loop;
        connect(this, &Echo::endNested, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        emit nestedStarted();
        loop.exec();
        ++nestedRuns;
        emit nestedEnded();
    }
signals:
    void pong(int i);
    void endNested();
    void nestedStarted();
    void nestedEnded();
};

class Caller : public QObject {
    Q_OBJECT
signals:
    void ping(int i);
};

struct Worker {
    QThread thread;
    Echo* echo = new Echo;
    Worker()
    {
        thread.setEventDispatcher(new PostedEventsDispatcher);
        echo->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, echo, &QObject::deleteLater);
        thread.start();
    }
    ~Worker()
    {
        thread.quit();
        thread.wait();
    }
};

// Runs the call on the worker, then this thread's events until the signal arrives
// (queued here) or ten seconds pass.
template <class Signal, class Call> bool callAndWait(Echo* e, Call call, Signal signal)
{
    QEventLoop loop;
    bool arrived = false;
    QObject::connect(e, signal, &loop, [&] {
        arrived = true;
        loop.quit();
    });
    QMetaObject::invokeMethod(e, call, Qt::QueuedConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return arrived;
}

} // namespace

class TestPostedEventsDispatcher : public QObject {
    Q_OBJECT
private slots:
    // Calls and answers go back and forth one at a time, as a point-by-point run sends
    // them, and in bursts, as mouse moves do; a lost wake-up would stall either.
    void queuedCallsAnsweredInOrder_data()
    {
        QTest::addColumn<int>("burst");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("bursts of 50") << 50;
    }
    void queuedCallsAnsweredInOrder()
    {
        QFETCH(int, burst);
        Worker w;
        Caller caller;
        connect(&caller, &Caller::ping, w.echo, &Echo::ping);
        const int total = 3000;
        int answered = 0, sent = 0;
        bool inOrder = true;
        QEventLoop loop;
        connect(w.echo, &Echo::pong, &loop, [&](int i) {
            inOrder = inOrder && i == answered;
            ++answered;
            if (answered == total)
                loop.quit();
            else if (answered == sent)
                for (int k = 0; k < burst && sent < total; ++k)
                    emit caller.ping(sent++);
        });
        for (int k = 0; k < burst; ++k)
            emit caller.ping(sent++);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(answered, total);
        QVERIFY(inOrder);
        QCOMPARE(w.echo->seenOn, &w.thread);
        QVERIFY(dynamic_cast<PostedEventsDispatcher*>(w.thread.eventDispatcher()));
    }

    // quit() ends the thread whether it sleeps or has calls waiting, and what was made
    // to be deleted later is deleted.
    void quitEndsTheThread_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("idle") << false;
        QTest::newRow("calls waiting") << true;
    }
    void quitEndsTheThread()
    {
        QFETCH(bool, busy);
        auto* w = new Worker;
        QPointer<Echo> echo = w->echo;
        Caller caller;
        connect(&caller, &Caller::ping, w->echo, &Echo::ping);
        if (busy)
            for (int i = 0; i < 1000; ++i)
                emit caller.ping(i);
        w->thread.quit();
        QVERIFY(w->thread.wait(5000));
        delete w;
        QVERIFY(echo.isNull());
    }

    // A loop run inside a slot on the worker ends when asked, and the outer loop goes on.
    void nestedLoopEnds()
    {
        Worker w;
        Echo* e = w.echo;
        QVERIFY(callAndWait(e, [e] { e->waitNested(); }, &Echo::nestedStarted));
        QVERIFY(callAndWait(e, [e] { emit e->endNested(); }, &Echo::nestedEnded));
        QCOMPARE(e->nestedRuns, 1);
        QVERIFY(callAndWait(e, [e] { e->ping(7); }, &Echo::pong));
    }
};

QTEST_GUILESS_MAIN(TestPostedEventsDispatcher)
#include "tst_PostedEventsDispatcher.moc"
