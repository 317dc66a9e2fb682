#pragma once

// The HCP screens on a launched device of their own (AppRig); the screens are made by each test.

#include "platform/store/FetchRequest.h"
#include "tests/support/AppRig.h"

#include <QDateTime>
#include <QtTest>

struct HcpRig : AppRig
{
    using Values = QList<QPair<QString, QVariant>>;

    explicit HcpRig(const QString &canDisburse = QStringLiteral("YES"))
    {
        app->setGlobalClientOptionCanDisburse(canDisburse);
    }

    ManagedObjectPtr hcp(const Values &values) { return insert(QStringLiteral("HealthCareProfessional"), values); }

    int count(const QString &entity, const Predicate &predicate = {})
    {
        FetchRequest request{entity};
        request.setPredicate(predicate);
        return context().count(request);
    }

    QStringList segues() const
    {
        QStringList identifiers;
        for (const auto &segue : presenter.segues())
            identifiers << segue.identifier;
        return identifiers;
    }
};
