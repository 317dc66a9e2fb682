/*
 * Sends copied orders one at a time on a worker thread and brings each step that touches the store
 * or the screen back to this object's thread. start() resets the results and launches run(), which
 * calls sendOrdertoPB() per order: pause, connectivity check, build and post the document, judge
 * the reply, then wait while the order is removed. After the loop come the progress steps, the
 * purge, the hand-over and finished(). The mutex guards the results that both threads reach, and
 * m_abort, set by the destructor, ends the waits.
 */
#include "sync/upload/OrderUpload.h"

#include "sync/texts/SyncTexts.h"
#include "sync/upload/OrderReply.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutexLocker>
#include <QUuid>

Q_LOGGING_CATEGORY(lcOrderUpload, "pillbay.sync")

namespace {

// The attributes the sync document reads, plus what the upload decides by.
const QStringList &copiedAttributes()
{
    // The worker sees nothing of a stored order's header but these attributes, so a name left out
    // here is absent from the copy even when the store has a value.
    static const QStringList names = {
        "status",
        "projectcode",
        "unique_reference",
        "iPadOrderId",
        "territoryid",
        "allocationid",
        "shiptoid",
        "shipping_addressid",
        "datecreated",
        "shipping_facilityname",
        "shipping_firstname",
        "shipping_lastname",
        "shipping_suite",
        "shipping_addressline1",
        "shipping_addressline2",
        "shipping_addressline3",
        "shipping_city",
        "shipping_postalcode",
        "shipping_province",
        "shipping_status",
        "shipping_phone",
        "shipping_fax",
        "shipping_email",
        "shipping_partner",
        "shipping_instructions",
        "shipping_type",
        "ship_acknowledgement_type",
        "signature_request_type",
        "signature",
        "scheduled_order_months",
        "scheduled_order_times",
        "related_orders",
        "reference",
    };
    return names;
}

// With the default step of 10 ms the progress phase lasts about one second, and step 25 shows
// 0.25.
constexpr int kProgressSteps = 100;
// This bounds how long a waiting worker takes to notice m_abort.
constexpr int kWaitSliceMs = 50;

} // namespace

OrderUpload::OrderUpload(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks))
{
    if (!m_hooks.uuid)
        m_hooks.uuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
    if (!m_hooks.clock)
        m_hooks.clock = [] { return QDateTime::currentDateTime(); };
}

OrderUpload::~OrderUpload()
{
    // The flag has to be set before the wait. A worker inside onUi() or deepCheckOnUiThread()
    // waits for work that cannot run while this thread blocks here, and only the flag lets it out.
    // A send hook already under way is not interrupted, so the wait lasts until it returns.
    m_abort = true;
    if (m_thread)
        m_thread->wait();
}

PendingOrder OrderUpload::copyPendingOrder(const ManagedObject &order)
{
    PendingOrder copy;
    for (const QString &name : copiedAttributes()) {
        const QVariant value = order.value(name);
        // An attribute without a value gets no entry at all, rather than an empty one.
        if (value.isValid())
            copy.values.insert(name, value);
    }
    for (const ManagedObjectPtr &line : order.objects(QStringLiteral("toOrderDetails"))) {
        if (!line || line->isDeleted())
            continue;
        copy.lines.append({line->value(QStringLiteral("productid")), line->value(QStringLiteral("quantityordered")),
                           line->value(QStringLiteral("productlotnumber"))});
    }
    return copy;
}

QString OrderUpload::servicePath(const PendingOrder &order)
{
    return order.isDisbursement() ? QStringLiteral("Services/CreateDisbursement")
                                  : QStringLiteral("Services/CreateOrder");
}

OrderUpload::Outcome OrderUpload::judgeReply(const OrderReply::Received &received)
{
    const std::optional<QString> text = OrderReply::replyText(received.body);
    // "DUPLI" alone decides nothing: "Order error: DUPLICATE line ..." means the service kept nothing.
    if (!OrderReply::parseOrderReply(received).accepted)
        return Outcome::Refused;
    // Both outcomes take the order out of the store; the difference only reaches outcomes(), the
    // log and orderFinished().
    return OrderReply::isDuplicate(text) ? Outcome::Duplicate : Outcome::Accepted;
}

bool OrderUpload::start(const QList<PendingOrder> &orders, const std::optional<QString> &clientId)
{
    if (m_running)
        return false;
    // The thread object of the previous upload is kept until here. m_running is cleared by work
    // the worker posts just before it leaves run(), so this wait covers at most its last moments.
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
    m_running = true;
    m_abort = false;
    // The worker reads the orders and the client id without the mutex. That holds because they are
    // set before the thread starts and m_running turns away a second start() until the upload has
    // ended.
    m_orders = orders;
    m_clientId = clientId;
    {
        QMutexLocker lock(&m_mutex);
        m_syncOrdersToRemove.clear();
        // One entry per order from the beginning, so sendOrdertoPB() can assign by index and an
        // order that was never reached still reads NotSent.
        m_outcomes = QList<Outcome>(orders.size(), Outcome::NotSent);
        m_lastValuePairs.clear();
    }
    if (m_hooks.overlay)
        m_hooks.overlay(SyncTexts::text("Connecting"), QString(), -1);
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("OrderUpload"));
    m_thread->start();
    return true;
}

QStringList OrderUpload::syncOrdersToRemove() const
{
    QMutexLocker lock(&m_mutex);
    return m_syncOrdersToRemove;
}

