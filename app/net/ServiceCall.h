#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One call of the web service as `serviceRequest` sends it: path, body, header set, time-out and
// whether the calling screen's trust rule applies. The factories give each call of the service
// its settings, so a screen names the call and supplies only what it sends.
struct ServiceCall
{
    inline static const QByteArray kJson = "application/json";
    inline static const QByteArray kText = "text/html; charset=utf-8";
    static constexpr int kDefaultTimeoutMs = 60000;
    static constexpr int kUsageReportTimeoutMs = 180000;
    static constexpr int kDownloadTimeoutMs = 600000;

    QString path;                   // "Services/X", "CreateCallReport" or "/Account/X"
    std::optional<QByteArray> body; // none: the request has no body
    QByteArray contentType = kJson; // "Content-Type" and "Accept"
    bool authenticated = true;      // sends the session cookie (the empty text when there is none)
    int timeoutMs = kDefaultTimeoutMs;
    // The build's trust rule decides on the server's leaf once the platform's verification has
    // passed. Every call of the service answers to it, the downloads and live calls included.
    bool trustRule = true;

    // The URL of the call on a base URL: "%@%@" for "/Account/" paths, "%@/%@" for the others.
    QString urlOn(const QString &baseUrl) const;

    // A compact JSON object as a body.
    static QByteArray compact(const QJsonObject &object);
    static QByteArray pretty(const QJsonObject &object);

    static ServiceCall signIn(const QString &userName, const QString &password);
    static ServiceCall forgotPassword(const QString &firstName, const QString &lastName, const QString &emailAddress);
    // Body {"clientId": id}, or {} when the screen has no client key.
    static ServiceCall getClientById(const QString &clientId);
    // A sync download of one data kind; only the client kind has a body.
    static ServiceCall dataDownload(const QString &path, std::optional<QByteArray> body = std::nullopt);
    // The sync upload of an order document ("Services/CreateOrder" or "Services/CreateDisbursement").
    static ServiceCall orderUpload(const QString &path, const QByteArray &orderDocument);
    // The order screen's submit of an order document (same paths, JSON header set).
    static ServiceCall orderSubmit(const QString &path, const QByteArray &orderDocument);
    static ServiceCall createCallReport(const QByteArray &storedBytes);
    static ServiceCall getAllocationByRepId();
    static ServiceCall getAllocationByRepAndHcpId(const QString &hcpId);
    static ServiceCall getRepInventoryByRepId();
    static ServiceCall getOrdersByTerritoryId(const QString &hcpId, const QString &limit);
    static ServiceCall getLastPhysiciansOnlineOrders(const QString &hcpId);
    static ServiceCall getUsageReportData();
    static ServiceCall getTeamReport();
    static ServiceCall orderDetailsByProductReport(const QString &prodId);
};
