#include "browse/OrderListFetch.h"

#include "browse/OrderStatusGroups.h"

namespace OrderListFetch {

QStringList searchWords(const QString &text)
{
    QStringList words;
    for (const QString &piece : text.split(QLatin1Char(' '))) {
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

Predicate searchPredicate(const QString &text)
{
    const Predicate::Options options = Predicate::CaseInsensitive | Predicate::DiacriticInsensitive;
    Predicate all;
    for (const QString &word : searchWords(text)) {
        const Predicate any = Predicate::contains(QStringLiteral("shipping_lastname"), word, options)
                              || Predicate::contains(QStringLiteral("shipping_firstname"), word, options)
                              || Predicate::contains(QStringLiteral("shipping_postalcode"), word, options)
                              || Predicate::contains(QStringLiteral("reference"), word, options);
        all = all.isEmpty() ? any : (all && any);
    }
    return all;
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
    if (!words.isEmpty())
        predicate = predicate && words;
    request.setPredicate(predicate);
    return request;
}

} // namespace OrderListFetch
