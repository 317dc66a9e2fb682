/*
 * The crypto functions are checked here against known answers, by round trips and by input they
 * must refuse. Most report failure through an empty optional, so a test first checks that a result
 * exists and then compares its bytes, often as hex text. The one-shot calls and the streams must
 * agree: throughStream feeds an input piece by piece, and the tests compare what it gathers with
 * the one-shot result. A stream is used in a fixed order, updates first and then a single finish.
 */
#include "platform/crypto/Crypto.h"

#include <QtTest>

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace {
// Turns hex text into raw bytes. In the other direction the tests use toHex, which writes
// lower-case digits, so the expected texts must be lower case too.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Published AES-256 CBC vector: four blocks under one key and vector.
const char *const nistKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// 32 hex digits make the 16 bytes of one AES block; the key above has 64 digits for 32 bytes.
const char *const nistIv = "000102030405060708090a0b0c0d0e0f";
const char *const nistPlain = "6bc1bee22e409f96e93d7e117393172a"
                              "ae2d8a571e03ac9c9eb76fac45af8e51"
                              "30c81c46a35ce411e5fbc1191a0a52ef"
                              "f69f2445df4f9b17ad2b417be66c3710";
// The pieces join into one string, one 16-byte block to a piece, 64 bytes in all.
const char *const nistCipher = "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                               "9cfc4e967edb808d679f777bc6702c7d"
                               "39f23369a9d9bacfa530e26304231461"
                               "b2eb05e2c39be9fcda6c19078c6a9d1b";
// Runs a whole input through a stream in pieces of the given size; nothing when a step fails.
std::optional<QByteArray> throughStream(Crypto::AesCbcStream::Direction direction, const QByteArray &input,
                                        const QByteArray &key, const QByteArray &iv, int piece)
{
    Crypto::AesCbcStream stream(direction, key, iv);
    if (!stream.isValid())
        return std::nullopt;
    // Two blocks more than the input leave room for what the stream held back and for the padding.
    // 16 bytes, for example, encrypt to 32, and the buffer then has 48.
    QByteArray out(input.size() + 2 * Crypto::aesBlockLength, '\0');
    int made = 0;
    // An empty input never enters the loop, so finish alone decides: encrypting gives one padding
    // block, decrypting fails.
    for (int at = 0; at < input.size(); at += piece) {
        // The last piece is clipped to what is left: 100 bytes in pieces of 64 go in as 64 and 36.
        const auto n =
            stream.update(QByteArrayView(input).sliced(at, qMin(piece, int(input.size()) - at)), out.data() + made);
        if (!n)
            return std::nullopt;
        // Counts the bytes written, not those read. The two differ while a block is incomplete:
        // with pieces of 5, the first three updates have only 15 bytes and can write nothing. The
        // next write must start at this count.
        made += *n;
    }
    const auto last = stream.finish(out.data() + made);
    if (!last)
        return std::nullopt;
    // The buffer was made too large on purpose; without the cut its spare zero bytes would be
    // compared as output.
    out.truncate(made + *last);
    return out;
}

} // namespace

class tst_crypto : public QObject
{
    Q_OBJECT
private slots:
    void aesKnownAnswerWithoutPadding()
    {
        // Without padding, whole blocks map to the same number of bytes: 64 in, 64 out, so the
        // result can be compared with the vector directly.
        const auto cipher = Crypto::aes256CbcEncrypt(hex(nistPlain), hex(nistKey), hex(nistIv), Crypto::Padding::None);
        QVERIFY(cipher);
        QCOMPARE(cipher->toHex(), QByteArray(nistCipher));

        const auto plain = Crypto::aes256CbcDecrypt(hex(nistCipher), hex(nistKey), hex(nistIv), Crypto::Padding::None);
        QVERIFY(plain);
        QCOMPARE(plain->toHex(), QByteArray(nistPlain));
    }

