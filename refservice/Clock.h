#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>

namespace refservice {

// The service's time: a source (the system clock unless a test brings its own) plus an offset that
// a test moves forward, so that a session ends without anyone waiting for it.
// Not thread-safe: the server reads and moves it under its own lock.
class Clock
{
public:
    using Source = std::function<QDateTime()>;

    explicit Clock(Source source = {}) : m_source(std::move(source)) {}

    QDateTime now() const
    {
        const QDateTime base = m_source ? m_source() : QDateTime::currentDateTimeUtc();
        return base.addMSecs(m_offsetMs);
    }
    void advance(std::chrono::milliseconds by) { m_offsetMs += by.count(); }

private:
    Source m_source;
    qint64 m_offsetMs = 0;
};

} // namespace refservice
