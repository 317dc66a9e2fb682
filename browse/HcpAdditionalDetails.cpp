/*
 * Fills a table with one HCP's extra details when the screen loads, and hides the tab bar at each
 * lifecycle step. The details must be set before viewDidLoad, which reads them once to build the
 * sections.
 */
#include "browse/HcpAdditionalDetails.h"

#include "app/TabBarController.h"
#include "app/config/BuildInfo.h"
#include "browse/HcpRows.h"

HcpAdditionalDetails::HcpAdditionalDetails(AppDelegate *app, QObject *parent)
    : HcpAdditionalDetails(app, std::nullopt, parent)
{
}

HcpAdditionalDetails::HcpAdditionalDetails(AppDelegate *app, std::optional<QString> environment, QObject *parent)
    : ViewController(app, parent), m_environment(std::move(environment))
{
    m_table = new TableModel(this);
}

QString HcpAdditionalDetails::title() const
{
    return tr("HCP Additional Details");
}

QString HcpAdditionalDetails::returnTitle() const
{
    return tr("Return");
}

void HcpAdditionalDetails::viewDidLoad()
{
    // An environment passed to the constructor wins over the build's. Only an unset one falls
    // back, so an empty string still counts as given.
    m_navBarColor = HcpRows::navBarColor(m_environment.value_or(QString::fromUtf8(BuildInfo::KTREnvironment)));
    emit navBarChanged();
    m_table->setSections(HcpRows::additionalDetailSections(m_info));
    hideTabBar();
}

void HcpAdditionalDetails::viewWillAppear()
{
    hideTabBar();
}

void HcpAdditionalDetails::viewWillDisappear()
{
    // The detail screen beneath keeps the tab bar hidden.
    hideTabBar();
}

void HcpAdditionalDetails::hideTabBar()
{
    if (TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(true);
}
