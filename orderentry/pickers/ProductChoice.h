#pragma once

#include "orderentry/pickers/PickerList.h"

class ManagedObjectContext;

// The order screen's product picker: adds one line to the order. Lists the rep's inventory lots in
// a disbursement, else the allocated products of the order's territory; a product (a lot in a
// disbursement) that already has a line is refused.
class ProductChoice : public PickerList
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the storyboard")

public:
    inline static const QString kDoneSegue = QStringLiteral("_choseproduct_done");
    inline static const QString kCancelSegue = QStringLiteral("_choseproductcancel");
    // Longer delivery titles are cut to this many characters followed by "...".
    static constexpr int kTitleLimit = 80;

    explicit ProductChoice(AppDelegate *app, QObject *parent = nullptr);

    QString title() const override;
    QString placeholder() const override;
    bool isDisbursement() const;

    // The row texts of a lot (disbursement) or an allocated product.
    static QString rowTitle(const ManagedObjectPtr &product, bool disbursement);
    static QString rowDetail(const ManagedObjectPtr &product, bool disbursement);

    void viewDidLoad() override;
    bool shouldPerformSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    void done() override;
    void cancel() override;

    // The duplicate test and the new line: false (with the message) when the product has a line.
    bool addMarkedProduct();
    // The product id, name and description of the line added last.
    QStringList selectedCHOSENPRODUCT() const { return m_chosen; }

protected:
    Listing listing(const QString &text) override;
    TableRow rowFor(const ManagedObjectPtr &object) const override;
    void rowTapped(int row) override;

private:
    ManagedObjectContext *m_context = nullptr;
    QStringList m_chosen;
};
