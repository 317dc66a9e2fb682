/*
 * Builds the order list's fetch request from a scope and a search text. The text is split into
 * words, each word becomes one condition over four fields, and these are joined to the scope's
 * status group.
 */
#include "browse/OrderListFetch.h"

#include "app/store/SearchText.h"

#include "browse/OrderStatusGroups.h"

namespace OrderListFetch {

QStringList searchWords(const QString &text)
{
    return SearchText::words(text);
}

Predicate searchPredicate(const QString &text)
{
    const Predicate::Options options = Predicate::CaseInsensitive | Predicate::DiacriticInsensitive;
    QList<Predicate> all;
    for (const QString &word : searchWords(text)) {
        // One word may match in any of the four fields, and different words in different ones:
        // "anna 1012" finds an order with first name Anna and postal code 1012.
        all.append(Predicate::anyOf({Predicate::contains(QStringLiteral("shipping_lastname"), word, options),
                                     Predicate::contains(QStringLiteral("shipping_firstname"), word, options),
                                     Predicate::contains(QStringLiteral("shipping_postalcode"), word, options),
                                     Predicate::contains(QStringLiteral("reference"), word, options)}));
    }
    return Predicate::allOf(all);
}

FetchRequest request(int scope, const QString &searchText)
{
    FetchRequest request(QStringLiteral("Order"));
    request.setFetchBatchSize(kBatchSize);
    request.setSortDescriptors({
        {QStringLiteral("reference"), false, SortDescriptor::Comparison::LocalizedStandard},
        {QStringLiteral("datecreated"), false, SortDescriptor::Comparison::Default},
    });
    Predicate predicate = statusGroupPredicate(scope);
    const Predicate words = searchPredicate(searchText);
    // A blank search yields no conditions, so the status group then stands alone.
    if (!words.isEmpty())
        predicate = predicate && words;
    request.setPredicate(predicate);
    return request;
}

} // namespace OrderListFetch
