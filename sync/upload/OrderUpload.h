#pragma once

#include "platform/store/ManagedObject.h"
#include "sync/upload/OrderDocument.h"
#include "sync/upload/OrderReply.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The upload of pending orders: sends the copies one at a time on a worker thread (the loop of
// `syncOrderFileSingleThread` and `sendOrdertoPB`), then, on the UI thread, purges the orders the
// service took and hands over to the download. The store is touched only on the UI thread, through
// the hooks; the worker reads nothing but the copy. An order leaves the store only when
// `parseOrderReply` accepts its reply (the service's duplicate reply names the order it holds and is
// accepted), and it leaves at once, in a save of its own, before the next order is sent: an upload
// cut short later never sends it again.
class OrderUpload : public QObject
{
    Q_OBJECT
public:
    // Duplicate: accepted, and the reply says the service held the order already.
    enum class Outcome { Accepted, Duplicate, Refused, NotSent };
    Q_ENUM(Outcome)

    // Everything the upload reaches outside itself. UI-thread hooks run on this object's thread.
    struct Hooks
    {
        // UI thread: the screen's deep connectivity check; calls done(online) once, later or at once.
        std::function<void(std::function<void(bool online)> done)> deepCheck;
        // Worker thread, blocking: posts the document to the service path and gives the answer (its
        // body, nothing after a transport error or a time-out, and its status).
        std::function<OrderReply::Received(const QString &servicePath, const QByteArray &document)> send;
        // UI thread: the overlay's label, detail and progress (below 0: indeterminate).
        std::function<void(const QString &label, const QString &detail, double progress)> overlay;
        // UI thread, right after an accepted reply was read (the worker waits for it): deletes the
        // orders with this unique reference and saves.
        std::function<void(const QString &uniqueReference)> removeAccepted;
        // UI thread, after the loop: deletes the orders with these unique references and saves
        // (`RemoveEntities`); what removeAccepted could not save goes here.
        std::function<void(const QStringList &uniqueReferences)> purge;
        // UI thread, after the purge: stamps the sync date and starts the download.
        std::function<void()> handOver;
        // UI thread: the Sync tab's badge.
        std::function<void()> updateBadge;
        // Worker thread: a fresh UUID text per document and the clock; defaults when empty.
        std::function<QString()> uuid;
        std::function<QDateTime()> clock;
    };

    // The pauses of the loop: one before each order, the "Updating Data..." steps.
    struct Timing
    {
        int pauseBeforeSendMs = 1000;
        int progressStepMs = 10;
    };

    explicit OrderUpload(Hooks hooks, QObject *parent = nullptr);
    ~OrderUpload() override;

    void setTiming(const Timing &timing) { m_timing = timing; }

    // Copies one stored order and its lines into plain values (UI thread).
    static PendingOrder copyPendingOrder(const ManagedObject &order);
    // "Services/CreateDisbursement" for a disbursement, else "Services/CreateOrder".
    static QString servicePath(const PendingOrder &order);
    // How a reply ends for its order: accepted only by `parseOrderReply`, and only with status 200.
    static Outcome judgeReply(const OrderReply::Received &received);

    // Starts the worker on the copies; false (nothing starts) while an upload runs.
    // clientId: KTR_clientid deciphered, nothing when it could not be.
    bool start(const QList<PendingOrder> &orders, const std::optional<QString> &clientId);
    bool isRunning() const { return m_running; }

    // The unique references accepted so far in this upload (`syncOrdersToRemove`).
    QStringList syncOrdersToRemove() const;
    // Per order of the copy, in order; NotSent until sent.
    QList<Outcome> outcomes() const;
    // The value pairs of the last document built (`orderValue_Dict`).
    OrderDocument::ValuePairs lastValuePairs() const;

signals:
    // On the UI thread, after an accepted order was removed; reply: the body as text (empty when none).
    void orderFinished(int index, OrderUpload::Outcome outcome, const QString &reply);
    // After the hand-over, on the UI thread.
    void finished(const QStringList &removed);

private:
    void run();
    void sendOrdertoPB(int index);
    bool deepCheckOnUiThread();
    void onUi(std::function<void()> work, bool wait);
    void pause(int ms);

    Hooks m_hooks;
    Timing m_timing;
    QList<PendingOrder> m_orders;
    std::optional<QString> m_clientId;
    std::unique_ptr<QThread> m_thread;
    bool m_running = false;
    std::atomic<bool> m_abort{false};
    mutable QMutex m_mutex;
    QStringList m_syncOrdersToRemove;
    QList<Outcome> m_outcomes;
    OrderDocument::ValuePairs m_lastValuePairs;
    QSemaphore m_wake; // releases a worker waiting on the UI thread when this object goes away
};
