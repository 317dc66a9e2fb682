/*
 * Drives the recovery and help screens by calling their event handlers directly, without a
 * display. LoginRig supplies the application state, the settings, the network monitor and a
 * presenter that records alerts, overlays, banners, copied text and opened addresses. For
 * recovery, the data runs from the entered names through a fake transport with prepared replies to
 * an alert, and pressing OK there may ask for the screen to be dismissed. For help, the tests set
 * the state first and then let the screen appear, since that is when the page is built.
 */
#include "LoginRig.h"

#include "app/net/OfflineToolbar.h"
#include "signin/HelpViewController.h"
#include "signin/RecoveryViewController.h"

#include <QtTest>

// Each test builds its own rig, so no alert, request or setting carries over from another one.
class tst_recoveryhelpscreens : public QObject
{
    Q_OBJECT

    struct Recovery
    {
        // The rig is declared first because the constructor body takes the application object from
        // it to create the screen.
        LoginRig rig;
        RecoveryViewController *screen = nullptr;
        // This points into an object that the screen receives in setTransport(). It lets a test
        // prepare replies and read requests afterwards, and it's good for as long as the screen
        // keeps that transport.
        FakeTransport *net = nullptr;
        explicit Recovery(const QString &client = QStringLiteral("Brenmoor"),
                          const QString &environment = QStringLiteral("qa"))
        {
            // The client name and the base address are stored before the screen exists, and the
            // transport and environment are set before viewDidLoad(). Loading therefore finds
            // everything it may need already in place.
            rig.app->setGlobalClientName(client);
            rig.defaults->setString(LoginViewController::kBaseUrlKey, QStringLiteral("https://qa.example.test"));
            screen = new RecoveryViewController(rig.app.get(), rig.app.get());
            auto t = std::make_unique<FakeTransport>();
            // The raw pointer has to be taken before the move, which leaves t empty.
            net = t.get();
            screen->setTransport(std::move(t));
            screen->setEnvironment(environment);
            screen->viewDidLoad();
        }
        void enter(const QString &first, const QString &last, const QString &email)
        {
            screen->setFirstName(first);
            screen->setLastName(last);
            screen->setEmailAddress(email);
        }
    };

private slots:
    void initTestCase()
    {
        // Test mode comes first, so that standard paths asked for afterwards lead to Qt's test
        // locations and not to the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        useLoginFixture();
    }