    void aesPaddedKeepsTheBlocksAndAddsOne()
    {
        // Whole blocks get a full padding block; the blocks before it are the published ones.
        const auto cipher = Crypto::aes256CbcEncrypt(hex(nistPlain), hex(nistKey), hex(nistIv));
        QVERIFY(cipher);
        // 64 bytes of text and 16 of padding. Without the extra block, decrypting couldn't tell
        // text from padding at the end.
        QCOMPARE(cipher->size(), 80);
        QCOMPARE(cipher->left(64).toHex(), QByteArray(nistCipher));

        const auto plain = Crypto::aes256CbcDecrypt(*cipher, hex(nistKey), hex(nistIv));
        QVERIFY(plain);
        QCOMPARE(plain->toHex(), QByteArray(nistPlain));
    }

    void aesPaddedLengths_data()
    {
        QTest::addColumn<int>("plainLength");
        QTest::addColumn<int>("cipherLength");
        // At least one padding byte is added, so the length is (n / 16 + 1) * 16 with whole
        // division: 0 and 15 give 16, 16 and 17 give 32, and 48 gives 64.
        QTest::newRow("empty") << 0 << 16;
        QTest::newRow("one byte") << 1 << 16;
        QTest::newRow("fifteen") << 15 << 16;
        QTest::newRow("one block") << 16 << 32;
        QTest::newRow("seventeen") << 17 << 32;
        QTest::newRow("three blocks") << 48 << 64;
    }
    void aesPaddedLengths()
    {
        QFETCH(int, plainLength);
        QFETCH(int, cipherLength);
        const QByteArray key(32, '\x11');
        const QByteArray iv(16, '\x22');
        const QByteArray plain(plainLength, 'p');
        const auto cipher = Crypto::aes256CbcEncrypt(plain, key, iv);
        QVERIFY(cipher);
        QCOMPARE(cipher->size(), cipherLength);
        const auto back = Crypto::aes256CbcDecrypt(*cipher, key, iv);
        QVERIFY(back);
        QCOMPARE(*back, plain);
    }

