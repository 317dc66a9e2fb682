#pragma once

#include <QList>
#include <QString>

#include <optional>

class AppState;

// One row of the per-client table compiled into the build: what the rest of the program does
// differently for a client firm starts from these values.
struct ClientRow
{
    QString code;         // compared with the lower-cased `KTRClient`
    QString clientName;   // becomes `globalClientName`
    QString helpLetters;  // help page sections ("a" to "h" select; "i" to "m" select nothing)
    QString multiCarrier; // "YES" / "NO"
    QString presetMode;   // "DISBURSEMENT" or null
};

// The per-client table. A row's client key is a setting of the build (the secrets file),
// never a literal here.
class ClientTable
{
public:
    static const QList<ClientRow> &rows();
    // The row for a build's client code, compared after lower-casing it.
    static std::optional<ClientRow> find(const QString &buildClient);
    // The enciphered client id of a row, from the secrets file; null when the file has none.
    static QString clientKey(const QString &code);

    // Publishes the matching row into the state record; nothing is set when no row matches.
    // Returns whether a row matched.
    static bool apply(const QString &buildClient, AppState &state);
};
