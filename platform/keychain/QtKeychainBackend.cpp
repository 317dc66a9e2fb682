#include "platform/keychain/QtKeychainBackend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <memory>

namespace {

// One call in flight. The keychain thread fills it in; the caller's loop is told through a queued
// call on the loop object, which the caller clears (under the mutex) before the loop goes away.
struct PendingCall
{
    QMutex mutex;
    QEventLoop *loop = nullptr;
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QByteArray data;
};

// The thread every QtKeychain job of the process runs on, with a context object living there.
struct KeychainThread
{
    QMutex mutex;
    QThread *thread = nullptr;
    QObject *context = nullptr;
    bool shutDown = false;
};

KeychainThread &keychainThread()
{
    static KeychainThread k;
    return k;
}

void stopKeychainThread()
{
    KeychainThread &k = keychainThread();
    QMutexLocker lock(&k.mutex);
    k.shutDown = true;
    if (!k.thread)
        return;
    QMetaObject::invokeMethod(k.context, &QObject::deleteLater, Qt::QueuedConnection);
    k.thread->quit();
    // A job stuck in the secret service must not hold up the exit; the thread is then left to the OS.
    if (k.thread->wait(2000))
        delete k.thread;
    k.thread = nullptr;
    k.context = nullptr;
}

// The context object on the keychain thread, started on first use; none once the application is gone.
QObject *keychainContext()
{
    KeychainThread &k = keychainThread();
    QMutexLocker lock(&k.mutex);
    if (k.shutDown || !QCoreApplication::instance())
        return nullptr;
    if (!k.thread) {
        k.thread = new QThread;
        k.thread->setObjectName(QStringLiteral("pillbay-keychain"));
        k.context = new QObject;
        k.context->moveToThread(k.thread);
        k.thread->start();
        qAddPostRoutine(stopKeychainThread);
    }
    return k.context;
}

QKeychain::Job *makeJob(QtKeychainBackend::Operation operation, const QString &service, const QByteArray &secret)
{
    QKeychain::Job *job = nullptr;
    switch (operation) {
    case QtKeychainBackend::Operation::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
    case QtKeychainBackend::Operation::Write: {
        auto *write = new QKeychain::WritePasswordJob(service);
        write->setBinaryData(secret);
        job = write;
        break;
    }
    case QtKeychainBackend::Operation::Remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    job->setKey(service);
    job->setAutoDelete(true);
    // Never a plain-file store: without a secret service the caller keeps secrets in memory.
    job->setInsecureFallback(false);
    return job;
}

} // namespace

QtKeychainBackend::QtKeychainBackend(int timeoutMs) : m_timeoutMs(timeoutMs) {}

SecretBackend::Reply QtKeychainBackend::read(const QString &service)
{
    return run(Operation::Read, service, {});
}

SecretBackend::Reply QtKeychainBackend::write(const QString &service, const QByteArray &secret)
{
    return run(Operation::Write, service, secret);
}

SecretBackend::Reply QtKeychainBackend::remove(const QString &service)
{
    return run(Operation::Remove, service, {});
}

SecretBackend::Reply QtKeychainBackend::run(Operation operation, const QString &service, const QByteArray &secret)
{
    QObject *context = keychainContext();
    if (!context)
        return {Outcome::Unavailable, {}, QStringLiteral("no application object")};

    auto call = std::make_shared<PendingCall>();
    QEventLoop loop;
    call->loop = &loop;

    QMetaObject::invokeMethod(
        context,
        [call, operation, service, secret] {
            QKeychain::Job *job = makeJob(operation, service, secret);
            QObject::connect(job, &QKeychain::Job::finished, job, [call](QKeychain::Job *done) {
                QMutexLocker lock(&call->mutex);
                call->finished = true;
                call->error = done->error();
                call->errorString = done->errorString();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                    call->data = read->binaryData();
                if (call->loop)
                    QMetaObject::invokeMethod(call->loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
            job->start();
        },
        Qt::QueuedConnection);

    // Loop again when something else ended the loop early (an application-wide exit asks every loop).
    QDeadlineTimer deadline(m_timeoutMs);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QMutexLocker lock(&call->mutex);
    while (!call->finished && !deadline.hasExpired()) {
        lock.unlock();
        timer.start(std::max<qint64>(1, deadline.remainingTime()));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        lock.relock();
    }
    call->loop = nullptr;
    if (!call->finished)
        return {Outcome::Unavailable, {}, QStringLiteral("the secret service did not answer in time")};
    switch (call->error) {
    case QKeychain::NoError:
        return {Outcome::Done, call->data, {}};
    case QKeychain::EntryNotFound:
        return {operation == Operation::Remove ? Outcome::Done : Outcome::NotFound, {}, {}};
    default:
        return {Outcome::Unavailable, {}, call->errorString};
    }
}