    void recoveryLoad_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("support");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("colour");
        // In the qa environment the background gets the suffix "_qa" after the orientation. The
        // title colour differs from the other rows as well.
        QTest::newRow("demo, qa, landscape") << "Brenmoor"
                                             << "qa" << int(Qt::LandscapeOrientation) << "Brenmoor@support.example.test"
                                             << "Default-Landscape_qa.png"
                                             << "custom-blue-brenmoor";
        QTest::newRow("bexton, www, portrait")
            << "bexton"
            << "www" << int(Qt::PortraitOrientation) << "sorvane@support.example.test"
            << "Default-Portrait.png"
            << "custom-white-universal";
        // This screen compares the environment with its exact spelling, so "QA" gets the ordinary
        // background and colour. The help page accepts either spelling.
        QTest::newRow("QA is not qa here") << "zem"
                                           << "QA" << int(Qt::LandscapeOrientation) << "zem@support.example.test"
                                           << "Default-Landscape.png"
                                           << "custom-white-universal";
    }
    void recoveryLoad()
    {
        QFETCH(QString, client);
        QFETCH(QString, environment);
        QFETCH(int, orientation);
        Recovery r(client, environment);
        // The picture's name depends on the orientation, so the layout has to run before
        // backgroundImage() is read.
        r.screen->doLayoutForOrientation(orientation);
        QTEST(r.screen->supportAddress(), "support");
        QTEST(r.screen->backgroundImage(), "background");
        QTEST(r.screen->titleColorAsset(), "colour");
        QCOMPARE(r.screen->globalBaseUrl(), QStringLiteral("https://qa.example.test"));
        QVERIFY(r.screen->firstName().isEmpty());
    }

    // Each row follows one press of the request button to its alert. The column "sent" says
    // whether a request may leave the device, and "closes" says whether OK on the alert also
    // dismisses the screen.
    void recoveryRequest_data()
    {
        QTest::addColumn<int>("network");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("transportError");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        const QStringList ok{"Jane", "Smith", "jane@example.ca"};
        // The form is empty as well, yet the alert is about the network, so the network is checked
        // before the entries. With the order reversed, this row would show "Invalid data".
        QTest::newRow("no network, empty form")
            << 0 << QStringList{"", "", ""} << false << 200 << QByteArray() << false << "Network issue"
            << "No internet detected, plase try again later" << false;
        QTest::newRow("entry missing") << 1 << QStringList{"Jane", "", "jane@example.ca"} << false << 200
                                       << QByteArray() << false << "Invalid data"
                                       << "Please provide all the required information" << false;
        // All the entries are filled in, but the address fails the same rule as in the form tests,
        // where a six-letter domain is refused. A badly formed address and a missing entry share
        // one alert.
        QTest::newRow("six-letter domain") << 1 << QStringList{"Jane", "Smith", "jane@example.museum"} << false << 200
                                           << QByteArray() << false << "Invalid data"
                                           << "Please provide all the required information" << false;
        // The screen stays open, so the user can correct the entries and try again.
        QTest::newRow("not found") << 1 << ok << false << 200 << QByteArray("The user COULD NOT BE FOUND.") << true
                                   << "User not found!"
                                   << "It was not possible to find this user, please review your data and try again"
                                   << false;
        QTest::newRow("sent") << 1 << ok << false << 200 << QByteArray("An email has been sent to you.") << true
                              << "Succeeded!"
                              << "User found, we have sent you an email to your account to complete your request"
                              << true;
        // An answer that can't be understood still closes the screen, unlike the errors below,
        // which leave it open for another try.
        QTest::newRow("other answer") << 1 << ok << false << 200 << QByteArray("Thanks") << true << "Unknown Response!"
                                      << "It was not possible to get a response from the server, please try again later"
                                      << true;
        // The body holds the phrase for success, but the status is judged first and the result is
        // an error.
        QTest::newRow("status 500") << 1 << ok << false << 500 << QByteArray("an email has been sent") << true
                                    << "Error!"
                                    << "An error has occurred, please try again later" << false;
        QTest::newRow("transport") << 1 << ok << true << 0 << QByteArray() << true << "Error!"
                                   << "An error has occurred, please try again later" << false;
    }
    void recoveryRequest()
    {
        QFETCH(int, network);
        QFETCH(QStringList, entries);
        QFETCH(bool, transportError);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, sent);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        Recovery r;
        r.net->status = network;
        // The helper builds an ordinary text reply, and the flag is then set by hand to turn it
        // into a failed transfer for the last row.
        SessionReply reply = FakeTransport::text(answer, status);
        reply.transportError = transportError;
        // Replies are looked up by path, so this has to be in place before the button is pressed.
        r.net->replies.insert(QStringLiteral("/Account/ForgotPassword"), reply);
        r.enter(entries.at(0), entries.at(1), entries.at(2));
        // The spy starts before the press. A screen that closed too early, with the alert still
        // showing, would then be counted along with the dismissal after OK.
        QSignalSpy dismissed(r.screen, &RecoveryViewController::dismissRequested);
        r.screen->requestButton_touchUpInside();
        // The alert may come later than the call returns, so the check keeps the event loop
        // running until one is there or the time runs out.
        QTRY_COMPARE(r.rig.presenter.alerts().size(), 1);
        QCOMPARE(r.rig.presenter.alerts().first().title, title);
        QCOMPARE(r.rig.presenter.alerts().first().message, message);
        // For the refused rows this is the real point: the alert appeared and nothing was sent.
        QCOMPARE(r.net->posts.size(), sent ? 1 : 0);
        if (sent) {
            const FakeTransport::Post post = r.net->posts.first();
            QCOMPARE(post.path, QStringLiteral("/Account/ForgotPassword"));
            QCOMPARE(post.baseUrl, QStringLiteral("https://qa.example.test"));
            // Someone who has forgotten the password has no session, so the request has to go out
            // without one.
            QVERIFY(!post.authenticated);
            // JSON objects are compared by keys and values, so the order of the fields doesn't
            // matter, but an extra or missing field fails.
            QCOMPARE(post.body,
                     QJsonObject(
                         {{"FirstName", entries.at(0)}, {"LastName", entries.at(1)}, {"EmailAddress", entries.at(2)}}));
            // The overlay has to open the sequence and be gone at its end, on errors too.
            // Otherwise the alert would sit above a screen that stays blocked.
            QCOMPARE(r.rig.presenter.overlays().first().event, RecordingPresenter::OverlayEvent::Show);
            QCOMPARE(r.rig.presenter.overlays().last().event, RecordingPresenter::OverlayEvent::Dismiss);
            QVERIFY(!r.screen->requesting());
        }
        QVERIFY(r.rig.presenter.press(QStringLiteral("OK")));
        QCOMPARE(dismissed.size(), closes ? 1 : 0);
    }

    // A failed request must not leave the screen in its requesting state, or the second press
    // would do nothing and the wait for two alerts would run out.
    void secondRequestAfterAnError()
    {
        Recovery r;
        r.net->replies.insert(QStringLiteral("/Account/ForgotPassword"), FakeTransport::text("", 500));
        r.enter(QStringLiteral("Jane"), QStringLiteral("Smith"), QStringLiteral("jane@example.ca"));
        r.screen->requestButton_touchUpInside();
        QTRY_COMPARE(r.rig.presenter.alerts().size(), 1);
        // Inserting under the same path replaces the earlier reply, so the second press meets a
        // server that works again.
        r.net->replies.insert(QStringLiteral("/Account/ForgotPassword"), FakeTransport::text("an email has been sent"));
        r.screen->requestButton_touchUpInside();
        QTRY_COMPARE(r.rig.presenter.alerts().size(), 2);
        QCOMPARE(r.rig.presenter.alerts().last().title, QStringLiteral("Succeeded!"));
    }

    void supportAndCancel()
    {
        Recovery r(QStringLiteral("ridadazorizevora"));
        r.screen->btnSupport_TouchUpInside();
        // The whole list is compared, so the address must have been copied exactly once. This
        // client has a mailbox that doesn't follow from its name, which shows that the screen uses
        // the mapped address.
        QCOMPARE(r.rig.presenter.clipboard(), QStringList{"hornvale@support.example.test"});
        QCOMPARE(r.rig.presenter.banners().size(), 1);
        QCOMPARE(r.rig.presenter.banners().first().title, QStringLiteral("Info"));
        QCOMPARE(r.rig.presenter.banners().first().description, QStringLiteral("Email copied to the clipboard"));
        QCOMPARE(r.rig.presenter.banners().first().type, Presenter::BannerType::Info);
        QCOMPARE(r.rig.presenter.banners().first().durationMs, 3000);
        QSignalSpy dismissed(r.screen, &RecoveryViewController::dismissRequested);
        // Cancel asks for dismissal at once, with no alert to confirm.
        r.screen->cancelButton_touchUpInside();
        QCOMPARE(dismissed.size(), 1);
    }

    void helpPageFromTheState()
    {
        LoginRig rig;
        rig.app->setGlobalClientName(QStringLiteral("ridadazorizevora"));
        rig.app->setGlobalClientHomePage(QStringLiteral("abcdefghiklm"));
        HelpViewController help(rig.app.get());
        help.setEnvironment(QStringLiteral("qa"));
        // The preferred language comes with a region. The French welcome expected below shows that
        // "fr-CA" is reduced to "fr" before the page is built.
        help.setPreferredLanguages({QStringLiteral("fr-CA")});
        help.viewDidLoad();
        // The tab bar's state is checked before the first appearance, so it has to be right as
        // soon as the view has loaded.
        QVERIFY(!rig.tabs->translucent());
        QVERIFY(!rig.tabs->tabBarHidden());
        help.viewWillAppear();
        // The three texts each depend on a different setting: the address on the client's name,
        // the welcome on the language and the marker on the environment.
        QVERIFY(help.html().contains(QLatin1String("mailto:hornvale@support.example.test")));
        QVERIFY(help.html().contains(QLatin1String("Bienvenue")));
        QVERIFY(help.html().contains(QLatin1String("[QA - Environment]")));
        QCOMPARE(help.logoImage(), QStringLiteral("logo_ridadazorizevora_blk.png"));
        QCOMPARE(help.barColor(), QColor::fromRgbF(0.15f, 0.45f, 0.13f));

        // A change of the letters shows at the next appearance.
        rig.app->setGlobalClientHomePage(QStringLiteral("a"));
        help.viewWillAppear();
        // Section a has no mail link. If the earlier page were kept or added to, the old address
        // would still be found.
        QVERIFY(!help.html().contains(QLatin1String("mailto:")));
    }

    // The screen appears several times during its life, but its colour bar and its listener for
    // network changes must be set up once. The test repeats the appearance and then counts how
    // often a single change is reported.
    void helpRegistersOnce()
    {
        LoginRig rig;
        rig.app->setOfflineModeAllowed(QStringLiteral("NO"));
        HelpViewController help(rig.app.get());
        // Both spies are attached before the view loads, so nothing added during loading is
        // missed.
        QSignalSpy bars(&help, &HelpViewController::colourBarAdded);
        QSignalSpy updates(help.offlineToolbar(), &OfflineToolbar::statusUpdated);
        help.loadViewIfNeeded();
        for (int i = 0; i < 3; ++i) {
            help.viewWillAppear();
            help.goBack_touchUpInside();
        }
        // Three rounds bring three status updates but one colour bar: the status is refreshed each
        // time, the set-up is not.
        QTRY_COMPARE(updates.size(), 3);
        QCOMPARE(bars.size(), 1);
        QVERIFY(!help.offlineToolbarHidden()); // the monitor says offline
        // The count restarts here, so what follows belongs to the change of the monitor alone. A
        // listener added at each appearance would give three updates instead of one.
        updates.clear();
        rig.monitor->setStatus(ReachabilityMonitor::ReachableViaWiFi);
        QTRY_COMPARE(updates.size(), 1);
        // The wait above ends at the first update, so a duplicate could still be on its way. These
        // 20 ms give it time to arrive before the count is checked again.
        QTest::qWait(20);
        QCOMPARE(updates.size(), 1);
        QVERIFY(help.offlineToolbarHidden());
    }

    void helpBackButtonAndLinks()
    {
        LoginRig rig;
        HelpViewController help(rig.app.get());
        help.viewWillAppear();
        // The first finished navigation is the help page itself, with nothing to go back to. The
        // second means that a link was followed, and the button appears. Going back loads the page
        // again, and that must not count as another step forward.
        help.webView_didFinishNavigation();
        QVERIFY(!help.backButtonVisible());
        help.webView_didFinishNavigation();
        QVERIFY(help.backButtonVisible());
        help.goBack_touchUpInside();
        help.webView_didFinishNavigation();
        QVERIFY(!help.backButtonVisible());

        // Of the four links, the web and mail addresses are passed on and the other two schemes
        // are dropped without an alert. The two calls after them open fixed addresses, so the
        // presenter ends with four entries in the order of the calls.
        help.linkActivated(QStringLiteral("https://guides.example.test/guide.pdf"));
        help.linkActivated(QStringLiteral("mailto:someone@example.test"));
        help.linkActivated(QStringLiteral("javascript:alert(1)"));
        help.linkActivated(QStringLiteral("file:///etc/passwd"));
        help.goRvx();
        help.goPillbay();
        QCOMPARE(rig.presenter.urls(),
                 QList<QUrl>({QUrl("https://guides.example.test/guide.pdf"), QUrl("mailto:someone@example.test"),
                              QUrl("https://courier.example.test"), QUrl("https://product.example.test")}));
    }
};

// The screens record what they would show, so no GUI application is needed. It still gives the
// event loop on which the QTRY checks and the waits depend.
QTEST_GUILESS_MAIN(tst_recoveryhelpscreens)
#include "tst_recoveryhelpscreens.moc"
