/*
 * Checks the state record both through its meta-object and through its typed accessors. The field
 * list is expanded here into a table, so the first two tests can walk the declared fields without
 * naming them. The later tests use named fields to pin down null against empty text and how an
 * option's text becomes a flag. Each test that writes builds its own AppState, so no value carries
 * over between tests or data rows.
 */
#include "app/AppState.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The name finds the property at run time, and the rule tells whether a flag property must exist
// beside it. The pointers refer to string literals, so a row owns nothing.
struct FieldInfo
{
    const char *name;
    const char *setter;
    StateFlag::Rule rule;
};

// The name and setter become string literals, while the rule becomes an enumerator, so a rule that
// the enum lacks stops the build. Type is dropped because otherValue reads the type back from the
// meta-object.
#define PILLBAY_TEST_FIELD_INFO(Type, name, setter, rule) FieldInfo{#name, #setter, StateFlag::Rule::rule},
const FieldInfo kFields[] = {PILLBAY_STATE_FIELDS(PILLBAY_TEST_FIELD_INFO)};
#undef PILLBAY_TEST_FIELD_INFO

// A value of the property's type that differs from its default; invalid for pointer types.
QVariant otherValue(const QMetaProperty &p)
{
    // A type without a case here yields an invalid variant, and changeSignalsAfterTheLock then
    // skips that field. A new value type needs its own case to be covered.
    switch (p.metaType().id()) {
    case QMetaType::QString:
        return QStringLiteral("value");
    case QMetaType::Bool:
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
        return 7;
    case QMetaType::QVariantMap:
        return QVariantMap{{"k", "v"}};
    case QMetaType::QVariantList:
        return QVariantList{1};
    case QMetaType::QVariant:
        return QVariant::fromValue(QVariant(5));
    default:
        return {};
    }
}

} // namespace

