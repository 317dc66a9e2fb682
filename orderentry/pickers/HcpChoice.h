#pragma once

#include "orderentry/pickers/PickerList.h"

#include <QStringList>

#include <functional>

class ManagedObjectContext;
class OrderInProgress;

// "Select HCP": the order screen's ship-to picker. Lists the local HCPs by last name with the five
// search scopes and hands the marked one back through the order in progress; Done refuses an HCP
// with a stored draft and warns when the HCP's postal area switches the order's territory.
// The call report uses the same list through `addToCallHcp` with an attach of its own.
class HcpChoice : public PickerList
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")

public:
    inline static const QString kDoneSegue = QStringLiteral("_chosehcp_done");
    inline static const QString kCancelSegue = QStringLiteral("_chosehcp_cancel");
    // The notification targets the order screen has room for.
    static constexpr int kMaxNotificationTargets = 3;

    // What the call report does with the marked HCP.
    using AttachHcp = std::function<void(const ManagedObjectPtr &hcp)>;

    explicit HcpChoice(AppDelegate *app, QObject *parent = nullptr);
    ~HcpChoice() override;

    QString title() const override;
    QString placeholder() const override;
    QStringList scopeTitles() const override;
    int selectedScope() const override { return m_scope; }
    // The row heights of the list.
    static qreal rowHeightOf(const ManagedObjectPtr &hcp);

    void viewDidLoad() override;
    bool shouldPerformSegueWithIdentifier(const QString &identifier, QObject *sender) override;
    void prepareForSegue(const QString &identifier, ViewController *destination) override;

    void searchBar_selectedScopeButtonIndexDidChange(int scope) override;
    void done() override;
    void cancel() override;

    // The call-report use: with a marked row the attach gets its HCP, else "No Selection Was Made".
    void setAttachHcp(AttachHcp attach) { m_attach = std::move(attach); }
    Q_INVOKABLE void addToCallHcp();

    // The Done guard's steps on the marked HCP, without the transition: false when refused.
    bool doneGuard();
    // The hand-back of Done: the ship-to in the record.
    void handBack();

protected:
    Listing listing(const QString &text) override;
    TableRow rowFor(const ManagedObjectPtr &object) const override;
    void rowTapped(int row) override;

private:
    void message(const QString &title, const QString &text);
    void territoryRule(const ManagedObjectPtr &hcp);

    ManagedObjectContext *m_context = nullptr;
    std::unique_ptr<OrderInProgress> m_record;
    int m_scope = 0;
    bool m_userMadeSelection = false;
    AttachHcp m_attach;
};
