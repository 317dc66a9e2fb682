#pragma once

#include "sync/download/DataImporters.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

// One entry of the download list: a data kind and the service path it comes from.
struct DataKind
{
    QString kind;       // "HCP", "ORDER", ...; "Populating Client" for the import
    QString path;       // "Services/..."; "Pop_HCP" for the import
    bool sendsClientId; // only CLIENT has a body
};

class HttpSession;

// The download list of one run: the eight fixed kinds, DISB and REPINV for a client that may
// disburse, then the import.
QList<DataKind> downloadList(bool canDisburse);

// A request of the download as it goes on the wire.
struct DownloadRequest
{
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    int timeoutMs = 600000;
    // The run's connections, shared by its requests; none: the request opens its own.
    HttpSession *session = nullptr;
};

// How it came back: a transport error (no HTTP answer, a time-out, a refused peer), or a status and body.
struct DownloadReply
{
    bool transportError = true;
    int statusCode = 0;
    QByteArray body;
};

// Sends one request and blocks the calling (worker) thread until it is answered or times out.
using DownloadTransport = std::function<DownloadReply(const DownloadRequest &)>;
// The platform's HTTPS client with the build's trusted CAs and trust rule: the default transport.
DownloadReply sendDownloadRequest(const DownloadRequest &request);

// The sync screen's copies that a run uses, taken when the screen loaded.
struct DownloadSettings
{
    QString globalBaseUrl;
    QString globalClientId;                // enciphered
    QString globalClientOptionCanDisburse; // "YES" adds DISB and REPINV
    QString storagePivot;
    QString documentsDirectory;
    int requestTimeoutMs = 600000;
};

// How a run ended.
struct DownloadSummary
{
    bool interrupted = false;  // stop_process_motion was "STOP"
    bool endedSession = false; // ended_session_stop was "STOP"
    double elapsedSeconds = 0; // start to end, set when the run completed
    int tot_time = 0;
    QStringList requestedKinds; // the kinds a request was sent for, in order
    QStringList loadErrorMsg;
    ImportCounters counters;
    bool storeFailed = false; // the import could not save what was received
};

Q_DECLARE_METATYPE(DownloadSummary)
