#include "app/shell/ScreenRegistry.h"

#include "app/KBKeyboardHandler.h"
#include "app/shell/Storyboard.h"
#include "app/session/HelpViewController.h"
#include "app/session/LoginViewController.h"
#include "app/session/RecoveryViewController.h"
#include "sync/EncryptedDataFile.h"
#include "sync/SyncViewController_iPad.h"

namespace {
// The sign-in reads the client options file through the sync's data-file reader.
ClientDataFile readClientFile(const QString &path, const QString &passPhrase)
{
    const DataFileContent content = readDataFileAt(path, passPhrase);
    ClientDataFile file;
    file.value = content.value;
    switch (content.status) {
    case DataFileStatus::Ok:
        file.status = ClientDataFile::Status::Ok;
        break;
    case DataFileStatus::Missing:
        file.status = ClientDataFile::Status::Missing;
        break;
    case DataFileStatus::Unreadable:
        file.status = ClientDataFile::Status::Unreadable;
        break;
    case DataFileStatus::Undecipherable:
        file.status = ClientDataFile::Status::Undecipherable;
        break;
    case DataFileStatus::Invalid:
        file.status = ClientDataFile::Status::Invalid;
        break;
    }
    return file;
}

template<typename Controller>
Storyboard::ScreenFactory screen(const char *view)
{
    const QUrl url(QString::fromLatin1(view));
    return [url](AppDelegate *app, QObject *parent) {
        return Storyboard::Screen{new Controller(app, parent), url};
    };
}
} // namespace

void registerScreens(Storyboard &storyboard)
{
    LoginViewController::setDefaultClientDataFileReader(readClientFile);
    const QUrl loginView(QStringLiteral("qrc:/Pillbay/Session/LoginView.qml"));
    storyboard.registerTab(0, [loginView](AppDelegate *app, QObject *parent) {
        auto *login = new LoginViewController(app, parent);
        // Each sign-in screen takes the application's one keyboard handler as its delegate.
        KBKeyboardHandler::setCurrent(new KBKeyboardHandler(login, login));
        return Storyboard::Screen{login, loginView};
    });
    storyboard.registerTab(4, screen<SyncViewController_iPad>("qrc:/Pillbay/Sync/SyncView.qml"));
    storyboard.registerTab(6, screen<HelpViewController>("qrc:/Pillbay/Session/HelpView.qml"));
    storyboard.registerSegue(LoginViewController::kRecoverySegue,
                             screen<RecoveryViewController>("qrc:/Pillbay/Session/RecoveryView.qml"));
}
