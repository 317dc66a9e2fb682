// The client configuration load of the sign-in screen: from the service when online, else from
// the last downloaded CLIENT data file. It runs behind the progress overlay; Sign In waits for it.
#include "signin/LoginViewController.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/clientinfo/ClientInfoMapper.h"
#include "app/security/KTRCrypter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/Presenter.h"
#include "signin/SessionLogging.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Parses any JSON value, a bare null or number included; nothing when the text is not one value.
std::optional<QJsonValue> parseJsonValue(const QByteArray &body)
{
    QJsonParseError error;
    // A QJsonDocument holds an array or an object at its top, so the brackets let a bare value
    // through: `null` becomes `[null]` and comes back as a JSON null. An empty body gives no
    // element and `1,2` gives two; the size test turns both into nullopt.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || !wrapped.isArray() || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().at(0);
}
} // namespace

void LoginViewController::updateClientData()
{
    // One load runs at a time; the flag stays set until finishClientDataLoad(), and ProcessLogin()
    // holds a press back for as long.
    if (!m_app || m_loadingClientData)
        return;
    m_loadingClientData = true;
    emit activityChanged();

    QPointer<LoginViewController> self(this);
    transport().checkConnectivity(true, [self](int status) {
        // The answer can arrive after the screen is gone; the QPointer is null then.
        if (!self)
            return;
        // Status 0 is the offline case, which goes to the data file; any other status goes to the
        // service.
        if (status == 0) {
            self->readClientDataFile();
            self->finishClientDataLoad();
            return;
        }
        QJsonObject body;
        // An id that cannot be deciphered is left out of the body, and the request is still sent.
        if (const auto clientId = KTRCrypter::deciphraData(self->m_globalClientId))
            body.insert(QStringLiteral("clientId"), *clientId);
        if (Presenter *presenter = self->m_app->presenter())
            presenter->showProgress(tr("Loading client configuration"));
        self->transport().post(self->m_globalBaseUrl, QStringLiteral("Services/GetClientById"),
                               QJsonDocument(body).toJson(QJsonDocument::Compact), true,
                               [self](const SessionReply &reply) {
                                   if (!self)
                                       return;
                                   if (Presenter *presenter = self->m_app->presenter())
                                       presenter->dismissProgress();
                                   // The answer is handled before the load is finished, because
                                   // finishing may start a waiting sign-in, which reads the client
                                   // options at once.
                                   self->clientInfoResponseHandler(reply);
                                   self->finishClientDataLoad();
                               });
    });
}

void LoginViewController::clientInfoResponseHandler(const SessionReply &reply)
{
    // A failed request signs the rep out on screen and leaves the configuration untouched; the
    // data file is not tried in its place.
    if (reply.transportError || reply.httpStatus != 200) {
        setActivity(false);
        alert(tr("Error!"), tr("Connection is not available"));
        setLoggedIn(false);
        return;
    }
    const std::optional<QJsonValue> value = parseJsonValue(reply.body);
    if (!value)
        return;
    // A JSON null is the service's answer for invalid client data and gets its own alert. It
    // differs from an empty object, which passes this test and is then not imported.
    if (value->isNull()) {
        setActivity(false);
        setLoggedIn(false);
        alert(tr("Invalid data"), tr("Invalid client data"));
        return;
    }
    if (value->isObject() && !value->toObject().isEmpty())
        ClientInfoMapper::clientInfoImport(value->toObject(), m_app, m_app->managedObjectContext());
}

void LoginViewController::readClientDataFile()
{
    if (!m_reader) {
        qCWarning(lcSession) << "no data-file reader: the offline client configuration is skipped";
        return;
    }
    const QString path = QDir(m_app->applicationDocumentsDirectory()).filePath(kClientDataFile);
    const ClientDataFile file = m_reader(path, m_app->storagePivot());
    switch (file.status) {
    case ClientDataFile::Status::Missing:
    case ClientDataFile::Status::Unreadable:
        // Without a usable file there is nothing to import, and the load ends without an alert.
        return;
    case ClientDataFile::Status::Undecipherable:
        alert(tr("Error!"), tr("Error reading Client's Data from file"));
        return;
    case ClientDataFile::Status::Invalid:
    // Invalid shares the path of Ok only as far as the next test, which turns it away with the
    // validation message. An Ok file whose value is an empty object or no object ends there too.
    case ClientDataFile::Status::Ok:
        break;
    }
    if (file.status != ClientDataFile::Status::Ok || !file.value.isObject() || file.value.toObject().isEmpty()) {
        alert(tr("Error!"), tr("Client's Data from file could not be validated"));
        return;
    }
    ClientInfoMapper::clientInfoImport(file.value.toObject(), m_app, m_app->managedObjectContext());
}

void LoginViewController::finishClientDataLoad()
{
    // Cleared before ProcessLogin() is called, which would otherwise see a running load and put
    // the press back to waiting. m_signInWaiting is cleared first as well, so one press starts one
    // sign-in.
    m_loadingClientData = false;
    emit activityChanged();
    emit clientDataLoaded();
    if (m_signInWaiting) {
        m_signInWaiting = false;
        ProcessLogin();
    }
}
