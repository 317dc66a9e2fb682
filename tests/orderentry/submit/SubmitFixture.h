/*
 * Builds on the order fixture so that a test can go straight to submitting: line() puts a staging
 * row into the store, and inputs() returns a filled set of inputs by value, which the test then
 * bends to its own case. The two are independent, so an order goes out only when a test supplies
 * both a row with a quantity and the inputs. The tests call save() after their inserts and before
 * they submit.
 */
#pragma once

// The order fixture with staging rows, a ship-to and the inputs of a signed delivery request.

#include "orderentry/submit/OrderSubmit.h"
#include "tests/orderentry/OrderEntryFixture.h"

struct SubmitFixture : OrderEntryFixture
{
    // A staging row of territory 13.
    ManagedObjectPtr line(const QString &product, const QString &name, qint64 quantity, const QString &lot = {})
    {
        // An empty lot is stored as a null value rather than as empty text, so an order line made
        // from this row has no lot number either.
        return insert(QStringLiteral("ActiveOrder"), {{"territoryid", "13"},
                                                      {"productid", product},
                                                      {"productname", name},
                                                      {"productdescription", "About " + name},
                                                      {"productlotnumber", lot.isEmpty() ? QVariant() : lot},
                                                      {"user_input", quantity}});
    }

    // A drawn, accepted signature of 12 entries to a demo HCP of the reference service.
    SubmitInputs inputs() const
    {
        SubmitInputs in;
        in.screen.isSignatureAcepted = QStringLiteral("YES");
        in.signatureMode = 1;
        in.signatureText = QStringLiteral("W3siaXNTdGFydCI6dHJ1ZSwieCI6MSwieSI6Mn1d");
        // Kept above the limit for a drawn signature, where 10 entries pass and 9 are refused.
        in.signatureEntries = 12;
        in.shipTo = {{"firstname", "Anna"},
                     {"lastname", "Kowalski"},
                     {"facility", "Glebe & Co <Clinic>"},
                     {"suite", "Suite 210"},
                     {"address1", "12 Bank St"},
                     {"address2", ""},
                     {"address3", ""},
                     {"province", "ON"},
                     {"city", "Ottawa"},
                     {"postal", "K1P 1A1"},
                     {"status", "Active"},
                     {"phone", "6135550101"},
                     {"fax", "6135550199"},
                     {"email", "anna@example.com"},
                     {"identitymanagerid", "40101"},
                     {"shiptoaddressid", "80101"}};
        in.instructions = QStringLiteral("Back door");
        in.carrier = QStringLiteral("air");
        in.iPadOrderId = QStringLiteral("IPAD-ORDER-1");
        in.territoryId = QStringLiteral("13");
        in.allocationId = QStringLiteral("AL-1");
        in.clientId = QStringLiteral("CLIENT-1");
        in.appVersion = QStringLiteral("v1.0b7");
        in.now = QDateTime(QDate(2024, 3, 4), QTime(9, 30, 5));
        return in;
    }
};
