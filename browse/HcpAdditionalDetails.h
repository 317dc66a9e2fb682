/*
 * Declares a screen that is handed its data through a setter and offers it to QML as a table. The
 * presenter calls setCurrentHCPINFOEXT first, then viewDidLoad turns the list into sections and
 * picks the bar's colour. A list set later is stored but doesn't reach the table.
 */
#pragma once

#include "app/ViewController.h"

#include "platform/ui/TableModel.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppDelegate;

// A read-only table of one HCP's address and contact details, from the array the HCP list built.
class HcpAdditionalDetails : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")
    Q_PROPERTY(TableModel *table READ table CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString returnTitle READ returnTitle CONSTANT)
    Q_PROPERTY(QColor navBarColor READ navBarColor NOTIFY navBarChanged)

public:
    explicit HcpAdditionalDetails(AppDelegate *app, QObject *parent = nullptr);
    HcpAdditionalDetails(AppDelegate *app, std::optional<QString> environment, QObject *parent = nullptr);

    // Set by the presenting screen before the transition runs.
    void setCurrentHCPINFOEXT(const QStringList &info) { m_info = info; }
    QStringList currentHCPINFOEXT() const { return m_info; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

    TableModel *table() const { return m_table; }
    QString title() const;
    QString returnTitle() const;
    QColor navBarColor() const { return m_navBarColor; }

signals:
    // Emitted when viewDidLoad has chosen the colour; until then the property holds an invalid
    // QColor.
    void navBarChanged();

private:
    void hideTabBar();

    // Unset means the build's environment, resolved in viewDidLoad.
    std::optional<QString> m_environment;
    TableModel *m_table = nullptr;
    QStringList m_info;
    QColor m_navBarColor;
};
