/*
 * Checks how the service's JSON configuration turns into the attributes of the ClientInfo row and
 * the properties of AppState. The mapper's table() drives the broad tests, so a new mapping is
 * covered without a new test, while the data rows pin the edge cases of single values. The tests
 * go from valueOf() through attributeValues(), stateValues() and applyToState() to
 * clientInfoImport() on a real store file. initTestCase() has to come first: it installs the
 * cipher settings and builds the model that openStore() and the last test need.
 */
#include "app/AppState.h"
#include "app/clientinfo/ClientInfoMapper.h"
#include "app/config/Secrets.h"
#include "app/security/KTRCrypter.h"
#include "app/store/PillbayModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace ClientInfoMapper;
// Lets Form travel through QVariant, which the test data column and QFETCH rely on.
Q_DECLARE_METATYPE(ClientInfoMapper::Form)

namespace {
QJsonObject parse(const char *json)
{
    // Malformed text or a top-level array gives an empty object, so a typing error in a literal
    // looks like a missing key and not like a parse error.
    return QJsonDocument::fromJson(json).object();
}

// A configuration that sets every key of the table to a distinct value.
QJsonObject everyKey()
{
    QJsonObject o;
    int n = 0;
    // Flags alternate between the string "0" and the number 1, so both JSON types and both results
    // occur: the first flag is "0", the second 1, the third "0" again. Text values carry their own
    // key, so a value that lands in the wrong place shows where it came from.
    for (const Mapping &m : table()) {
        if (m.attributeForm == Form::Flag)
            o.insert(m.serviceKey, (n++ % 2) ? QJsonValue(1) : QJsonValue(QStringLiteral("0")));
        else
            o.insert(m.serviceKey, QStringLiteral("v-%1").arg(m.serviceKey));
    }
    return o;
}
} // namespace

class tst_clientinfo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ManagedObjectModel> m_model;
    int m_stores = 0;

    // The coordinator is declared first so that the context, which was built on a pointer to it,
    // is destroyed before it.
    struct Store
    {
        std::unique_ptr<PersistentStoreCoordinator> coordinator;
        std::unique_ptr<ManagedObjectContext> context;
    };
    Store openStore()
    {
        Store s;
        s.coordinator = std::make_unique<PersistentStoreCoordinator>(*m_model);
        // The counter gives each call a new file, s1.sqlite, then s2.sqlite, so no store starts
        // with rows from an earlier one. The failure ends the program because QVERIFY returns
        // without a value and cannot be used in a function that returns a Store.
        if (!s.coordinator->addStore(m_dir.filePath(QStringLiteral("s%1.sqlite").arg(++m_stores))))
            qFatal("store did not open");
        s.context = std::make_unique<ManagedObjectContext>(s.coordinator.get());
        return s;
    }
    static int count(ManagedObjectContext &context, const char *entity)
    {
        return context.count(FetchRequest(QString::fromLatin1(entity)));
    }

