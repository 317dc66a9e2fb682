#pragma once

#include "refservice/Clock.h"
#include "refservice/Dataset.h"
#include "refservice/OrderRules.h"
#include "refservice/Sessions.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace refservice {

struct OrderDocumentContent;

// One answer of the service before it travels.
struct Answer
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra fields, repeats allowed ("Set-Cookie")
};

// The endpoints of the client firm's web service over one dataset: sign-in and password recovery,
// the probe image, the reference data downloads, order creation, order histories and reports.
// The downloads of a rep's reference data answer bytes rendered once per data set (a large answer
// then leaves at the speed of the connection); a created order or disbursement renders them anew.
// Not thread-safe: the server calls it under its own lock.
class Service
{
public:
    // `clock` is the service's time (sessions, today's date); none = the system clock.
    Service(Dataset data, int sessionLifetimeSecs, std::shared_ptr<Clock> clock = {});

    // The answer to a POST of `body` to the URL path `path` ("/Services/X", "/Account/SignIn").
    Answer handle(const QByteArray &method, const QString &path, const QByteArray &cookieHeader,
                  const QByteArray &body);

    // Renders the rep's answers of the downloads now, so that the first request of each is served
    // from bytes already made.
    void prepareAnswers();
    // What a session-bound endpoint answers the rep, rendered afresh (never the prepared bytes);
    // the 404 page for an unknown path, JSON null for an unknown rep. Like a request, a render of
    // "CreateOrder" creates the order.
    Answer render(const QString &path, const QString &userName, const QByteArray &body = {});
    // The download paths whose answers are prepared ("/Services/GetActiveHcpsInARepsReach", ...).
    static const QStringList &preparedPaths();

    // The rep's allocation answer as "Services/GetAllocationByRepId" gives it; empty for an unknown rep.
    QJsonObject allocationOf(const QString &userName) const;

    // The order rules applied to the next orders, and every order refused so far, in order.
    void setOrderRules(const OrderRules &rules) { m_rules = rules; }
    OrderRules orderRules() const { return m_rules; }
    const QList<RefusedOrder> &refusedOrders() const { return m_refused; }
    void clearRefusedOrders() { m_refused.clear(); }

    Sessions &sessions() { return m_sessions; }
    const Dataset &data() const { return m_data; }
    QDateTime now() const { return m_clock->now(); }

    // What the service answers for a request that needs a session and has none.
    static Answer signInPage();
    // The probe image's bytes (a small PNG).
    static QByteArray probeImage();

private:
    using Endpoint = Answer (Service::*)(const Rep &rep, const QByteArray &body);
    static const QHash<QString, Endpoint> &routes();

    Answer signIn(const QByteArray &body);
    Answer forgotPassword(const QByteArray &body);
    Answer clientById(const QByteArray &body);

    Answer hcps(const Rep &rep, const QByteArray &body);
    Answer orders(const Rep &rep, const QByteArray &body);
    Answer disbursements(const Rep &rep, const QByteArray &body);
    Answer products(const Rep &rep, const QByteArray &body);
    Answer allocation(const Rep &rep, const QByteArray &body);
    Answer allocationByHcp(const Rep &rep, const QByteArray &body);
    Answer user(const Rep &rep, const QByteArray &body);
    Answer territories(const Rep &rep, const QByteArray &body);
    Answer fsas(const Rep &rep, const QByteArray &body);
    Answer inventory(const Rep &rep, const QByteArray &body);
    Answer ordersOfHcp(const Rep &rep, const QByteArray &body);
    Answer onlineOrdersOfHcp(const Rep &rep, const QByteArray &body);
    Answer usageReport(const Rep &rep, const QByteArray &body);
    Answer teamReport(const Rep &rep, const QByteArray &body);
    Answer orderDetailsByProduct(const Rep &rep, const QByteArray &body);
    Answer createOrder(const Rep &rep, const QByteArray &body);
    Answer createDisbursement(const Rep &rep, const QByteArray &body);

    Answer create(const Rep &rep, const QByteArray &body, HeldOrder::Kind kind);
    QString checkDocument(const Rep &rep, const OrderDocumentContent &doc, HeldOrder::Kind kind) const;
    const HeldOrder *duplicateOf(const OrderDocumentContent &doc) const;
    // The rule the document breaks, when one is on: (rule name, reason); empty when none.
    QPair<QString, QString> brokenRule(const Rep &rep, const OrderDocumentContent &doc, HeldOrder::Kind kind,
                                       int territoryId, const QString &addressId) const;
    void addChildOrders(qsizetype parentIndex, int intervalMonths, int horizonMonths);
    QJsonObject allocationAnswer(const Rep &rep, const QList<int> &territoryIds) const;
    void consumeAllocation(int territoryId, const QString &addressId, int productId, int quantity);
    void consumeLot(Rep &rep, int productId, const QString &lotCode, int quantity);
    const Answer &prepared(const QString &path, const Rep &rep);

    Dataset m_data;
    Sessions m_sessions;
    std::shared_ptr<Clock> m_clock;
    QHash<QString, Answer> m_prepared; // by path and rep; emptied whenever the data set changes
    OrderRules m_rules;
    QList<RefusedOrder> m_refused;
};

// Answer helpers shared by the endpoint files.
Answer jsonAnswer(const QJsonValue &value);
Answer textAnswer(const QString &text);
QJsonObject jsonBody(const QByteArray &body);

} // namespace refservice
