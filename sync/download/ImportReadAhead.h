#pragma once

#include "app/datafile/EncryptedDataFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Opens a run's data files on a thread of its own as the download writes them, while the next
// answers are still on their way, so that the import finds each one read and parsed instead of
// decrypting and parsing it between its saves. A file is read with the reader the import would use
// (importFileReader): the same envelope check, the same statuses and messages.
//
// The import takes each kind once: a kind that is read is handed over, one still waiting in line is
// read by the caller at once, and one never added is read by the caller as before. What is not
// taken goes with the object; its destructor waits for the file being read, if any.
class ImportReadAhead
{
public:
    // Opens one kind's file; called on the read-ahead's thread or on the one that takes the kind.
    using Reader = std::function<DataFileContent(const QString &kind)>;

    explicit ImportReadAhead(Reader reader);
    ~ImportReadAhead();
    ImportReadAhead(const ImportReadAhead &) = delete;
    ImportReadAhead &operator=(const ImportReadAhead &) = delete;

    // The kind's file is written: read it after those added before.
    void add(const QString &kind);
    // No file is read ahead after the one being read: those in line are read by whoever takes
    // them. The download calls it when its last answer is in: the import's own peak (a parsed file
    // and the rows made of it) is not raised by the next file parsed beside it.
    void stopReading();
    // The kind's file as the reader gives it; any thread, once a kind.
    DataFileContent take(const QString &kind);

private:
    // A parsed file takes some times the memory of its text: one waits to be taken at a time.
    static constexpr qsizetype kFilesAhead = 1;

    void work();

    const Reader m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_waiting;                  // added, not started
    QString m_reading;                      // on the thread now
    QHash<QString, DataFileContent> m_read; // read, not taken
    bool m_stopping = false;                // no more reading ahead
    std::thread m_thread;
};
