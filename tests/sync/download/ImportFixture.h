/*
 * Keeps the store, the settings file and the data files in one temporary folder, so each fixture
 * starts apart from the others. A test puts an answer on disk with writeFile() or writeRawFile()
 * and hands services() to the code under test. The context in those services is the one that
 * insert(), save(), rows() and count() use, so both sides work on the same objects.
 */
#pragma once

// A store in a temporary folder with the services the importers use, for the import tests.

#include "app/AppState.h"
#include "app/datafile/EncryptedDataFile.h"
#include "app/security/KTRCrypter.h"
#include "app/store/PersistentStack.h"
#include "platform/settings/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"
#include "sync/download/DataImporters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline const QString kFixturePass = QStringLiteral("fixture-pass");

struct ImportFixture
{
    // Declared first, so it is destroyed last: the folder is removed only after the stack and the
    // settings in it are gone.
    QTemporaryDir dir;
    std::unique_ptr<PersistentStack> stack;
    AppState state;
    std::unique_ptr<UserDefaults> defaults;
    RecordingPresenter presenter;
    KTRCrypter crypter{QStringLiteral("pb7k2m9xq4"), QStringLiteral("5F1A93C04E7D2B6188A0C3F5D9E2714B")};

    ImportFixture()
    {
        stack = std::make_unique<PersistentStack>(dir.filePath(QStringLiteral("store")));
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
    }

    QString documents() const { return dir.path(); }
    ManagedObjectContext &context() { return *stack->managedObjectContext(); }

    // The pointers are borrowed from the fixture, which must outlive the result; the encipher
    // function holds its own copy of the crypter.
    ImportServices services()
    {
        ImportServices s;
        s.context = stack->managedObjectContext();
        s.state = &state;
        s.defaults = defaults.get();
        s.presenter = &presenter;
        const KTRCrypter c = crypter;
        s.encipher = [c](const QString &t) { return c.encipher(t); };
        return s;
    }

    void writeFile(const QString &kind, const QJsonValue &value)
    {
        // Anything but an array goes through toObject(), so a string or null is written as {}.
        const QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                                : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        writeRawFile(kind, body);
    }
    void writeRawFile(const QString &kind, const QByteArray &body)
    {
        // On failure QVERIFY returns from this function only; the calling test runs on.
        QVERIFY(writeDataFile(documents(), kind, body, kFixturePass));
    }

    QList<ManagedObjectPtr> rows(const QString &entity, const Predicate &predicate = {})
    {
        FetchRequest request(entity);
        request.setPredicate(predicate);
        return context().fetch(request);
    }
    int count(const QString &entity) { return int(rows(entity).size()); }

    // Nothing is saved here; that takes a call to save().
    ManagedObjectPtr insert(const QString &entity, const QList<QPair<QString, QVariant>> &values)
    {
        ManagedObjectPtr o = context().insertObject(entity);
        for (const auto &[k, v] : values)
            o->setValue(k, v);
        return o;
    }
    bool save() { return context().save(); }
};

inline QJsonObject jsonObject(const char *json)
{
    // Malformed text, or an array at the top, gives an empty object rather than a failure.
    return QJsonDocument::fromJson(json).object();
}

inline QJsonArray jsonArray(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}
