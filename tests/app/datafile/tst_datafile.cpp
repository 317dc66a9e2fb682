/*
 * Seals, writes, reads back and damages encrypted data files, and checks that only an untouched
 * file with the right pass phrase opens. With fixed salts and IV the envelope can be compared byte
 * by byte with a known vector, or with one built here from the crypto primitives; other tests use
 * fresh ones. open and openFrom judge the envelope alone, while readDataFile and readDataFileAt
 * also judge the JSON inside and report messages or a status. Slots that write use a temporary
 * folder of their own. What the slots share is the reuse of derived keys and its counter, so
 * counts are taken as differences.
 */
#include "app/datafile/EncryptedDataFile.h"

#include "platform/crypto/Crypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString kPass = QStringLiteral("fixture-pass");
constexpr int kPiece = 256 * 1024; // the size of the pieces the envelope is made and read in

// Two 8-byte salts and a 16-byte IV, which make a 34-byte header with the two bytes before them.
// Being fixed, they make sealing repeatable: the same body and pass phrase give the same file.
EncryptedDataFile::Material fixedMaterial()
{
    return {QByteArray::fromHex("0102030405060708"), QByteArray::fromHex("1112131415161718"),
            QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf")};
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes without sealing them, so that a damaged envelope can be put on disk. The file
// is flushed and closed when f goes out of scope. A failed check marks the test as failed but
// returns only from this helper.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The envelope built in one go from the format's own steps, to hold the sealed files against.
QByteArray envelopeInOneGo(const QByteArray &plain, const EncryptedDataFile::Material &m)
{
    const QByteArray secret = kPass.toUtf8();
    // One pass phrase with two salts gives two separate 32-byte keys, the first for AES-256 and
    // the second for the HMAC.
    const auto key = Crypto::pbkdf2HmacSha1(secret, m.encryptionSalt, 10000, 32);
    const auto hmacKey = Crypto::pbkdf2HmacSha1(secret, m.hmacSalt, 10000, 32);
    if (!key || !hmacKey)
        return {};
    // The literal is read up to its terminating zero, so it adds exactly two bytes, the version 3
    // and the options 1.
    const QByteArray head = QByteArray("\x03\x01") + m.encryptionSalt + m.hmacSalt + m.iv;
    // The HMAC covers the header as well as the ciphertext, so a changed salt or IV is caught like
    // a changed body.
    const QByteArray signedPart = head + Crypto::aes256CbcEncrypt(plain, *key, m.iv).value_or(QByteArray());
    return signedPart + Crypto::hmacSha256(*hmacKey, signedPart).value_or(QByteArray());
}

// A body of the given length with every byte position telling apart.
QByteArray patterned(int length)
{
    QByteArray body(length, Qt::Uninitialized);
    // Steps of 7 modulo 26 alone would repeat every 26 bytes; i / 251 shifts the letters by one
    // every 251 bytes, so that whole pieces differ from one another. Index 0 gives 'a', 1 gives
    // 'h', and 251 gives (1757 + 1) % 26 = 16, 'q'.
    for (int i = 0; i < length; ++i)
        body[i] = char('a' + (i * 7 + i / 251) % 26);
    return body;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a twin ending in _data
// once for each row. A failed QVERIFY ends the slot, so the lines after it may use the optional it
// checked.
class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void fixedVector()
    {
        // Computed independently (Python hashlib + openssl enc) from the same salts, IV and pass phrase.
        const QByteArray expected = QByteArray::fromHex(
            "030101020304050607081112131415161718a0a1a2a3a4a5a6a7a8a9aaabacadaeaf12443a22b3388af59e04d704ec87"
            "458affbb74b9a1abf6c3e2dca4a1a1e469463752a08b9331ff0f16faadd9ce65aa04be16d5f94740ece6ca14d41f75fb"
            "c814");
        // The 27-byte body is padded to 32, so the envelope has 34 + 32 + 32 = 98 bytes. Both
        // directions are held against the outside vector, since a mistake made alike in sealing
        // and opening would pass a round trip.
        const auto sealed = EncryptedDataFile::seal(R"([{"Id":1,"Name":"Aspirin"}])", kPass, fixedMaterial());
        QVERIFY(sealed);
        QCOMPARE(sealed->toHex(), expected.toHex());
        QCOMPARE(EncryptedDataFile::open(expected, kPass).value_or("-"), QByteArray(R"([{"Id":1,"Name":"Aspirin"}])"));
    }

    void wrongMaterialIsRefused()
    {
        EncryptedDataFile::Material m = fixedMaterial();
        m.iv.chop(1);
        QVERIFY(!EncryptedDataFile::seal("[1]", kPass, m));
        // Starting again from full-length material leaves the 9-byte HMAC salt as the sole cause
        // of the second refusal, apart from the 15-byte IV tried before.
        m = fixedMaterial();
        m.hmacSalt.append('x');
        QVERIFY(!EncryptedDataFile::seal("[1]", kPass, m));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("smallest") << QByteArray("[1]");
        // This body has 16 bytes, and padding adds at least one, so a whole extra block follows
        // and the ciphertext takes 32.
        QTest::newRow("one block exactly") << QByteArray("[\"0123456789ab\"]");
        QTest::newRow("accents") << QString::fromUtf8(R"([{"City":"Montréal","Name":"Émile"}])").toUtf8();
        // The numbers 0 to 4999 give 18890 digits, 4999 commas and 2 brackets: 23891 bytes, padded
        // to 23904.
        QByteArray big = "[";
        for (int i = 0; i < 5000; ++i)
            big += (i ? "," : "") + QByteArray::number(i);
        QTest::newRow("large") << big + "]";
    }

    void roundTrip()
    {
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        QVERIFY(writeDataFile(dir.path(), "HCP", body, kPass));
        const QString path = dir.filePath("dataHCP.pbdata");
        const QByteArray file = readAll(path);
        QCOMPARE(file.size(),
                 EncryptedDataFile::headerLength + (body.size() / 16 + 1) * 16 + EncryptedDataFile::hmacLength);
        QCOMPARE(EncryptedDataFile::open(file, kPass).value_or("-"), body);
        QStringList messages;
        const auto value = readDataFile(dir.path(), "dataHCP.pbdata", kPass, &messages);
        QVERIFY(value);
        // Both sides pass through Qt's JSON writer, so values are compared and not spelling. The
        // rows must hold arrays, since toArray gives an empty one for other values.
        QCOMPARE(QJsonDocument(value->toArray()).toJson(QJsonDocument::Compact),
                 QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact));
        QVERIFY(messages.isEmpty());
    }

    // Bodies are ciphered and read in pieces of 256 KiB: the envelope is the same whatever the size.
    void largeBodies_data()
    {
        QTest::addColumn<int>("length");
        // One byte short of a piece pads to exactly 262144 bytes, while a full piece needs 16
        // more, so its padding falls beyond the piece's end.
        QTest::newRow("one piece less one") << kPiece - 1;
        QTest::newRow("one piece") << kPiece;
        QTest::newRow("one piece and one") << kPiece + 1;
        QTest::newRow("three pieces and a bit") << 3 * kPiece + 5;
    }
    void largeBodies()
    {
        QFETCH(int, length);
        const QByteArray body = patterned(length);
        const QByteArray expected = envelopeInOneGo(body, fixedMaterial());
        QVERIFY(!expected.isEmpty());
        const auto sealed = EncryptedDataFile::seal(body, kPass, fixedMaterial());
        QVERIFY(sealed);
        QVERIFY(*sealed == expected);
        QVERIFY(EncryptedDataFile::open(expected, kPass) == std::optional<QByteArray>(body));

        // Written to a file and read back from it.
        QTemporaryDir dir;
        // This write draws fresh salts and IV, so only its size can be compared with expected. The
        // body is letters and not JSON, hence openFrom below and not readDataFile.
        QVERIFY(writeDataFile(dir.path(), "HCP", body, kPass));
        const QString path = dir.filePath("dataHCP.pbdata");
        QCOMPARE(QFileInfo(path).size(), qint64(expected.size()));
        const auto openFile = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? EncryptedDataFile::openFrom(file, kPass) : std::nullopt;
        };
        QVERIFY(openFile() == std::optional<QByteArray>(body));

        // One changed byte anywhere, in the first piece, across a piece's end or in the last, is refused.
        const int ct = EncryptedDataFile::headerLength;
        // The HMAC takes the last 32 bytes, so size - 33 is the last byte of ciphertext. In the
        // shortest row the ciphertext is exactly one piece, and ct + kPiece is then the first byte
        // of the HMAC.
        for (const int at : {ct, ct + kPiece - 1, ct + kPiece, int(expected.size()) - 33}) {
            QByteArray changed = expected;
            changed[at] = char(changed[at] ^ 0x01);
            QVERIFY2(!EncryptedDataFile::open(changed, kPass), qPrintable(QString::number(at)));
            writeRaw(path, changed);
            QVERIFY2(!openFile(), qPrintable(QString::number(at)));
        }
        // Cutting 16 bytes leaves a length that still fits whole cipher blocks, so a check of the
        // length alone would let it pass.
        writeRaw(path, expected.left(expected.size() - 16));
        QVERIFY(!openFile());
    }

    void aFileJustWrittenOpensWithoutDerivingItsKeysAgain()
    {
        QTemporaryDir dir;
        const int before = EncryptedDataFile::keyDerivations();
        QVERIFY(writeDataFile(dir.path(), "PRODUCT", "[{\"Id\":7}]", kPass));
        // A write derives two keys, the cipher's and the HMAC's. Reading the file back adds none,
        // as the same pass phrase and salts lead to the keys already held.
        QCOMPARE(EncryptedDataFile::keyDerivations(), before + 2);
        QStringList messages;
        QVERIFY(readDataFile(dir.path(), "dataPRODUCT.pbdata", kPass, &messages));
        QCOMPARE(EncryptedDataFile::keyDerivations(), before + 2);
        // Another pass phrase finds no keys to reuse: they are derived, and the file is refused.
        QVERIFY(!EncryptedDataFile::open(readAll(dir.filePath("dataPRODUCT.pbdata")), QStringLiteral("fixture-pasz")));
        QCOMPARE(EncryptedDataFile::keyDerivations(), before + 4);
    }

    void keysPreparedAheadServeTheWrite()
    {
        QTemporaryDir dir;
        const auto material = EncryptedDataFile::freshMaterial();
        QVERIFY(material);
        const int before = EncryptedDataFile::keyDerivations();
        // The write that follows must use the same pass phrase and material: the two derivations
        // happen here and the write then adds none.
        EncryptedDataFile::prepareKeys(kPass, *material);
        QCOMPARE(EncryptedDataFile::keyDerivations(), before + 2);
        QVERIFY(writeDataFile(dir.path(), "ORDER", "[{\"a\":1}]", kPass, *material));
        QCOMPARE(EncryptedDataFile::keyDerivations(), before + 2);
        const QByteArray file = readAll(dir.filePath("dataORDER.pbdata"));
        // Bytes 2 to 33 are the salts and IV, which shows that the write used the given material
        // and drew none of its own.
        QCOMPARE(file.mid(2, 32), material->encryptionSalt + material->hmacSalt + material->iv);
        QCOMPARE(EncryptedDataFile::open(file, kPass).value_or("-"), QByteArray("[{\"a\":1}]"));
        // Keys prepared for another pass phrase are not taken for this one.
        const auto other = EncryptedDataFile::freshMaterial();
        QVERIFY(other);
        EncryptedDataFile::prepareKeys(QStringLiteral("fixture-pasz"), *other);
        QVERIFY(writeDataFile(dir.path(), "ORDER", "[2]", kPass, *other));
        // Preparing with the other phrase cost two derivations and the write two more: 2 + 2 + 2 =
        // 6.
        QCOMPARE(EncryptedDataFile::keyDerivations(), before + 6);
        QCOMPARE(EncryptedDataFile::open(readAll(dir.filePath("dataORDER.pbdata")), kPass).value_or("-"),
                 QByteArray("[2]"));
    }

    void keysOfAnOlderFileAreDerivedAgainOnceForgotten()
    {
        const auto first = EncryptedDataFile::seal("[\"first\"]", kPass);
        QVERIFY(first);
        // Each seal draws new salts and so brings a new pair of keys, and forty are enough to push
        // out those of first. If more pairs were kept, this loop would have to grow. The count
        // starts after it, to cover the open alone.
        for (int i = 0; i < 40; ++i)
            QVERIFY(EncryptedDataFile::seal("[1]", kPass));
        const int before = EncryptedDataFile::keyDerivations();
        QCOMPARE(EncryptedDataFile::open(*first, kPass).value_or("-"), QByteArray("[\"first\"]"));
        QCOMPARE(EncryptedDataFile::keyDerivations(), before + 2);
    }

    void twoWritesDiffer()
    {
        QTemporaryDir dir;
        QVERIFY(writeDataFile(dir.path(), "ORDER", "[{\"a\":1}]", kPass));
        // Read before the second write, which replaces the file of the same name.
        const QByteArray first = readAll(dir.filePath("dataORDER.pbdata"));
        QVERIFY(writeDataFile(dir.path(), "ORDER", "[{\"a\":1}]", kPass));
        const QByteArray second = readAll(dir.filePath("dataORDER.pbdata"));
        QCOMPARE(first.size(), second.size());
        QVERIFY(first != second);
        QVERIFY(first.mid(2, 32) != second.mid(2, 32)); // salts and IV are fresh
        QCOMPARE(EncryptedDataFile::open(first, kPass).value_or("-"), QByteArray("[{\"a\":1}]"));
        QCOMPARE(EncryptedDataFile::open(second, kPass).value_or("-"), QByteArray("[{\"a\":1}]"));
    }

    void fileIsPrivateAndReplacedWhole()
    {
        QTemporaryDir dir;
        // The first file takes 34 + 4016 + 32 = 4082 bytes and the second 82, so a tail left over
        // from the longer one would show in the size.
        QVERIFY(writeDataFile(dir.path(), "PRODUCT", QByteArray(4000, ' ') + "[1]", kPass));
        QVERIFY(writeDataFile(dir.path(), "PRODUCT", "[2]", kPass));
        const QString path = dir.filePath("dataPRODUCT.pbdata");
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(QFileInfo(path).size(), qint64(EncryptedDataFile::minimumLength));
        // Hidden files are listed too, so a temporary file left behind by either write would
        // appear here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dataPRODUCT.pbdata"});
    }

    void failedWriteLeavesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(!writeDataFile(dir.filePath("missing-folder"), "HCP", "[1]", kPass));
        QVERIFY(!QFileInfo::exists(dir.filePath("missing-folder")));
    }

    void tamper_data()
    {
        QTest::addColumn<int>("offset"); // byte to change; -1 = no single-byte change
        QTest::addColumn<char>("value"); // the new byte (xor mask when set is false)
        QTest::addColumn<bool>("set");
        QTest::addColumn<int>("keep"); // bytes kept from the start; -1 = all
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("append");

        // The rows change the 34 + 48 + 32 = 114 bytes sealed in tamper. Byte 0 is the version, 1
        // the options, 2 to 9 the encryption salt, 10 to 17 the HMAC salt and 18 to 33 the IV.
        // Bytes with random content are xored with a mask other than zero, so they change whatever
        // they hold.
        const int ct = EncryptedDataFile::headerLength;
        QTest::newRow("version 4") << 0 << char(4) << true << -1 << kPass << QByteArray();
        QTest::newRow("version 2") << 0 << char(2) << true << -1 << kPass << QByteArray();
        QTest::newRow("options bit 0 clear") << 1 << char(0) << true << -1 << kPass << QByteArray();
        QTest::newRow("options 2") << 1 << char(2) << true << -1 << kPass << QByteArray();
        QTest::newRow("options 3 (HMAC)") << 1 << char(3) << true << -1 << kPass << QByteArray();
        QTest::newRow("encryption salt") << 2 << char(0x01) << false << -1 << kPass << QByteArray();
        QTest::newRow("HMAC salt") << 13 << char(0x80) << false << -1 << kPass << QByteArray();
        QTest::newRow("IV") << 18 << char(0x01) << false << -1 << kPass << QByteArray();
        QTest::newRow("IV last byte") << 33 << char(0x40) << false << -1 << kPass << QByteArray();
        QTest::newRow("ciphertext first") << ct << char(0x01) << false << -1 << kPass << QByteArray();
        QTest::newRow("ciphertext last") << ct + 31 << char(0x01) << false << -1 << kPass << QByteArray();
        QTest::newRow("HMAC first") << ct + 32 << char(0x01) << false << -1 << kPass << QByteArray();
        QTest::newRow("HMAC last") << ct + 63 << char(0x01) << false << -1 << kPass << QByteArray();
        QTest::newRow("truncated by one") << -1 << char(0) << false << ct + 63 << kPass << QByteArray();
        QTest::newRow("truncated by a block") << -1 << char(0) << false << ct + 48 << kPass << QByteArray();
        QTest::newRow("header only") << -1 << char(0) << false << ct << kPass << QByteArray();
        QTest::newRow("empty file") << -1 << char(0) << false << 0 << kPass << QByteArray();
        QTest::newRow("extra byte") << -1 << char(0) << false << -1 << kPass << QByteArray("x");
        QTest::newRow("wrong pass phrase")
            << -1 << char(0) << false << -1 << QStringLiteral("fixture-pasz") << QByteArray();
        QTest::newRow("empty pass phrase") << -1 << char(0) << false << -1 << QString() << QByteArray();
    }

    void tamper()
    {
        QFETCH(int, offset);
        QFETCH(char, value);
        QFETCH(bool, set);
        QFETCH(int, keep);
        QFETCH(QString, password);
        QFETCH(QByteArray, append);

        const QByteArray body = R"([{"ProductId":1,"Name":"0123456789"}])"; // two cipher blocks + padding
        auto sealed = EncryptedDataFile::seal(body, kPass);
        QVERIFY(sealed);
        QCOMPARE(sealed->size(), EncryptedDataFile::headerLength + 48 + EncryptedDataFile::hmacLength);
        QByteArray file = *sealed;
        // The change comes first, then the cut, then the appended bytes. Offset and keep are
        // tested against 0 because 0 is a real value for both and -1 turns them off.
        if (offset >= 0)
            file[offset] = set ? value : char(file[offset] ^ value);
        if (keep >= 0)
            file.truncate(keep);
        file += append;
        // Guards the table: a row that altered neither the file nor the pass phrase would demand
        // that a good file be refused.
        QVERIFY(file != *sealed || password != kPass);

        QVERIFY(!EncryptedDataFile::open(file, password));
        QTemporaryDir dir;
        writeRaw(dir.filePath("dataALLOC.pbdata"), file);
        // The entry put in beforehand shows that the reader adds to the list and does not replace
        // it.
        QStringList messages{"earlier"};
        QVERIFY(!readDataFile(dir.path(), "dataALLOC.pbdata", password, &messages));
        QCOMPARE(messages, (QStringList{"earlier", "dataALLOC.pbdata Error Reading File From Server",
                                        "dataALLOC.pbdata File From Server Could Not Be Validated"}));
        QCOMPARE(readDataFileAt(dir.filePath("dataALLOC.pbdata"), password).status, DataFileStatus::Undecipherable);
    }

    void content_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("messages");
        const QString notValid = QStringLiteral("dataPRODUCT.pbdata File From Server Could Not Be Validated");
        const QString notRead = QStringLiteral("dataPRODUCT.pbdata Error Reading File From Server");
        // These bodies parse but hold only an empty container or a bare value, so the validation
        // message comes alone. Those that do not parse get the reading error before it.
        QTest::newRow("[]") << QByteArray("[]") << int(DataFileStatus::Invalid) << QStringList{notValid};
        QTest::newRow("{}") << QByteArray("{ }") << int(DataFileStatus::Invalid) << QStringList{notValid};
        QTest::newRow("null") << QByteArray("null") << int(DataFileStatus::Invalid) << QStringList{notValid};
        QTest::newRow("number") << QByteArray("5") << int(DataFileStatus::Invalid) << QStringList{notValid};
        QTest::newRow("string") << QByteArray("\"x\"") << int(DataFileStatus::Invalid) << QStringList{notValid};
        QTest::newRow("html") << QByteArray("<html>Sign in</html>") << int(DataFileStatus::Undecipherable)
                              << QStringList{notRead, notValid};
        QTest::newRow("empty") << QByteArray() << int(DataFileStatus::Undecipherable) << QStringList{notRead, notValid};
        QTest::newRow("cut JSON") << QByteArray("[{\"a\":") << int(DataFileStatus::Undecipherable)
                                  << QStringList{notRead, notValid};
        QTest::newRow("object") << QByteArray("{\"Id\":3}") << int(DataFileStatus::Ok) << QStringList{};
    }

    void content()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        // The body is sealed without a look at its JSON, so the envelope is good in each row and
        // the outcome rests on the content.
        QVERIFY(writeDataFile(dir.path(), "PRODUCT", body, kPass));
        QStringList got;
        const auto value = readDataFile(dir.path(), "dataPRODUCT.pbdata", kPass, &got);
        QCOMPARE(got, messages);
        QCOMPARE(bool(value), status == int(DataFileStatus::Ok));
        QCOMPARE(int(readDataFileAt(dir.filePath("dataPRODUCT.pbdata"), kPass).status), status);
    }

    void missingFileIsSilent()
    {
        QTemporaryDir dir;
        QStringList messages;
        QVERIFY(!readDataFile(dir.path(), "dataHCP.pbdata", kPass, &messages));
        // A missing file gives no message; only the status tells it from a refused one.
        QVERIFY(messages.isEmpty());
        QCOMPARE(readDataFileAt(dir.filePath("dataHCP.pbdata"), kPass).status, DataFileStatus::Missing);
    }

    void unreadableFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("dataUSER.pbdata")); // exists, but no file can be read there
        QStringList messages;
        QVERIFY(!readDataFile(dir.path(), "dataUSER.pbdata", kPass, &messages));
        // Something with that name exists, so this is not the silent missing case, and it gets one
        // message of its own instead of the two for a bad envelope.
        QCOMPARE(messages, QStringList{"dataUSER.pbdata File Not Sent From Server"});
    }

    void fileNames() { QCOMPARE(EncryptedDataFile::fileName("REPINV"), QStringLiteral("dataREPINV.pbdata")); }
};

// No window is used, so a QCoreApplication is enough and no display is needed. The .moc file is
// included because the Q_OBJECT class stands in a .cpp file.
QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
