/*
 * Holds the compiled-in client rows and publishes one of them into the state record. apply finds
 * the row by code, fetches its key from the build's secrets, and then sets the client's values
 * together.
 */
#include "signin/ClientTable.h"

#include "app/AppState.h"
#include "app/config/Secrets.h"

namespace {
// Leaving out `mode` gives a null presetMode, which apply reads as "no preset".
ClientRow row(const char *code, const char *name, const char *letters, const char *multi, const char *mode = nullptr)
{
    return {QString::fromLatin1(code), QString::fromLatin1(name), QString::fromLatin1(letters),
            QString::fromLatin1(multi), mode ? QString::fromLatin1(mode) : QString()};
}
} // namespace

const QList<ClientRow> &ClientTable::rows()
{
    // Built once, on the first call, and shared afterwards. Codes must be written in lower case,
    // because find lowers only the text it is given: "DEMO" matches "demo" and yields the name
    // "Brenmoor".
    static const QList<ClientRow> table = {
        row("demo", "Brenmoor", "abcdeijklm", "YES"),
        row("veloran", "veloran", "abcdeijklm", "NO"),
        row("pelmora", "pelmora", "abcdefghiklm", "YES"),
        row("quill", "quill", "abcdeijklm", "YES"),
        row("tamsor", "tamsor", "abcdeijklm", "NO"),
        row("rulvex", "rulvex", "abcdeijklm", "YES", "DISBURSEMENT"),
        row("bexton", "bexton", "abcdeijklm", "NO"),
        row("ridadazorizevora", "ridadazorizevora", "abcdeijklm", "NO"),
        row("zem", "zem", "abcdeijklm", "NO"),
        row("corvitane", "corvitane", "abcdeijklm", "YES", "DISBURSEMENT"),
        row("plimer", "plimer", "abcdeijklm", "NO"),
        row("wextor", "wextor", "abcdefghiklm", "YES"),
        row("fyrdale", "fyrdale", "abcdefghiklm", "YES"),
        row("nolabrix", "nolabrix", "abcdefghiklm", "NO"),
        row("ublor", "ublor", "abcdefghiklm", "NO"),
        row("derevin", "derevin", "abcdeijklm", "YES", "DISBURSEMENT"),
        row("mekhal", "mekhal", "abcdeijklm", "NO"),
    };
    return table;
}

std::optional<ClientRow> ClientTable::find(const QString &buildClient)
{
    const QString code = buildClient.toLower();
    for (const ClientRow &r : rows()) {
        if (r.code == code)
            return r;
    }
    return std::nullopt;
}

QString ClientTable::clientKey(const QString &code)
{
    return Secrets::instance().clientKeys.value(code);
}

bool ClientTable::apply(const QString &buildClient, AppState &state)
{
    const std::optional<ClientRow> r = find(buildClient);
    // Leaves before the first setter, so an unknown client changes nothing in the state.
    if (!r)
        return false;
    const QString no = QStringLiteral("NO");
    // Uses the row's own code, not `buildClient`, so the key is looked up in lower case however
    // the build spells it.
    state.setGlobalClientId(clientKey(r->code));
    state.setGlobalClientName(r->clientName);
    state.setGlobalClientHomePage(r->helpLetters);
    state.setGlobalClientOptionDspMultCarrier(r->multiCarrier);
    state.setGlobalClientOptionMaskShipIns(no);
    // Without a preset the mode already in the state stays: "rulvex" sets "DISBURSEMENT", while
    // "demo" leaves the mode alone.
    if (!r->presetMode.isNull())
        state.setGlobalMode(r->presetMode);
    state.setGlobalClientOptionAllocationByHcp(no);
    state.setGlobalLocationTrack(no);
    return true;
}
