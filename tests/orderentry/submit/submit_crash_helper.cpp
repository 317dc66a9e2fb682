// Child process of tst_submitcrash: the order screen's Done, online, for one order on the store in
// DIR, against the reference service at URL. It prints "held" once Done has returned (the order is
// saved and on its way) and "settled" when the answer has been dealt with.
//   submit_crash_helper DIR URL COOKIE CA_FILE HCP PRODUCT NAME
// NAME is the order's shipping first name, by which the test finds it on the device and at the service.
#include "app/store/PersistentStack.h"
#include "orderentry/submit/OrderSubmit.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/RecordingPresenter.h"
#include "refservice/DemoData.h"
#include "tests/support/HelperProcess.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QUuid>

#include <cstdio>

namespace {

void say(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    testsupport::exitWithParent();
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    if (args.size() != 8)
        return 2;
    const QString baseUrl = args.at(2);
    const QString cookie = args.at(3);

    PersistentStack stack(args.at(1) + QStringLiteral("/Documents"));
    ManagedObjectContext *context = stack.managedObjectContext();
    // The staging row of the order being entered, as the order screen leaves it at Done.
    for (const ManagedObjectPtr &row : context->fetch(FetchRequest(QStringLiteral("ActiveOrder"))))
        context->deleteObject(row);
    ManagedObjectPtr line = context->insertObject(QStringLiteral("ActiveOrder"));
    line->setValue(QStringLiteral("productid"), args.at(6));
    line->setValue(QStringLiteral("productname"), QStringLiteral("Product ") + args.at(6));
    line->setValue(QStringLiteral("user_input"), 2);
    if (!context->save())
        return 4;

    ServiceTransport transport;
    transport.cookieSource = [cookie] { return cookie; };
    transport.extraCaCertificates = ServiceTransport::loadCertificates({args.at(4)});
    RecordingPresenter presenter;
    OrderSubmit::Env env;
    env.context = context;
    env.presenter = &presenter;
    env.send = [baseUrl, transport](const ServiceCall &call, QObject *receiver, ServiceCompletion completion) {
        serviceRequest(baseUrl, call, receiver, std::move(completion), transport);
    };
    OrderSubmit submit(env);

    SubmitInputs in;
    in.signatureMode = 1;
    in.signatureText = QStringLiteral("W3siaXNTdGFydCI6dHJ1ZSwieCI6MSwieSI6Mn1d");
    in.signatureEntries = 12;
    in.shipTo = {{"firstname", args.at(7)}, {"lastname", "Crash"}, {"identitymanagerid", args.at(5)}};
    in.iPadOrderId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    in.territoryId = QStringLiteral("13");
    in.clientId = refservice::demoClientId();
    in.appVersion = QStringLiteral("v1.0b1");
    in.now = QDateTime::currentDateTime();
    const bool started = submit.submit(in, true, [](const OrderSubmit::Outcome &) {
        say("settled");
        QCoreApplication::exit(0);
    });
    if (!started || !submit.isBusy())
        return 5;
    say("held");
    return app.exec();
}
