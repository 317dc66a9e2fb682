/*
 * Runs the translation update script into a temporary folder, reads the resulting table and checks
 * its messages. initTestCase does the slow part once and fills the list that both tests then only
 * read; Qt Test runs it first and skips the tests when it fails. Both tests pass over entries
 * marked as gone from the code, and gather their findings before failing, so that one run names
 * all of them.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// The French table against the code: every text the code gives to lupdate has a finished French
// translation, with the same place markers as its English text.
class tst_frenchtable : public QObject
{
    Q_OBJECT

    struct Message
    {
        QString context;
        QString source;
        QString type; // "", "unfinished", "vanished", "obsolete"
        // One entry for a plain message, one for each plural form of a numerus message, none when
        // the message has no translation element.
        QStringList forms;
        QString name() const { return QStringLiteral("%1: \"%2\"").arg(context, source); }
    };

    QTemporaryDir m_dir;
    QList<Message> m_refreshed;

    // Reads the table as a stream. The error text is written only on failure, so the caller must
    // pass an empty one; broken XML also returns the messages read up to that point.
    static QList<Message> read(const QString &path, QString *error)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return {};
        }
        QList<Message> messages;
        QString context;
        QXmlStreamReader xml(&file);
        if (!xml.readNextStartElement() || xml.name() != QLatin1String("TS")) {
            *error = QStringLiteral("not a translation table");
            return {};
        }
        // readNextStartElement() returns false at the end of the parent element, which is what
        // ends these nested loops. Each branch must therefore use up its element, by reading or
        // skipping it, or the loops would go on at the wrong depth.
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("context")) {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("name")) {
                    // The name is kept for the messages that follow it in the same context
                    // element.
                    context = xml.readElementText();
                } else if (xml.name() == QLatin1String("message")) {
                    Message m;
                    m.context = context;
                    // Attributes belong to the element the reader stands on, so they are read
                    // before going on to its children.
                    const bool numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("source")) {
                            m.source = xml.readElementText();
                        } else if (xml.name() == QLatin1String("translation")) {
                            m.type = xml.attributes().value(QLatin1String("type")).toString();
                            if (numerus) {
                                while (xml.readNextStartElement())
                                    m.forms << xml.readElementText();
                            } else {
                                m.forms << xml.readElementText();
                            }
                        } else {
                            xml.skipCurrentElement();
                        }
                    }
                    messages << m;
                } else {
                    xml.skipCurrentElement();
                }
            }
        }
        // The loops also end quietly on malformed XML; only this check tells that from a complete
        // table.
        if (xml.hasError())
            *error = xml.errorString();
        return messages;
    }

    static QSet<QString> markers(const QString &text)
    {
        // Matches %1 to %99, their %L forms and %n. With the L removed and a set as the result,
        // "%L1 of %2" and "%2 de %1" count as equal: order, repeats and number formatting do not
        // matter.
        static const QRegularExpression marker(QStringLiteral("%(?:L?[1-9][0-9]?|n)"));
        QSet<QString> found;
        for (auto it = marker.globalMatch(text); it.hasNext();)
            found << it.next().captured().remove(QLatin1Char('L'));
        return found;
    }

private slots:
    // The table as scripts/update-translations would refresh it from the code now.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString refreshed = m_dir.filePath(QStringLiteral("pillbay_fr.ts"));
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUPDATE"), QStringLiteral(LUPDATE));
        script.setProcessEnvironment(env);
        script.start(QStringLiteral("bash"), {QStringLiteral(PILLBAY_SOURCE_ROOT "/scripts/update-translations"),
                                              QStringLiteral("--into"), refreshed});
        // Two minutes instead of the 30 seconds that QProcess waits by default; a script that did
        // not start gives false as well.
        QVERIFY(script.waitForFinished(120000));
        QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0,
                 script.readAllStandardError().constData());
        QString error;
        m_refreshed = read(refreshed, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // With an empty list, both tests would pass without having checked anything.
        QVERIFY(!m_refreshed.isEmpty());
    }

    void everyTextHasAFinishedTranslation()
    {
        QStringList left;
        for (const Message &m : std::as_const(m_refreshed)) {
            if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
                continue;
            // A blank translation is missing, unless the text itself is blank.
            const bool blank =
                m.forms.isEmpty() || std::any_of(m.forms.cbegin(), m.forms.cend(), [&](const QString &f) {
                    // A source of one space may be translated by a space, but not by an empty
                    // text.
                    return f.isEmpty() || (f.trimmed().isEmpty() && !m.source.trimmed().isEmpty());
                });
            if (m.type == QLatin1String("unfinished") || blank)
                left << m.name();
        }
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 text(s) without a finished French translation "
                                                           "(scripts/update-translations, then translate):\n%2")
                                                .arg(left.size())
                                                .arg(left.join(QLatin1Char('\n')))));
    }

    void translationsKeepThePlaceMarkers()
    {
        QStringList wrong;
        for (const Message &m : std::as_const(m_refreshed)) {
            if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
                continue;
            const QSet<QString> expected = markers(m.source);
            for (const QString &form : m.forms) {
                // A plural form may leave out %n (French "une commande"); it adds no marker of its own.
                QSet<QString> got = markers(form);
                QSet<QString> wanted = expected;
                // More than one form marks a plural message. For "%n of %1", the form "une de %1"
                // passes, as both sides are reduced to %1.
                if (m.forms.size() > 1) {
                    got.remove(QStringLiteral("%n"));
                    wanted.remove(QStringLiteral("%n"));
                }
                // Empty forms are passed over here, because the other test already reports them.
                if (!form.isEmpty() && got != wanted)
                    wrong << QStringLiteral("%1 -> \"%2\"").arg(m.name(), form);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(tst_frenchtable)
#include "tst_frenchtable.moc"
