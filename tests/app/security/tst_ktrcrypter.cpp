/*
 * Checks the text cipher at three levels: KTRCrypter objects with explicit parameters, its static
 * calls that take their parameters from the global Secrets, and the AES and hex helpers
 * underneath. Text passes through UTF-8, padded AES blocks and Base64 on the way in and back
 * through the same layers on the way out, and the failure rows each break one or more of them.
 * Since Secrets is global, tests that need it install their own instance first, and it is reset
 * after each test.
 */
#include "app/config/Secrets.h"
#include "app/security/AES256Encryption.h"
#include "app/security/KTRCrypter.h"

#include <QtTest>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

// Fixture parameters; the answers for them below were made with the openssl command-line tool.
const QString fixturePhrase = QStringLiteral("fixture42");
// 32 hex digits make 16 bytes, exactly one AES block. The letters are upper case so that the
// lower-case test really changes the text.
const QString fixtureIv = QStringLiteral("000102030405060708090A0B0C0D0E0F");

KTRCrypter fixture()
{
    return KTRCrypter(fixturePhrase, fixtureIv);
}

// Returns an empty array when the file can't be opened, so callers have to check for that. The
// root is a string literal macro, joined to the slash at compile time.
QByteArray readSourceFile(const char *relative)
{
    QFile file(QStringLiteral(PILLBAY_SOURCE_ROOT "/") + QLatin1String(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Base64 of raw bytes enciphered under the fixture key, bypassing the text layer.
QString fixtureCipherOfBytes(const QByteArray &bytes)
{
    // encipher() takes a QString and so can't produce a cipher of invalid UTF-8. Going straight to
    // the AES layer can, with the same key derivation as the fixture: the SHA-256 of the phrase as
    // hex.
    const auto cipher =
        AES256Encryption::encryptedDataWithHexKey_hexIV(bytes, KTRCrypter::generateKeySha256(fixturePhrase), fixtureIv);
    return cipher ? QString::fromLatin1(cipher->toBase64()) : QString();
}

} // namespace

class tst_ktrcrypter : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, even a failed one, so
    // installed secrets don't leak into the next test.
    void cleanup() { Secrets::setInstance(Secrets{}); }

    void knownAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cipher");
        QTest::newRow("empty text") << ""
                                    << "Im5R2Y3wJ2fzNpwFUF67yg==";
        QTest::newRow("user name") << "rep@example.ca"
                                   << "Zkp4F+V4gAFTQoKM8ojzyg==";
    }
    void knownAnswers()
    {
        QFETCH(QString, text);
        QFETCH(QString, cipher);
        // Both directions are compared with fixed answers. A round trip alone would still pass if
        // enciphering and deciphering shared the same mistake.
        QCOMPARE(fixture().encipher(text).value_or("<nil>"), cipher);
        QCOMPARE(fixture().decipher(cipher).value_or("<nil>"), text);
    }

    void roundTripAndLength_data()
    {
        QTest::addColumn<QString>("text");
        // Padding always adds at least one byte, so sizes step up at multiples of 16. Base64 then
        // turns 16, 32 and 48 bytes into 24, 44 and 64 characters. The GUID has 36 bytes, pads to
        // 48 and gives 64.
        QTest::addColumn<int>("base64Length");
        QTest::newRow("empty: one block") << "" << 24;
        QTest::newRow("15 bytes") << "123456789012345" << 24;
        QTest::newRow("16 bytes: a whole padding block") << "0123456789abcdef" << 44;
        QTest::newRow("17 bytes") << "0123456789abcdefg" << 44;
        QTest::newRow("GUID") << "448B88DA-7C31-4056-9EC9-CC4C5B3C4924" << 64;
        // 14 characters, 20 UTF-8 bytes: two blocks.
        QTest::newRow("accents") << QString::fromUtf8("Éloïse Côté-Mü") << 44;
        // Four ASCII bytes and one four-byte character make 8 bytes, hence one block. In the
        // QString that character is a surrogate pair, which has to be encoded as one unit.
        QTest::newRow("beyond the BMP") << QString::fromUtf8("rep \xF0\x9F\x92\x8A") << 24;
        QTest::newRow("leading byte-order mark") << QString::fromUtf8("\xEF\xBB\xBFtext") << 24;
        // The length of 3 keeps the nul and the letter after it; without it the text would end at
        // the nul.
        QTest::newRow("embedded nul") << QString::fromUtf8("a\0b", 3) << 24;
    }
    void roundTripAndLength()
    {
        QFETCH(QString, text);
        QFETCH(int, base64Length);
        const KTRCrypter crypter = fixture();
        const auto cipher = crypter.encipher(text);
        QVERIFY(cipher);
        QCOMPARE(cipher->size(), base64Length);
        QVERIFY(!cipher->contains(QLatin1Char('\n')));
        // Deterministic: the same text always gives the same cipher.
        QCOMPARE(crypter.encipher(text), cipher);
        const auto back = crypter.decipher(*cipher);
        QVERIFY(back);
        QCOMPARE(*back, text);
        // n bytes encipher to 16 * (n / 16 + 1).
        const qsizetype n = text.toUtf8().size();
        QCOMPARE(QByteArray::fromBase64(cipher->toLatin1()).size(), 16 * (n / 16 + 1));
    }

    // The rows go down through the layers: malformed Base64, byte counts that aren't whole blocks,
    // bad padding, and last bytes that decrypt well but aren't UTF-8. Qt's default Base64 decoding
    // skips stray characters and tolerates missing padding, so the first group requires a stricter
    // check.
    void decipherFailsWithNil_data()
    {
        QTest::addColumn<QString>("input");
        // 31 bytes of text, so the cipher is two blocks and 44 Base64 characters, long enough to
        // cut or split.
        const QString good = fixture().encipher("some text longer than one block").value_or(QString());
        QTest::newRow("empty") << "";
        QTest::newRow("outside the alphabet") << "Zkp4F+V4gAFTQoKM8ojzy!==";
        // The suffix guarantees some url-safe characters even if this cipher happens to contain no
        // plus or slash.
        QTest::newRow("url-safe alphabet") << QString(good).replace('+', '-').replace('/', '_') + "-_-_";
        QTest::newRow("trailing newline") << good + "\n";
        QTest::newRow("newline inside") << good.left(8) + "\n" + good.mid(8);
        QTest::newRow("space inside") << good.left(8) + " " + good.mid(8);
        QTest::newRow("padding dropped") << QString("Zkp4F+V4gAFTQoKM8ojzyg");
        QTest::newRow("padding in the middle") << QString("Zkp4F+V4gA==QoKM8ojzyg==");
        QTest::newRow("not Latin-1") << QString::fromUtf8("Zkp4F+V4gAFTQoKM8ojzyé==");
        QTest::newRow("15 bytes") << QString::fromLatin1(QByteArray(15, 'x').toBase64());
        QTest::newRow("17 bytes") << QString::fromLatin1(QByteArray(17, 'x').toBase64());
        // Dropping the second block leaves a cipher of valid size that decrypts to "some text
        // longer". Its last byte, the letter r, is 114, which can't be a padding length of 1 to
        // 16.
        QTest::newRow("one block short of the text")
            << QString::fromLatin1(QByteArray::fromBase64(good.toLatin1()).left(16).toBase64());
        // A wrong key is noticed through the padding or the UTF-8 check, and either could pass by
        // chance for some texts. Fixed inputs keep the outcome the same on every run.
        QTest::newRow("wrong key")
            << KTRCrypter("otherphrase", fixtureIv).encipher("rep@example.ca").value_or(QString());
        // The padding is right in these three rows, so the UTF-8 check alone must reject them:
        // bytes that never occur in UTF-8, a two-byte sequence cut after its first byte, and the
        // encoded surrogate U+D800.
        QTest::newRow("padding ok, not UTF-8") << fixtureCipherOfBytes("\xff\xfe\xfd");
        QTest::newRow("padding ok, truncated sequence") << fixtureCipherOfBytes("abc\xc3");
        QTest::newRow("padding ok, encoded surrogate") << fixtureCipherOfBytes("\xed\xa0\x80");
    }
    void decipherFailsWithNil()
    {
        QFETCH(QString, input);
        QCOMPARE(fixture().decipher(input), std::optional<QString>());
    }

    void badParametersGiveNil_data()
    {
        QTest::addColumn<QString>("passPhrase");
        QTest::addColumn<QString>("iv");
        // An empty phrase has a perfectly usable SHA-256, so it has to be refused explicitly and
        // not through a failed key derivation.
        QTest::newRow("no pass phrase") << "" << fixtureIv;
        QTest::newRow("no vector") << fixturePhrase << "";
        // Vectors of 15 and 17 bytes. Neither is padded or cut to 16.
        QTest::newRow("vector too short") << fixturePhrase << "000102030405060708090A0B0C0D0E";
        QTest::newRow("vector too long") << fixturePhrase << "000102030405060708090A0B0C0D0E0F10";
    }
    void badParametersGiveNil()
    {
        QFETCH(QString, passPhrase);
        QFETCH(QString, iv);
        const KTRCrypter crypter(passPhrase, iv);
        QVERIFY(!crypter.encipher("text"));
        // This cipher is valid under the fixture parameters, as the known answers show, so the
        // failure comes from the parameters and not from the input.
        QVERIFY(!crypter.decipher("Zkp4F+V4gAFTQoKM8ojzyg=="));
    }

    void vectorHexIsReadWithoutRegardToCase()
    {
        const KTRCrypter lower(fixturePhrase, fixtureIv.toLower());
        QCOMPARE(lower.encipher("rep@example.ca").value_or("<nil>"), QStringLiteral("Zkp4F+V4gAFTQoKM8ojzyg=="));
    }

    void developmentClientKeysDecipherToTheirIds()
    {
        // The dev secrets and the plain ids behind them are kept side by side in config/.
        const QByteArray secretsJson = readSourceFile("config/secrets.dev.json");
        const QJsonObject ids = QJsonDocument::fromJson(readSourceFile("config/client-ids.dev.json"))
                                    .object()
                                    .value("clientIds")
                                    .toObject();
        QVERIFY(!secretsJson.isEmpty());
        // Without this check an unreadable id file would give an empty object, and the loop below
        // would have nothing to test.
        QVERIFY(ids.contains("demo"));
        // The static calls in the loop read their pass phrase and vector from this instance, so it
        // must be installed before them.
        Secrets::setInstance(Secrets::fromJson(secretsJson));
        const Secrets &secrets = Secrets::instance();
        // The loop walks the ids and would miss a surplus key in the secrets; equal sizes rule
        // that out. A missing key shows up in the loop, where an empty string deciphers to nil.
        QCOMPARE(secrets.clientKeys.size(), ids.size());
        for (auto it = ids.constBegin(); it != ids.constEnd(); ++it) {
            const QString key = secrets.clientKeys.value(it.key());
            QCOMPARE(KTRCrypter::deciphraData(key).value_or("<nil>"), it.value().toString());
            // Enciphering the id can be compared with the stored key because the cipher is
            // deterministic.
            QCOMPARE(KTRCrypter::enciphraData(it.value().toString()).value_or("<nil>"), key);
        }
    }

    void withoutSecretsTheBuildCipherFails()
    {
        // cleanup() runs after a test, not before the first one, so the state is set here for when
        // this test runs alone.
        Secrets::setInstance(Secrets{});
        QVERIFY(!KTRCrypter::enciphraData("text"));
        QVERIFY(!KTRCrypter::deciphraData("Zkp4F+V4gAFTQoKM8ojzyg=="));
    }

    void buildCipherUsesTheSecrets()
    {
        Secrets secrets;
        secrets.storagePassPhrase = fixturePhrase;
        secrets.cipherIV = fixtureIv;
        Secrets::setInstance(secrets);
        // The same answer as the fixture crypter gives, which ties the static calls to these two
        // fields.
        QCOMPARE(KTRCrypter::enciphraData("rep@example.ca").value_or("<nil>"),
                 QStringLiteral("Zkp4F+V4gAFTQoKM8ojzyg=="));
    }

    void concurrentUseGivesTheSameAnswers()
    {
        const KTRCrypter crypter = fixture();
        QStringList texts;
        // The run of x grows with the index, so the texts range from 7 to 57 bytes and from one
        // block to four.
        for (int i = 0; i < 50; ++i)
            texts << QStringLiteral("user-%1-%2").arg(i).arg(QString(i, QLatin1Char('x')));
        QStringList expected;
        for (const QString &t : std::as_const(texts))
            expected << crypter.encipher(t).value_or(QString());

        // Sized before the threads start: each thread appends to its own inner list, and the outer
        // list is never resized while they run.
        QList<QStringList> results(4);
        QList<QThread *> threads;
        for (int n = 0; n < 4; ++n) {
            // The index is captured by value because the loop goes on changing it; everything
            // else, the one crypter included, is shared by reference.
            threads << QThread::create([&, n] {
                for (int round = 0; round < 20; ++round)
                    for (const QString &t : std::as_const(texts)) {
                        const QString c = crypter.encipher(t).value_or(QString());
                        // Ciphers are recorded in the first round, giving 50 entries to compare
                        // with the expected ones. Later rounds add an entry just on a mismatch,
                        // which makes the list differ and fails the comparison after the threads
                        // end.
                        if (round == 0)
                            results[n] << c;
                        if (crypter.decipher(c) != t)
                            results[n] << QStringLiteral("mismatch");
                    }
            });
            threads.last()->start();
        }
        for (QThread *t : std::as_const(threads)) {
            // The threads must have finished before they are deleted and before their results are
            // read.
            QVERIFY(t->wait(30000));
            delete t;
        }
        for (const QStringList &r : std::as_const(results))
            QCOMPARE(r, expected);
    }

    void generateKeySha256_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // The digest is expected as 64 lower-case hex digits, and the comparison is
        // case-sensitive. The last row fixes the encoding: é is hashed as its two UTF-8 bytes.
        QTest::newRow("ascii") << "fixture42"
                               << "1246fba07371b92ee7bd2908f49be22980161c7ad4db5df7a4281cba93642a67";
        QTest::newRow("empty") << ""
                               << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("UTF-8 bytes") << QString::fromUtf8("é")
                                     << "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c";
    }
    void generateKeySha256()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(KTRCrypter::generateKeySha256(text), digest);
    }

    void dataFromHexString_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lower case") << "0a1b" << QByteArray("\x0a\x1b");
        QTest::newRow("upper case") << "0A1B" << QByteArray("\x0a\x1b");
        QTest::newRow("mixed case") << "aB" << QByteArray("\xab");
        // Characters that aren't hex digits are skipped and the remaining digits are paired in
        // order, even across a gap: " a b c d " gives ab and cd. A last digit without a partner is
        // dropped, so "abc" gives one byte.
        QTest::newRow("separators skipped") << "0a-1b:2c" << QByteArray("\x0a\x1b\x2c");
        QTest::newRow("spaces within a pair") << " a b c d " << QByteArray("\xab\xcd");
        QTest::newRow("non-hex letters") << "xyz" << QByteArray("");
        QTest::newRow("last digit alone") << "abc" << QByteArray("\xab");
        QTest::newRow("empty") << "" << QByteArray("");
        QTest::newRow("vector") << "00112233445566778899AABBCCDDEEFF"
                                << QByteArray::fromHex("00112233445566778899aabbccddeeff");
    }
    void dataFromHexString()
    {
        QFETCH(QString, hex);
        QFETCH(QByteArray, bytes);
        QCOMPARE(AES256Encryption::dataFromHexString(hex), bytes);
    }

    // The result has exactly the requested length: missing bytes are zero and surplus ones are
    // cut. 64 digits give 32 bytes, so a length of 33 ends in one zero byte.
    void fillDataArray_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("buffer");
        QTest::newRow("key plus one") << QString(64, QLatin1Char('f')) << 33
                                      << QByteArray(32, '\xff') + QByteArray(1, '\0');
        QTest::newRow("vector plus one") << fixtureIv << 17
                                         << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f00");
        QTest::newRow("short text zero-filled") << "ab" << 3 << QByteArray("\xab\0\0", 3);
        QTest::newRow("long text cut") << "a1b2c3" << 2 << QByteArray("\xa1\xb2");
        QTest::newRow("no room") << "ab" << 0 << QByteArray();
    }
    void fillDataArray()
    {
        QFETCH(QString, hex);
        QFETCH(int, length);
        QFETCH(QByteArray, buffer);
        QCOMPARE(AES256Encryption::fillDataArray_length_usingHexString(hex, length), buffer);
    }

    void byteBufferOperations()
    {
        const QString key = KTRCrypter::generateKeySha256(fixturePhrase);
        const QByteArray data("\x00\x01binary\xff", 9);
        const auto cipher = AES256Encryption::encryptedDataWithHexKey_hexIV(data, key, fixtureIv);
        QVERIFY(cipher);
        // Nine bytes are padded to one block of 16. The data goes in as raw bytes, with no UTF-8
        // or Base64 step.
        QCOMPARE(cipher->size(), 16);
        QCOMPARE(AES256Encryption::originalDataWithHexKey_hexIV(*cipher, key, fixtureIv).value_or("<nil>"), data);
        QVERIFY(!AES256Encryption::originalDataWithHexKey_hexIV(cipher->left(15), key, fixtureIv));
        // 62 digits are a key of 31 bytes. It must be refused, not zero-filled as
        // fillDataArray_length_usingHexString() would do.
        QVERIFY(!AES256Encryption::encryptedDataWithHexKey_hexIV(data, key.left(62), fixtureIv));
    }
};

QTEST_GUILESS_MAIN(tst_ktrcrypter)
#include "tst_ktrcrypter.moc"
