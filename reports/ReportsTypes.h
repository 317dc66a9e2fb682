/*
 * Makes C++ classes declared elsewhere known to QML through empty gadgets, which keeps the QML
 * macros out of the classes' own headers. Views can name the types and read their properties and
 * enums, but creating one in QML fails with the given text.
 */
#pragma once

#include "platform/ui/TableModel.h"
#include "reports/HomeViewController.h"
#include "reports/NvMenuViewController.h"
#include "reports/ReportScreens.h"
#include "reports/ReportsViewTag.h"

#include <QtQml/qqml.h>

// The dashboard's and the reports' controllers as the views see them.
struct HomeViewControllerForeign
{
    Q_GADGET
    QML_FOREIGN(HomeViewController)
    QML_NAMED_ELEMENT(HomeViewController)
    QML_UNCREATABLE("Made by the storyboard")
};

struct NvMenuViewControllerForeign
{
    Q_GADGET
    QML_FOREIGN(NvMenuViewController)
    QML_NAMED_ELEMENT(NvMenuViewController)
    QML_UNCREATABLE("Made by the storyboard")
};

// The class name starts in lower case, which QML does not accept for a type, hence the capital in
// the registered name.
struct selectReportForeign
{
    Q_GADGET
    QML_FOREIGN(selectReport)
    QML_NAMED_ELEMENT(SelectReport)
    QML_UNCREATABLE("The reports menu's top view")
};

struct ReportScreenForeign
{
    Q_GADGET
    QML_FOREIGN(ReportScreen)
    QML_NAMED_ELEMENT(ReportScreen)
    QML_UNCREATABLE("A base of the report screens")
};

struct myFacilityViewControllerForeign
{
    Q_GADGET
    QML_FOREIGN(myFacilityViewController)
    QML_NAMED_ELEMENT(MyFacilityViewController)
    QML_UNCREATABLE("Made by the storyboard")
};

struct ReportsViewTagForeign
{
    Q_GADGET
    QML_FOREIGN(ReportsViewTag)
    QML_NAMED_ELEMENT(ReportsViewTag)
    QML_UNCREATABLE("Tags only")
};