// The state record: one declaration per field gives each its property, signal and accessors.
class tst_appstate : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldIsAPropertyWithItsSignal()
    {
        const QMetaObject &mo = AppState::staticMetaObject;
        for (const FieldInfo &field : kFields) {
            const int index = mo.indexOfProperty(field.name);
            QVERIFY2(index >= 0, field.name);
            const QMetaProperty p = mo.property(index);
            QVERIFY2(p.isReadable() && p.isWritable(), field.name);
            QVERIFY2(p.hasNotifySignal(), field.name);
            // For example, globalShipInfo must announce itself with globalShipInfoChanged.
            QCOMPARE(p.notifySignal().name(), QByteArray(field.name) + "Changed");
            // Any rule but Text asks for a second property, so globalClientAutoSync also needs
            // globalClientAutoSyncOn. Both must share one notify signal, or a binding on the flag
            // would miss a change of the text.
            if (field.rule != StateFlag::Rule::Text) {
                const int flag = mo.indexOfProperty(QByteArray(field.name) + "On");
                QVERIFY2(flag >= 0, field.name);
                QCOMPARE(mo.property(flag).notifySignalIndex(), p.notifySignalIndex());
            }
        }
    }

    // The signal comes once per change, after the lock is released (the handler reads the field).
    void changeSignalsAfterTheLock()
    {
        AppState state;
        const QMetaObject &mo = AppState::staticMetaObject;
        for (const FieldInfo &field : kFields) {
            const QMetaProperty p = mo.property(mo.indexOfProperty(field.name));
            const QVariant value = otherValue(p);
            if (!value.isValid())
                continue;
            QVariant seen;
            int signals_ = 0;
            // The signal is known only as a QMetaMethod at run time, and that form of connect
            // needs a meta-method as receiver too. A lambda cannot be passed, so noop stands in
            // and calls m_read.
            const QMetaObject::Connection c =
                connect(&state, p.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("noop()")));
            QSignalSpy spy(&state, p.notifySignal());
            // Reading inside the handler would deadlock if the signal came under the lock.
            m_read = [&] {
                seen = p.read(&state);
                ++signals_;
            };
            QVERIFY2(p.write(&state, value), field.name);
            // The second write repeats the value and must stay silent, which keeps both counts
            // below at 1.
            QVERIFY2(p.write(&state, value), field.name);
            QCOMPARE(spy.count(), 1);
            QCOMPARE(signals_, 1);
            QCOMPARE(seen, p.read(&state));
            // The handler holds references to this round's locals, so it is detached and emptied
            // before they go out of scope.
            disconnect(c);
            m_read = {};
        }
    }

    void nilAndEmptyTextDiffer()
    {
        AppState state;
        QSignalSpy spy(&state, &AppState::globalShipInfoChanged);
        // QString's == treats null and empty as equal, so the setter has to look at nullness as
        // well. Writing "" and then null gives two signals, and null over null gives none.
        state.setGlobalShipInfo(QStringLiteral(""));
        QCOMPARE(spy.count(), 1);
        QVERIFY(!state.globalShipInfo().isNull());
        state.setGlobalShipInfo(QString());
        QCOMPARE(spy.count(), 2);
        QVERIFY(state.globalShipInfo().isNull());
        state.setGlobalShipInfo(QString());
        QCOMPARE(spy.count(), 2);
    }

    void flagRules_data()
    {
        QTest::addColumn<QString>("text");
        // The three flags are the results expected from the three rules for the same text. The
        // first takes exactly "YES", the second exactly "1" (so "01" fails), and the third takes
        // "true" in any case but without a trailing blank.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("one");
        QTest::addColumn<bool>("isTrue");
        QTest::newRow("nil") << QString() << false << false << false;
        QTest::newRow("YES") << "YES" << true << false << false;
        QTest::newRow("yes") << "yes" << false << false << false;
        QTest::newRow("NO") << "NO" << false << false << false;
        QTest::newRow("1") << "1" << false << true << false;
        QTest::newRow("01") << "01" << false << false << false;
        QTest::newRow("TRUE") << "TRUE" << false << false << true;
        QTest::newRow("true") << "true" << false << false << true;
        QTest::newRow("True") << "True" << false << false << true;
        QTest::newRow("TRUE with a blank") << "TRUE " << false << false << false;
    }

    // Each option reads by its own rule, taken when the text is written.
    void flagRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, yes);
        QFETCH(bool, one);
        QFETCH(bool, isTrue);
        AppState state;
        // Five options get the same text: two follow the first rule, two the second and one the
        // third.
        state.setGlobalClientOptionCanDisburse(text);
        state.setOfflineModeAllowed(text);
        state.setGlobalClientOptionBO(text);
        state.setGlobalDisclaimerDisplay(text);
        state.setGlobalClientAutoSync(text);
        QCOMPARE(state.globalClientOptionCanDisburseOn(), yes);
        QCOMPARE(state.offlineModeAllowedOn(), yes);
        QCOMPARE(state.globalClientOptionBOOn(), one);
        QCOMPARE(state.globalDisclaimerDisplayOn(), one);
        QCOMPARE(state.globalClientAutoSyncOn(), isTrue);
        QCOMPARE(state.property("globalClientAutoSyncOn").toBool(), isTrue);
        // The text itself stays as written.
        QCOMPARE(state.globalClientOptionBO(), text);
    }

    void flagFollowsTheText()
    {
        AppState state;
        QSignalSpy spy(&state, &AppState::clientOptionCanScheduleOrdersChanged);
        state.setClientOptionCanScheduleOrders(QStringLiteral("YES"));
        QVERIFY(state.clientOptionCanScheduleOrdersOn());
        state.setClientOptionCanScheduleOrders(QStringLiteral("NO"));
        QVERIFY(!state.clientOptionCanScheduleOrdersOn());
        // One signal per write: the flag turning on and off adds none of its own.
        QCOMPARE(spy.count(), 2);
    }

public slots:
    // QtTest runs private slots as tests, so this one is public to be connectable without being
    // run.
    void noop()
    {
        if (m_read)
            m_read();
    }

private:
    std::function<void()> m_read;
};

QTEST_GUILESS_MAIN(tst_appstate)
#include "tst_appstate.moc"
