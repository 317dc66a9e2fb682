#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace refservice {

// The client firm's order rules, which the service applies only when told to: off by default, so
// the demo takes whatever a test sends. An order that breaks one is answered "<Order|Disbursement>
// error: ..." (a reply the app reads as not accepted) and nothing is kept.
struct OrderRules
{
    bool allocation = false; // an order's product beyond its available allocation, or without one
    bool orderMax = false;   // an order's product beyond the allocation's OrderMax, a lot beyond its Max (when > 0)
    bool lotStock = false;   // a disbursement beyond the lot's QtyAvailable
    bool signature = false;  // neither a Signature nor a SignatureRequestType

    static OrderRules all();
    // The names as the command line takes them: "allocation,maximum,stock,signature" or "all".
    // Nothing for a text holding another name.
    static std::optional<OrderRules> parse(const QString &names);
};

// An order or disbursement the service refused, as tests read it back.
struct RefusedOrder
{
    QString path;        // "/Services/CreateOrder" or "/Services/CreateDisbursement"
    QString rule;        // "allocation", "maximum", "stock", "signature"; "document" for one it cannot take
    QString reason;      // the explanation the reply gives
    QString iPadOrderId; // empty when the document has none
    QByteArray body;     // the document as received
};

} // namespace refservice
