#pragma once

#include "browse/SearchListViewController.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/TableModel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppDelegate;
class CheckingInternet;
class FetchedResultsController;
struct StoreChanges;

// The HCPs tab: every stored HCP by last name, one section per first letter with a section
// index, a search bar with five scopes that applies at the search key, a scope change or cancel.
// A touched HCP opens its detail screen unless a draft ships to it. UI thread only.
class HcpListViewController : public SearchListViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(QStringList sectionIndexTitles READ sectionIndexTitles NOTIFY sectionIndexChanged)

public:
    inline static const QString kDetailSegue = QStringLiteral("_push_to_hcpdetails");
    // The first entry of the section index: the search symbol, which scrolls to the top.
    inline static const QString kSearchIndexTitle = QStringLiteral("\U0001F50D");
    static constexpr int kRowHeaderHeight = 44;

    struct Options
    {
        CheckingInternet *checking = nullptr; // when null the screen makes its own from the build
        std::optional<QString> environment;   // KTREnvironment of the build when not set
    };

    explicit HcpListViewController(AppDelegate *app, QObject *parent = nullptr);
    HcpListViewController(AppDelegate *app, Options options, QObject *parent = nullptr);
    ~HcpListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void viewDidAppear() override;
    bool shouldPerformSegueWithIdentifier(const QString &identifier, QObject *sender) override;
    void prepareForSegue(const QString &identifier, ViewController *destination) override;

    // Built when empty, with the search text as it stands now.
    // The fetch of the scope and the search text: the ids of the HCPs by letter, each HCP read
    // when its letter is drawn.
    void fetchHcps();
    void reloadData();

    // A row touched: the detail screen of its HCP, through the draft guard.
    Q_INVOKABLE void tableView_didSelectRowAtIndexPath(int section, int row);
    // The table section for entry `index` of the section index; -1 for the search symbol (the
    // view scrolls to the top) or an index outside.
    Q_INVOKABLE int sectionForSectionIndexTitle(int index) const;

    void updateHcpListUIWithReachability(bool prove);

    ManagedObjectPtr hcpAt(int section, int row) const;
    ManagedObjectPtr selectedHcp() const { return m_selected; }

    QString title() const override;
    QString searchPlaceholder() const override;
    QStringList sectionIndexTitles() const;

signals:
    void sectionIndexChanged();

protected:
    void rebuildResults() override;

private:
    void storeChanged(const StoreChanges &changes);
    void readSection(int section) const;

    Options m_options;
    QStringList m_sectionNames;
    QList<QList<qint64>> m_hcpIds;
    mutable QList<QList<ManagedObjectPtr>> m_hcps; // null until their letter is drawn
    ManagedObjectPtr m_selected;
};
