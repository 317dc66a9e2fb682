/*
 * Registers the application core's classes with QML through empty gadgets that stand in for them,
 * so the classes need no QML macros themselves. A view receives its instances from C++; trying to
 * create one reports the reason given.
 */
#pragma once

#include "app/AppDelegate.h"
#include "app/NavigationController.h"
#include "app/TabBarController.h"
#include "app/TabTag.h"
#include "app/ViewController.h"

#include <QtQml/qqml.h>

// The application core's types as the views see them.
struct AppDelegateForeign
{
    Q_GADGET
    QML_FOREIGN(AppDelegate)
    QML_NAMED_ELEMENT(AppDelegate)
    QML_UNCREATABLE("The application makes its delegate")
};

struct TabBarControllerForeign
{
    Q_GADGET
    QML_FOREIGN(TabBarController)
    QML_NAMED_ELEMENT(TabBarController)
    QML_UNCREATABLE("Made by the storyboard")
};

struct TabItemForeign
{
    Q_GADGET
    QML_FOREIGN(TabItem)
    QML_NAMED_ELEMENT(TabItem)
    QML_UNCREATABLE("Made by the storyboard")
};

struct NavigationControllerForeign
{
    Q_GADGET
    QML_FOREIGN(NavigationController)
    QML_NAMED_ELEMENT(NavigationController)
    QML_UNCREATABLE("Made by the tab bar controller")
};

struct ViewControllerForeign
{
    Q_GADGET
    QML_FOREIGN(ViewController)
    QML_NAMED_ELEMENT(ViewController)
    QML_UNCREATABLE("A screen's controller is made by the storyboard")
};

// Being uncreatable does not hide the enum values: a view still reads them through the type's
// name.
struct TabTagForeign
{
    Q_GADGET
    QML_FOREIGN(TabTag)
    QML_NAMED_ELEMENT(TabTag)
    QML_UNCREATABLE("Tags only")
};
