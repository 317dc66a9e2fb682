/*
 * Runs one worker thread that turns queued file kinds into parsed content while other threads add
 * kinds or wait for results. A kind moves from m_waiting or m_asked through m_reading to m_read,
 * from which take removes it; m_mutex guards these moves, and m_changed wakes the worker and the
 * takers alike. Kinds in m_asked go before those in m_waiting and are not held back by the limits
 * on reading ahead.
 */
#include "sync/download/ImportReadAhead.h"

#include "platform/crypto/Crypto.h"

ImportReadAhead::ImportReadAhead(Reader reader) : m_reader(std::move(reader))
{
    try {
        m_thread = std::thread([this] { work(); });
    } catch (const std::system_error &) {
        // No thread: every kind is read by the one that takes it.
    }
}

ImportReadAhead::~ImportReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the worker cannot miss it between checking its condition and
        // going to sleep.
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ImportReadAhead::stopReading()
{
    {
        std::lock_guard lock(m_mutex);
        m_readingAhead = false;
    }
    m_changed.notify_all();
}

void ImportReadAhead::add(const QString &kind)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_readingAhead || m_waiting.contains(kind) || m_reading == kind || m_read.contains(kind))
            return;
        m_waiting.append(kind);
    }
    m_changed.notify_all();
}

DataFileContent ImportReadAhead::take(const QString &kind)
{
    if (!m_thread.joinable())
        return m_reader(kind);
    DataFileContent content;
    {
        std::unique_lock lock(m_mutex);
        if (!m_read.contains(kind) && m_reading != kind) {
            m_waiting.removeOne(kind);
            m_asked.append(kind);
            m_changed.notify_all();
        }
        m_changed.wait(lock, [&] { return m_read.contains(kind); });
        content = m_read.take(kind);
    }
    m_changed.notify_all(); // room for the next file in line
    return content;
}

bool ImportReadAhead::readsAhead() const
{
    return m_readingAhead && !m_waiting.isEmpty() && m_read.size() < kFilesAhead;
}

void ImportReadAhead::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_ending || !m_asked.isEmpty() || readsAhead(); });
        if (m_ending)
            break;
        const QString kind = !m_asked.isEmpty() ? m_asked.takeFirst() : m_waiting.takeFirst();
        m_reading = kind;
        lock.unlock();
        DataFileContent content = m_reader(kind);
        lock.lock();
        // Both changes happen under one lock, so take finds the kind in m_reading or m_read and
        // does not queue it again.
        m_read.insert(kind, std::move(content));
        m_reading.clear();
        m_changed.notify_all();
    }
    lock.unlock();
    // The files were opened with OpenSSL on this thread: its state for the thread goes before it ends.
    Crypto::releaseThreadState();
}
