#pragma once

#include "app/datafile/EncryptedDataFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Opens a run's data files on a thread of its own: as the download writes them, while the next
// answers are still on their way, and then as the import asks for them. The import so finds the
// largest file (the first one written) read and parsed instead of decrypting and parsing it between
// its saves. A file is read with the reader the import would use (importFileReader): the same
// envelope check, the same statuses and messages.
//
// Every file is parsed on the one thread, so the memory a parsed file took and the import freed
// serves the next one parsed; parsed on the import's thread instead, the next file would take new
// memory beside what the last one left in the read-ahead's part of the heap.
//
// The import takes each kind once: a kind that is read is handed over; any other is read next,
// before the files in line, and handed over. What is not taken goes with the object; its destructor
// waits for the file being read, if any.
class ImportReadAhead
{
public:
    // Opens one kind's file; called on the read-ahead's thread (on the caller's if it has none).
    using Reader = std::function<DataFileContent(const QString &kind)>;

    explicit ImportReadAhead(Reader reader);
    ~ImportReadAhead();
    ImportReadAhead(const ImportReadAhead &) = delete;
    ImportReadAhead &operator=(const ImportReadAhead &) = delete;

    // The kind's file is written: read it after those added before.
    void add(const QString &kind);
    // No more reading ahead after the file being read: those in line are read when taken. The
    // download calls it when its last answer is in: the import's peak (a parsed file and the rows
    // made of it) is not raised by the next file parsed beside it.
    void stopReading();
    // The kind's file as the reader gives it; any thread, once a kind.
    DataFileContent take(const QString &kind);

private:
    // A parsed file takes some times the memory of its text: one waits to be taken at a time.
    static constexpr qsizetype kFilesAhead = 1;

    void work();
    bool readsAhead() const; // under m_mutex

    const Reader m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_asked;                    // taken and not read yet: read first
    QStringList m_waiting;                  // added, not started
    QString m_reading;                      // on the thread now
    QHash<QString, DataFileContent> m_read; // read, not taken
    bool m_readingAhead = true;
    bool m_ending = false;
    std::thread m_thread;
};
