#pragma once

#include <QObject>

// The tags of the tab bar's items: the storyboard registers each tab's screen by them, the badge
// and the sign-in address the tabs by them and the tab bar's view (as TabTag.Name, registered in
// shell/AppTypes.h) tells the sign-in's item apart by them.
// A class for its enum alone, not a namespace: Qt 6.4's type registrar cannot register a namespace
// of another library in a QML module.
class TabTag : public QObject
{
    Q_OBJECT

public:
    enum Tag : int {
        SignIn = 0, // the sign-in's tab, whose item never shows
        Home = 1,
        Orders = 2,
        Hcps = 3,
        Sync = 4,
        Reports = 5,
        Help = 6,
    };
    Q_ENUM(Tag)
};