    void aesRejectsBadArguments_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<int>("ivLength");
        QTest::addColumn<bool>("padded");
        // Each row has one thing wrong and the rest in order, so a refusal can be put down to that
        // one argument.
        QTest::newRow("short key") << true << QByteArray("abc") << 31 << 16 << true;
        QTest::newRow("long key") << true << QByteArray("abc") << 33 << 16 << true;
        QTest::newRow("short vector") << true << QByteArray("abc") << 32 << 15 << true;
        // A missing vector is an error; it isn't replaced by a default one.
        QTest::newRow("empty vector") << false << QByteArray(16, 'c') << 32 << 0 << true;
        // With padding off nothing fills up the 17 bytes to 32, so encrypting has to refuse them.
        QTest::newRow("unpadded partial block") << true << QByteArray(17, 'x') << 32 << 16 << false;
        // Even an empty text encrypts to 16 bytes when padded, so empty cipher text can't be the
        // result of a padded encryption.
        QTest::newRow("decrypt empty") << false << QByteArray() << 32 << 16 << true;
        QTest::newRow("decrypt partial block") << false << QByteArray(20, 'c') << 32 << 16 << true;
        QTest::newRow("decrypt unpadded partial") << false << QByteArray(15, 'c') << 32 << 16 << false;
    }
    void aesRejectsBadArguments()
    {
        QFETCH(bool, encrypt);
        QFETCH(QByteArray, input);
        QFETCH(int, keyLength);
        QFETCH(int, ivLength);
        QFETCH(bool, padded);
        const QByteArray key(keyLength, 'k');
        const QByteArray iv(ivLength, 'v');
        const auto padding = padded ? Crypto::Padding::Pkcs7 : Crypto::Padding::None;
        const auto result = encrypt ? Crypto::aes256CbcEncrypt(input, key, iv, padding)
                                    : Crypto::aes256CbcDecrypt(input, key, iv, padding);
        QVERIFY(!result);
    }

    void aesRejectsBadPadding_data()
    {
        QTest::addColumn<QByteArray>("lastBlock");
        // The last byte states how many padding bytes there are and must lie between 1 and 16;
        // each of them has to hold that same number.
        QTest::newRow("zero pad byte") << hex("000102030405060708090a0b0c0d0e00");
        // Hex 11 is 17, one more than a block can hold.
        QTest::newRow("pad byte above block") << hex("000102030405060708090a0b0c0d0e11");
        // The last byte asks for two bytes of 02, but the one before it is 03.
        QTest::newRow("inconsistent pad") << hex("000102030405060708090a0b0c0d0302");
        // The 06 asks for six equal bytes. The block ends in only five of them, with 0a before.
        QTest::newRow("pad longer than run") << hex("000102030405060708090a0606060606");
    }
    void aesRejectsBadPadding()
    {
        // Encrypt the block raw, so that decrypting with padding sees exactly these bytes.
        QFETCH(QByteArray, lastBlock);
        const QByteArray key(32, '\x5a');
        const QByteArray iv(16, '\x00');
        const auto raw = Crypto::aes256CbcEncrypt(lastBlock, key, iv, Crypto::Padding::None);
        QVERIFY(raw);
        QVERIFY(!Crypto::aes256CbcDecrypt(*raw, key, iv));
        // A stream holds the last block back and refuses it at the end.
        Crypto::AesCbcStream stream(Crypto::AesCbcStream::Direction::Decrypt, key, iv);
        char out[64];
        // A decrypting stream can't know yet whether more will follow, so it writes nothing for
        // the only block so far. The -1 keeps a failed update apart from this valid 0.
        QCOMPARE(stream.update(*raw, out).value_or(-1), 0);
        QVERIFY(!stream.finish(out));
        // The array starts out uninitialised, so this comparison relies on the stream itself to
        // write the zeros when it refuses the block.
        QCOMPARE(QByteArray(out, 16), QByteArray(16, '\0')); // nothing of the block is left behind
        // The same ciphertext decrypts without the padding check.
        QCOMPARE(Crypto::aes256CbcDecrypt(*raw, key, iv, Crypto::Padding::None).value_or(QByteArray()), lastBlock);
    }

    void aesStreamMatchesTheWholeInput_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("piece");
        // Seven lengths by five piece sizes make 35 rows. The lengths lie on and around the block
        // boundary, and 4099 in pieces of 4096 leaves a short rest of 3.
        for (const int length : {0, 1, 15, 16, 17, 100, 4099})
            for (const int piece : {1, 5, 16, 64, 4096})
                QTest::addRow("%d bytes in pieces of %d", length, piece) << length << piece;
    }
    void aesStreamMatchesTheWholeInput()
    {
        QFETCH(int, length);
        QFETCH(int, piece);
        const QByteArray key = hex(nistKey);
        const QByteArray iv = hex(nistIv);
        QByteArray plain(length, Qt::Uninitialized);
        // Gives 7, 38, 69 and so on, wrapped to a byte. Neighbouring blocks differ, so a block
        // that is lost, repeated or swapped shows up in the comparison.
        for (int i = 0; i < length; ++i)
            plain[i] = char(i * 31 + 7);
        const auto whole = Crypto::aes256CbcEncrypt(plain, key, iv);
        QVERIFY(whole);
        using Direction = Crypto::AesCbcStream::Direction;
        QCOMPARE(throughStream(Direction::Encrypt, plain, key, iv, piece).value_or("-").toHex(), whole->toHex());
        // The "-" stands in for a failed stream. An empty fallback would equal the plain text of
        // length 0 and hide the failure.
        QCOMPARE(throughStream(Direction::Decrypt, *whole, key, iv, piece).value_or("-"), plain);
    }

    void aesStreamRefusesBadInput()
    {
        using Direction = Crypto::AesCbcStream::Direction;
        const QByteArray iv(16, '\x01');
        char out[64];
        QVERIFY(!Crypto::AesCbcStream(Direction::Encrypt, QByteArray(31, 'k'), iv).isValid());
        QVERIFY(!Crypto::AesCbcStream(Direction::Decrypt, QByteArray(32, 'k'), QByteArray(15, 'v')).isValid());
        Crypto::AesCbcStream badKey(Direction::Encrypt, QByteArray(31, 'k'), iv);
        // A stream built with a bad key stays unusable: both calls must fail without the caller
        // having asked isValid first.
        QVERIFY(!badKey.update("x", out));
        QVERIFY(!badKey.finish(out));
        // Cipher text that is not whole blocks fails at the end.
        const auto cipher = Crypto::aes256CbcEncrypt("some plain text", QByteArray(32, 'k'), iv);
        QVERIFY(cipher);
        // The 15 characters encrypt to 16 bytes, cut here to 15. Fed as 4, 4, 4 and 3, the missing
        // byte shows only once finish finds an incomplete block.
        QVERIFY(!throughStream(Direction::Decrypt, cipher->left(cipher->size() - 1), QByteArray(32, 'k'), iv, 4));
        // No update takes place here, so it is finish that has to refuse the empty cipher text, as
        // the one-shot call does.
        QVERIFY(!throughStream(Direction::Decrypt, QByteArray(), QByteArray(32, 'k'), iv, 4));
        // A stream is finished once.
        Crypto::AesCbcStream once(Direction::Encrypt, QByteArray(32, 'k'), iv);
        // Finishing without input is valid when encrypting and writes one padding block, which
        // fits the 64 bytes of out.
        QVERIFY(once.finish(out));
        QVERIFY(!once.finish(out));
        QVERIFY(!once.update("x", out));
    }

    void aesWrongKeyDoesNotGiveThePlainText()
    {
        const QByteArray iv(16, '\x01');
        const QByteArray plain("a text of some length, more than one block");
        const auto cipher = Crypto::aes256CbcEncrypt(plain, QByteArray(32, 'a'), iv);
        QVERIFY(cipher);
        const auto other = Crypto::aes256CbcDecrypt(*cipher, QByteArray(32, 'b'), iv);
        // Either outcome is accepted. A wrong key garbles the last block, which usually fails the
        // padding check, but the garbled bytes can form valid padding by chance, such as a single
        // 01 at the end. A result therefore doesn't prove that the key was right.
        QVERIFY(!other || *other != plain);
    }

    void sha256KnownAnswers_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // 56 bytes still fit in one 64-byte block, but the end marker and the 8-byte length after
        // them don't (56 + 1 + 8 = 65), so a second block is hashed.
        QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                    << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    }
    void sha256KnownAnswers()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, digest);
        QCOMPARE(Crypto::sha256(input).toHex(), digest);
    }

    void hmacSha256KnownAnswers_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("mac");
        // Longer than the 64-byte block of SHA-256, which makes HMAC hash the key before using it.
        // The shorter keys in the other rows are filled up with zeros instead.
        const QByteArray longKey(131, '\xaa');
        QTest::newRow("case 1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                                << QByteArray("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
        QTest::newRow("case 2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                                << QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
        QTest::newRow("case 3") << QByteArray(20, '\xaa') << QByteArray(50, '\xdd')
                                << QByteArray("773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe");
        QTest::newRow("case 4") << hex("0102030405060708090a0b0c0d0e0f10111213141516171819") << QByteArray(50, '\xcd')
                                << QByteArray("82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b");
        QTest::newRow("case 6") << longKey << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
                                << QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
        QTest::newRow("case 7")
            << longKey
            << QByteArray("This is a test using a larger than block-size key and a larger than block-size data. "
                          "The key needs to be hashed before being used by the HMAC algorithm.")
            << QByteArray("9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2");
    }
    void hmacSha256KnownAnswers()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, mac);
        const auto result = Crypto::hmacSha256(key, data);
        QVERIFY(result);
        QCOMPARE(result->toHex(), mac);
        // The same over pieces: one byte, then seven at a time.
        Crypto::HmacSha256Stream stream(key);
        QVERIFY(stream.isValid());
        QVERIFY(stream.update(QByteArrayView(data).first(1)));
        // The last piece is clipped: the 28 bytes of case 2 go in as 1, 7, 7, 7 and 6. The
        // template argument is needed because 7 is an int and the difference a qsizetype.
        for (qsizetype at = 1; at < data.size(); at += 7)
            QVERIFY(stream.update(QByteArrayView(data).sliced(at, qMin<qsizetype>(7, data.size() - at))));
        QCOMPARE(stream.finish().value_or("-").toHex(), mac);
        QVERIFY(!stream.finish()); // finished once
    }

    void hmacSha256TruncatedCase()
    {
        // Case 5 publishes only the first 128 bits.
        const auto result = Crypto::hmacSha256(QByteArray(20, '\x0c'), "Test With Truncation");
        QVERIFY(result);
        // 128 bits are 16 bytes, so only the left half of the 32-byte result can be compared. That
        // is why this case isn't a row of the table above.
        QCOMPARE(result->left(16).toHex(), QByteArray("a3b6167473100ee06e0c796c2955552b"));
    }

    void hmacSha256EmptyKeyIsAValidKey()
    {
        // A default QByteArray is null as well as empty. It must still count as a key and not as a
        // missing argument, so a result of full length is expected.
        const auto empty = Crypto::hmacSha256(QByteArray(), "data");
        QVERIFY(empty);
        QCOMPARE(empty->size(), 32);
        // An empty key is a key of zeros after padding to the block: one zero byte gives the same MAC.
        QCOMPARE(*empty, Crypto::hmacSha256(QByteArray(1, '\0'), "data").value_or(QByteArray()));
        // Guards against a key that is ignored altogether, which would pass the comparison before.
        QVERIFY(*empty != Crypto::hmacSha256("k", "data").value_or(QByteArray()));
        // The braces matter: with round brackets this line would declare a function and not a
        // stream.
        Crypto::HmacSha256Stream stream{QByteArray()};
        QVERIFY(stream.update("data"));
        QCOMPARE(stream.finish().value_or("-"), *empty);
    }

    void pbkdf2KnownAnswers_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("1 round") << QByteArray("password") << QByteArray("salt") << 1
                                 << QByteArray("0c60c80f961f0e71f3a9b524af6012062fe037a6");
        QTest::newRow("2 rounds") << QByteArray("password") << QByteArray("salt") << 2
                                  << QByteArray("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
        QTest::newRow("4096 rounds") << QByteArray("password") << QByteArray("salt") << 4096
                                     << QByteArray("4b007901b765489abead49d926f721d065a429c1");
        QTest::newRow("long inputs, 25 bytes")
            << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
            << QByteArray("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
        // The lengths are given because a QByteArray made from a plain literal ends at the first
        // nul, which would leave "pass" and "sa" and never test the bytes behind it.
        QTest::newRow("embedded nul, 16 bytes") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
                                                << QByteArray("56fa6aa75548099dcc37d7f03425e0c3");
    }
    void pbkdf2KnownAnswers()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, rounds);
        QFETCH(QByteArray, key);
        // The expected key is hex text, so half its length is the number of bytes to derive: 40
        // digits ask for 20 bytes, 50 for 25 and 32 for 16.
        const auto result = Crypto::pbkdf2HmacSha1(password, salt, rounds, int(key.size() / 2));
        QVERIFY(result);
        QCOMPARE(result->toHex(), key);
    }

    void pbkdf2LongerKeyExtendsTheShorter()
    {
        // The data files draw 32-byte keys: more than one SHA-1 block of output.
        const auto key32 = Crypto::pbkdf2HmacSha1("fixture000", "12345678", 10000, 32);
        const auto key20 = Crypto::pbkdf2HmacSha1("fixture000", "12345678", 10000, 20);
        QVERIFY(key32 && key20);
        QCOMPARE(key32->size(), 32);
        // PBKDF2 computes its output in independent 20-byte blocks. 32 bytes are the whole first
        // block and 12 bytes of the second, so the shorter key must be the start of the longer
        // one.
        QCOMPARE(key32->left(20), *key20);
    }

    void pbkdf2RejectsBadArguments_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("length");
        // Zero and negative values are both refused for the rounds and for the length. The other
        // argument is valid in each row.
        QTest::newRow("no rounds") << 0 << 32;
        QTest::newRow("negative rounds") << -1 << 32;
        QTest::newRow("no length") << 1 << 0;
        QTest::newRow("negative length") << 1 << -5;
    }
    void pbkdf2RejectsBadArguments()
    {
        QFETCH(int, rounds);
        QFETCH(int, length);
        QVERIFY(!Crypto::pbkdf2HmacSha1("password", "salt", rounds, length));
    }

    void randomBytes()
    {
        const auto a = Crypto::randomBytes(32);
        const auto b = Crypto::randomBytes(32);
        QVERIFY(a && b);
        QCOMPARE(a->size(), 32);
        // Two draws of 32 random bytes are equal with a chance of 1 in 2^256, so equality means
        // that the generator repeats itself.
        QVERIFY(*a != *b);
        // Asking for 0 bytes succeeds with an empty array. The fallback "x" would show up if the
        // call had failed instead.
        QCOMPARE(Crypto::randomBytes(0).value_or(QByteArray("x")), QByteArray());
        QVERIFY(!Crypto::randomBytes(-1));
    }

    void constantTimeEquals_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QByteArray("abcdef") << QByteArray("abcdef") << true;
        // A null array and an empty one count as equal, since only length and content matter.
        QTest::newRow("both empty") << QByteArray() << QByteArray("") << true;
        QTest::newRow("last byte") << QByteArray("abcdef") << QByteArray("abcdeg") << false;
        QTest::newRow("first byte") << QByteArray("abcdef") << QByteArray("bbcdef") << false;
        // The shorter value matches as far as it goes, so the lengths have to be compared as well.
        QTest::newRow("prefix") << QByteArray("abc") << QByteArray("abcdef") << false;
        QTest::newRow("one empty") << QByteArray() << QByteArray("a") << false;
        // The arrays differ only after the nul. A comparison that stops there, as strcmp does,
        // would call them equal.
        QTest::newRow("embedded nul") << QByteArray("a\0b", 3) << QByteArray("a\0c", 3) << false;
    }
    void constantTimeEquals()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        QCOMPARE(Crypto::constantTimeEquals(a, b), equal);
        // Swapped arguments must give the same answer, which matters for the rows of unequal
        // length: here the longer value comes first.
        QCOMPARE(Crypto::constantTimeEquals(b, a), equal);
    }

    void releaseThreadStateDropsTheThreadsState()
    {
        // On a thread of its own, as its callers: an error left queued is gone after the release,
        // and the thread still has every primitive afterwards.
        unsigned long queued = 0;
        // Both numbers start at the opposite of what is expected, so the test fails if the
        // thread's code never runs.
        unsigned long afterRelease = 1;
        QByteArray digest;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            // OpenSSL keeps its error queue per thread, so the error has to be raised in here; one
            // raised by the test's own thread wouldn't be seen by the release.
            ERR_raise(ERR_LIB_EVP, EVP_R_BAD_DECRYPT);
            // Peeking leaves the error in the queue. Taking it out here would make the later check
            // pass without any release.
            queued = ERR_peek_error();
            Crypto::releaseThreadState();
            afterRelease = ERR_peek_error();
            // Hashing after the release shows that the thread can set up again what was dropped.
            digest = Crypto::sha256("abc");
            // What the thread made again goes before it ends too: OpenSSL's own clean-up at the
            // thread's exit may still be running when the process ends.
            Crypto::releaseThreadState();
        }));
        thread->start();
        // The lambda writes to local variables of this method by reference, so they may be read
        // only once the thread has ended. The limit of 60 seconds turns a hang into a failure.
        QVERIFY(thread->wait(60000));
        QVERIFY(queued != 0);
        QCOMPARE(afterRelease, 0UL);
        QCOMPARE(digest.toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }
};

QTEST_GUILESS_MAIN(tst_crypto)
#include "tst_crypto.moc"
