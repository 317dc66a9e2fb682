#include "browse/SearchListViewController.h"

SearchListViewController::SearchListViewController(AppDelegate *app, QObject *parent)
    : ViewController(app, parent), m_searchBar(new ListSearchBar([this] { rebuildResults(); }, this))
{
    connect(m_searchBar, &ListSearchBar::changed, this, &SearchListViewController::searchBarChanged);
    connect(m_searchBar, &ListSearchBar::textChanged, this, &SearchListViewController::searchTextChanged);
}

QString SearchListViewController::cancelTitle() const
{
    return tr("Cancel");
}

void SearchListViewController::setUpSearchBar(const QString &environment, const QStringList &scopeTitles)
{
    m_searchBarTint = ListSearchBar::tintOf(environment);
    m_searchBar->setScopeTitles(scopeTitles);
}
