/*
 * Derives what an HCP list shows from one stored row (section letter, title, detail, height) and
 * turns a search scope and text into a predicate over the same row's fields. The row functions
 * read attributes through text(), and present() decides both which lines the detail shows and how
 * tall the row gets. Nothing is kept between calls, and only hasDraftInProgress() queries the
 * store.
 */
#include "app/store/HealthCareProfessional.h"

#include "app/store/OrderCodes.h"
#include "app/store/SearchText.h"

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

namespace HealthCareProfessional {

namespace {

// A missing or null attribute comes back as an empty string, so callers need no null check.
QString text(const ManagedObject &hcp, const char *key)
{
    return hcp.value(QString::fromLatin1(key)).toString();
}

// Set when an attribute holds more than two characters: shorter texts are placeholders such as "."
// or "--" in the client's data.
bool present(const ManagedObject &hcp, const char *key)
{
    return text(hcp, key).size() > 2;
}

// The order must follow SearchScope, because a title's index is the scope passed to
// searchPredicate(). The macro only marks the texts; searchScopeTitles() translates them on each
// call.
const char *const kScopeTitles[] = {
    QT_TRANSLATE_NOOP("HealthCareProfessional", "All"),         QT_TRANSLATE_NOOP("HealthCareProfessional", "Name"),
    QT_TRANSLATE_NOOP("HealthCareProfessional", "Postal Code"), QT_TRANSLATE_NOOP("HealthCareProfessional", "Address"),
    QT_TRANSLATE_NOOP("HealthCareProfessional", "Phone"),
};

} // namespace

QString sectionTitle(const ManagedObject &hcp)
{
    return sectionTitleOf(hcp.value(QStringLiteral("lastname")).toString());
}

// "Smith" passes both tests below without normalizing and gives "S"; "E" followed by U+0301 is
// composed first and gives "É". Letter case is kept, so "smith" gives "s".
QString sectionTitleOf(QString last)
{
    if (last.isEmpty())
        return QStringLiteral("#");
    // "É" typed as E plus a combining accent belongs with the precomposed "É".
    if (last[0].unicode() >= 0x80 || (last.size() > 1 && last[1].unicode() >= 0x300))
        last = last.normalized(QString::NormalizationForm_C);
    // A letter outside the BMP is two UTF-16 units: keep the pair together.
    const int units = (last.size() > 1 && last[0].isHighSurrogate() && last[1].isLowSurrogate()) ? 2 : 1;
    return last.left(units);
}

QStringList searchScopeTitles()
{
    QStringList titles;
    for (const char *title : kScopeTitles)
        titles << QCoreApplication::translate("HealthCareProfessional", title);
    return titles;
}

Predicate searchPredicate(int scope, const QString &searchText)
{
    const QString text = SearchText::bounded(searchText);
    if (text.isEmpty())
        return {};
    QStringList keys;
    // Any int may be cast to this enum; an index such as 7 or -1 matches no named case and ends in
    // default.
    switch (static_cast<SearchScope>(scope)) {
    case SearchScope::Name:
        keys = {QStringLiteral("firstname"), QStringLiteral("lastname")};
        break;
    case SearchScope::PostalCode:
        keys = {QStringLiteral("postal")};
        break;
    case SearchScope::Address:
        keys = {QStringLiteral("facility"), QStringLiteral("address1"), QStringLiteral("address2"),
                QStringLiteral("address3"), QStringLiteral("city"),     QStringLiteral("province"),
                QStringLiteral("postal")};
        break;
    case SearchScope::Phone:
        keys = {QStringLiteral("phone")};
        break;
    case SearchScope::All:
    default:
        keys = {QStringLiteral("firstname"), QStringLiteral("lastname"), QStringLiteral("facility"),
                QStringLiteral("address1"),  QStringLiteral("address2"), QStringLiteral("address3"),
                QStringLiteral("city"),      QStringLiteral("province"), QStringLiteral("postal"),
                QStringLiteral("phone")};
        break;
    }
    const Predicate::Options options = Predicate::CaseInsensitive | Predicate::DiacriticInsensitive;
    // One matching field is enough, but each is tested against the whole text: "John Smith" does
    // not find first name "John" with last name "Smith".
    QList<Predicate> any;
    for (const QString &key : keys)
        any.append(Predicate::contains(key, text, options));
    return Predicate::anyOf(any);
}

QString rowTitle(const ManagedObject &hcp)
{
    return QStringLiteral("%1, %2").arg(text(hcp, "lastname"), text(hcp, "firstname")).toUpper();
}

QString rowDetail(const ManagedObject &hcp)
{
    QString lines;
    for (const char *key : {"facility", "suite", "address1", "address2", "address3"}) {
        if (present(hcp, key))
            lines += text(hcp, key) + QStringLiteral(" \n");
    }
    // City, province and postal skip the length test, so empty ones still leave their commas.
    return QStringLiteral("%1 %2,%3,%4").arg(lines, text(hcp, "city"), text(hcp, "province"), text(hcp, "postal"));
}

int rowHeight(const ManagedObject &hcp)
{
    // Tested from the tallest down: a row with address3 but no address2 is still 120.
    if (present(hcp, "address3"))
        return 120;
    if (present(hcp, "address2"))
        return 100;
    if (present(hcp, "facility"))
        return 80;
    return 70;
}

bool hasDraftInProgress(ManagedObjectContext &context, const QString &shipToAddressId)
{
    FetchRequest request(QStringLiteral("Order"));
    request.setPredicate(
        Predicate::equals(QStringLiteral("projectcode"), OrderCodes::kDraft)
        && Predicate::equals(QStringLiteral("shipping_addressid"), shipToAddressId, Predicate::CaseInsensitive));
    request.setFetchLimit(1);
    // A failed count is -1, so comparing with 0 also reports a draft when the store cannot be
    // read.
    return context.count(request) != 0;
}

} // namespace HealthCareProfessional