QList<OrderUpload::Outcome> OrderUpload::outcomes() const
{
    QMutexLocker lock(&m_mutex);
    return m_outcomes;
}

OrderDocument::ValuePairs OrderUpload::lastValuePairs() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastValuePairs;
}

void OrderUpload::onUi(std::function<void()> work, bool wait)
{
    if (!wait) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
        return;
    }
    // The semaphore is shared because the worker may give up on m_abort while the lambda is still
    // queued; a semaphore on the worker's stack could be gone when the lambda releases it.
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        this,
        [work = std::move(work), done] {
            work();
            done->release();
        },
        Qt::QueuedConnection);
    // Never an unbounded wait: when this object goes away the posted work is dropped.
    while (!done->tryAcquire(1, kWaitSliceMs)) {
        if (m_abort)
            return;
    }
}

bool OrderUpload::deepCheckOnUiThread()
{
    // Without a check hook the upload counts as online.
    if (!m_hooks.deepCheck)
        return true;
    auto done = std::make_shared<QSemaphore>();
    auto online = std::make_shared<std::atomic<bool>>(false);
    auto check = m_hooks.deepCheck;
    QMetaObject::invokeMethod(
        this,
        [check, done, online] {
            check([done, online](bool result) {
                *online = result;
                // Released only after the result is stored, so the worker reads the answer and not
                // the initial false.
                done->release();
            });
        },
        Qt::QueuedConnection);
    while (!done->tryAcquire(1, kWaitSliceMs)) {
        if (m_abort)
            return false;
    }
    return *online;
}

void OrderUpload::pause(int ms)
{
    // Sleeps in slices so that an abort is noticed early: 120 ms is slept as 50, 50 and 20.
    for (int waited = 0; waited < ms && !m_abort; waited += kWaitSliceMs)
        QThread::msleep(qMin(kWaitSliceMs, ms - waited));
}

void OrderUpload::sendOrdertoPB(int index)
{
    pause(m_timing.pauseBeforeSendMs);
    if (m_abort)
        return;
    const PendingOrder &order = m_orders.at(index);
    const OrderDocument::SyncContext context{m_hooks.uuid(), m_hooks.clock(), m_clientId};
    const OrderDocument::ValuePairs pairs = OrderDocument::syncValuePairs(order, context);
    const QByteArray document = OrderDocument::writeOrderDocument(
        pairs, OrderDocument::syncScheduleTail(order), OrderDocument::syncLineItems(order), order.isDisbursement());
    {
        QMutexLocker lock(&m_mutex);
        m_lastValuePairs = pairs;
    }

    Outcome outcome = Outcome::NotSent;
    QString reply;
    // Being offline does not end the loop: this order keeps NotSent, and the next one pauses and
    // checks again.
    if (!deepCheckOnUiThread()) {
        qCInfo(lcOrderUpload) << "offline: order" << index + 1 << "stays pending";
    } else if (m_hooks.send) {
        const OrderReply::Received received = m_hooks.send(servicePath(order), document);
        outcome = judgeReply(received);
        reply = OrderReply::replyText(received.body).value_or(QString());
        qCInfo(lcOrderUpload) << "order" << index + 1 << "of" << m_orders.size() << outcome;
    }

    const QString unique = order.uniqueReference();
    // The hooks find orders by their unique reference, so an accepted order without one is not put
    // on the removal list.
    const bool remove = (outcome == Outcome::Accepted || outcome == Outcome::Duplicate) && !unique.isEmpty();
    {
        // Recorded before the UI step below, so a slot on orderFinished() already finds this order
        // in outcomes() and syncOrdersToRemove().
        QMutexLocker lock(&m_mutex);
        m_outcomes[index] = outcome;
        if (remove)
            m_syncOrdersToRemove.append(unique);
    }
    // The service holds the order from now on: it leaves the store before anything else happens.
    onUi(
        [this, index, outcome, reply, remove, unique] {
            if (remove && m_hooks.removeAccepted)
                m_hooks.removeAccepted(unique);
            emit orderFinished(index, outcome, reply);
        },
        true);
}

void OrderUpload::run()
{
    const int total = int(m_orders.size());
    const auto overlay = [this](const QString &label, const QString &detail, double progress) {
        if (m_hooks.overlay)
            onUi([this, label, detail, progress] { m_hooks.overlay(label, detail, progress); }, false);
    };

    for (int i = 0; i < total && !m_abort; ++i) {
        sendOrdertoPB(i);
        overlay(SyncTexts::text("Sending Order"), QStringLiteral("%1 of %2").arg(i + 1).arg(total), -1);
    }

    for (int step = 1; step <= kProgressSteps && !m_abort; ++step) {
        overlay(SyncTexts::text("Updating Data..."), QString(), step / double(kProgressSteps));
        pause(m_timing.progressStepMs);
    }
    overlay(SyncTexts::text("Syncing New Data..."), QString(), -1);
    if (m_abort)
        return;

    const QStringList removed = syncOrdersToRemove();
    onUi(
        [this, removed] {
            if (m_hooks.purge)
                m_hooks.purge(removed);
            if (m_hooks.handOver)
                m_hooks.handOver();
        },
        true);
    // Posted without waiting, because a slot on finished() may call start(), which waits for this
    // thread to end; a worker waiting for that slot in turn would block both for good.
    onUi(
        [this, removed] {
            if (m_hooks.updateBadge)
                m_hooks.updateBadge();
            // Cleared before the signal, so a slot on finished() can start the next upload.
            m_running = false;
            emit finished(removed);
        },
        false);
}