private slots:
    void initTestCase()
    {
        // The enciphered values are read back with the build cipher, which takes its keys from here.
        Secrets secrets;
        // The tests depend only on the same pair serving both directions: the mapper enciphers
        // with it and KTRCrypter::deciphraData() reads back with it.
        secrets.storagePassPhrase = QStringLiteral("fixture000");
        secrets.cipherIV = QStringLiteral("00112233445566778899AABBCCDDEEFF");
        Secrets::setInstance(secrets);
        m_model = PillbayModel::create();
    }

    void forms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("value");
        QTest::newRow("flag number 1") << QByteArray(R"({"k":1})") << Form::Flag << "YES";
        QTest::newRow("flag string 1") << QByteArray(R"({"k":"1"})") << Form::Flag << "YES";
        QTest::newRow("flag true") << QByteArray(R"({"k":true})") << Form::Flag << "YES";
        // A flag is on only for 1, given as a number, a string or true. The word YES is not 1, so
        // it reads as NO, though the same input in the Text form below stays YES.
        QTest::newRow("flag YES string") << QByteArray(R"({"k":"YES"})") << Form::Flag << "NO";
        QTest::newRow("flag 0") << QByteArray(R"({"k":0})") << Form::Flag << "NO";
        QTest::newRow("flag missing") << QByteArray(R"({})") << Form::Flag << "NO";
        QTest::newRow("flag 1.0") << QByteArray(R"({"k":1.0})") << Form::Flag << "YES";
        QTest::newRow("text string") << QByteArray(R"({"k":"YES"})") << Form::Text << "YES";
        QTest::newRow("text number") << QByteArray(R"({"k":15})") << Form::Text << "15";
        QTest::newRow("text fraction") << QByteArray(R"({"k":2.5})") << Form::Text << "2.5";
        // A number outside the signed 64-bit range is written with an exponent. 1e19 is already
        // past the highest value, 9223372036854775807, while -9223372036854775808 is exactly the
        // lowest and keeps all its digits.
        QTest::newRow("text huge") << QByteArray(R"({"k":1e300})") << Form::Text << "1e+300";
        QTest::newRow("text huge negative") << QByteArray(R"({"k":-1e300})") << Form::Text << "-1e+300";
        QTest::newRow("text past 64 bits") << QByteArray(R"({"k":1e19})") << Form::Text << "1e+19";
        QTest::newRow("text lowest 64-bit")
            << QByteArray(R"({"k":-9223372036854775808})") << Form::Text << "-9223372036854775808";
        // JSON booleans become "1" and "0" as text, not "true" and "false".
        QTest::newRow("text true") << QByteArray(R"({"k":true})") << Form::Text << "1";
        QTest::newRow("text false") << QByteArray(R"({"k":false})") << Form::Text << "0";
        // Null and a missing key both give a null string, whereas an empty string in the JSON
        // stays empty without being null.
        QTest::newRow("text null") << QByteArray(R"({"k":null})") << Form::Text << QString();
        QTest::newRow("text missing") << QByteArray(R"({})") << Form::Text << QString();
        QTest::newRow("text empty") << QByteArray(R"({"k":""})") << Form::Text << "";
    }
    void forms()
    {
        QFETCH(QByteArray, json);
        QFETCH(Form, form);
        QFETCH(QString, value);
        const QString got = valueOf(QJsonDocument::fromJson(json).object(), QStringLiteral("k"), form);
        QCOMPARE(got, value);
        // QCOMPARE treats a null and an empty QString as equal, so the difference needs a check of
        // its own.
        QCOMPARE(got.isNull(), value.isNull());
    }

    void encipheredId()
    {
        // The enciphered text is not compared directly but deciphered first; a failed decipherment
        // becomes an empty string and so fails the comparison. A missing Id has to stay null
        // instead of becoming an enciphered empty text.
        const QString got = valueOf(parse(R"({"Id":"ABC-1"})"), QStringLiteral("Id"), Form::Enciphered);
        QCOMPARE(KTRCrypter::deciphraData(got).value_or(QString()), QStringLiteral("ABC-1"));
        QVERIFY(valueOf(parse("{}"), QStringLiteral("Id"), Form::Enciphered).isNull());
    }

    void roundTripOverEveryKey()
    {
        const QJsonObject config = everyKey();
        const QVariantMap attributes = attributeValues(config);
        const QVariantMap state = stateValues(config);
        for (const Mapping &m : table()) {
            // The expected values are derived from the same configuration: the number 1 has the
            // text "1" and so expects YES, the string "0" expects NO.
            const QString text = textOf(config.value(m.serviceKey));
            if (!m.attribute.isEmpty()) {
                // Checked before the value is read, since value() on an absent name would only
                // give an empty string and hide which attribute was forgotten.
                QVERIFY2(attributes.contains(m.attribute), qPrintable(m.attribute));
                const QString stored = attributes.value(m.attribute).toString();
                if (m.attributeForm == Form::Flag)
                    QCOMPARE(stored, text == QLatin1String("1") ? QStringLiteral("YES") : QStringLiteral("NO"));
                else if (m.attributeForm == Form::Enciphered)
                    QCOMPARE(KTRCrypter::deciphraData(stored).value_or(QString()), text);
                else
                    QCOMPARE(stored, text);
            }
            if (!m.property.isEmpty()) {
                // The property has a form of its own, which may differ from the attribute's. Apart
                // from flags the state holds plain text, even where the row holds the enciphered
                // value.
                const QString set = state.value(m.property).toString();
                const QString flag = text == QLatin1String("1") ? QStringLiteral("YES") : QStringLiteral("NO");
                QCOMPARE(set, m.propertyForm == Form::Flag ? flag : text);
            }
        }
        // No value made by everyKey() is 30, so this one is supplied by the mapper and not read
        // from the configuration.
        QCOMPARE(state.value(QStringLiteral("globalLowLevelAllocPercent")).toString(), QStringLiteral("30"));

        // Every property of the table is a property of the state record.
        AppState record;
        QVERIFY(applyToState(config, record));
        // In these first three the property is named differently from its service key, which makes
        // a swapped or misspelled pair visible.
        QCOMPARE(record.globalLegalDisclaimerFre2(), QStringLiteral("v-legal_disclaimer_fr2"));
        QCOMPARE(record.globalLegalDisclaimerEng2(), QStringLiteral("v-legal_disclaimer_en2"));
        QCOMPARE(record.globalClientTimeOut(), QStringLiteral("v-MaxIdleTime"));
        QCOMPARE(record.EstimatedDeliveryDaysToAddBefore(), QStringLiteral("v-EstimatedDeliveryDaysToAddBefore"));
    }

    void stateEdges_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::newRow("offline YES") << QByteArray(R"({"ClientOptionOfflineModeAllowed":"YES"})")
                                     << "offlineModeAllowed"
                                     << "YES";
        // This option is passed on as received, so 1 is not turned into YES as it would be in the
        // Flag form.
        QTest::newRow("offline 1 stays 1")
            << QByteArray(R"({"ClientOptionOfflineModeAllowed":1})") << "offlineModeAllowed"
            << "1";
        QTest::newRow("auto sync string") << QByteArray(R"({"GlobalClientAutoSync":"true"})") << "globalClientAutoSync"
                                          << "true";
        QTest::newRow("auto sync bool") << QByteArray(R"({"GlobalClientAutoSync":true})") << "globalClientAutoSync"
                                        << "1";
        QTest::newRow("english default") << QByteArray(R"({"login_msg_fr":"Salut"})") << "globalLoginMsgEn"
                                         << defaultLoginMsgEn;
        // The English message decides for both languages: when it is missing or null, the French
        // one is replaced by its default even though the service sent it. Only when English is
        // given does "Salut" survive, as in the row "messages given".
        QTest::newRow("french default replaces the service's")
            << QByteArray(R"({"login_msg_fr":"Salut"})") << "globalLoginMsgFr" << defaultLoginMsgFr;
        QTest::newRow("null english is no value")
            << QByteArray(R"({"login_msg_en":null,"login_msg_fr":"Salut"})") << "globalLoginMsgFr" << defaultLoginMsgFr;
        QTest::newRow("messages given") << QByteArray(R"({"login_msg_en":"Hi","login_msg_fr":"Salut"})")
                                        << "globalLoginMsgFr"
                                        << "Salut";
        // A missing flag reads NO in the state, not null.
        QTest::newRow("remember missing") << QByteArray(R"({})") << "globalClientOptionRememberUsername"
                                          << "NO";
    }
    void stateEdges()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, property);
        QFETCH(QString, value);
        // A new record for each row, so a value left by an earlier row cannot make this one pass.
        AppState record;
        QVERIFY(applyToState(QJsonDocument::fromJson(json).object(), record));
        QCOMPARE(record.property(property.toLatin1().constData()).toString(), value);
    }

    void rowKeepsValuesAsReceived()
    {
        // The row differs from the state here: the French message stays as sent and no default
        // fills in the English one.
        const QVariantMap attributes = attributeValues(parse(R"({"login_msg_fr":"Salut"})"));
        QCOMPARE(attributes.value(QStringLiteral("login_msg_fr")).toString(), QStringLiteral("Salut"));
        QVERIFY(attributes.value(QStringLiteral("login_msg_en")).toString().isNull());
        // Whether the attribute is present matters here, so contains() is asked; value() would
        // give the same empty result for an absent attribute as for a null one.
        QVERIFY(!attributes.contains(QStringLiteral("configuration_mobile")));
        QVERIFY(!attributeValues(parse(R"({"Configuration_Mobile":null})"))
                     .contains(QStringLiteral("configuration_mobile")));
        QCOMPARE(
            attributeValues(parse(R"({"Configuration_Mobile":"x"})")).value(QStringLiteral("configuration_mobile")),
            QVariant(QStringLiteral("x")));
    }

    void importStoresOneRowAndNoRep()
    {
        Store s = openStore();
        // A Rep row is saved beforehand so that the count of 0 below proves the import removed it.
        s.context->insertObject(QStringLiteral("Rep"));
        QVERIFY(s.context->save());
        QVERIFY(clientInfoImport(everyKey(), nullptr, s.context.get()));
        // The second import brings only two keys. One remaining row named "Second" with no English
        // login message shows that the earlier row was replaced, not merged, since a merge would
        // have kept the values of everyKey().
        QVERIFY(
            clientInfoImport(parse(R"({"Name":"Second","ClientOptionDontRememberPwd":1})"), nullptr, s.context.get()));
        QCOMPARE(count(*s.context, "Rep"), 0);
        QCOMPARE(count(*s.context, "ClientInfo"), 1);
        const auto rows = s.context->fetch(FetchRequest(QStringLiteral("ClientInfo")));
        QCOMPARE(rows.first()->value(QStringLiteral("displayname")).toString(), QStringLiteral("Second"));
        QCOMPARE(rows.first()->value(QStringLiteral("client_option_dont_remember_pwd")).toString(),
                 QStringLiteral("YES"));
        QVERIFY(rows.first()->value(QStringLiteral("login_msg_en")).isNull());
    }

    void everyAttributeIsInTheModel()
    {
        const EntityDescription *entity = m_model->entity(QStringLiteral("ClientInfo"));
        QVERIFY(entity);
        for (const Mapping &m : table()) {
            // A mapping may fill only a state property, in which case its attribute is empty and
            // there is nothing to look up. A negative index means that the model does not know the
            // name.
            if (!m.attribute.isEmpty())
                QVERIFY2(entity->attributeIndex(m.attribute) >= 0, qPrintable(m.attribute));
        }
    }
};

QTEST_GUILESS_MAIN(tst_clientinfo)
#include "tst_clientinfo.moc"
