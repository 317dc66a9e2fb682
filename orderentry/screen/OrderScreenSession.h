#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What every order screen shares, whichever instance is showing: the edit lock (`preventEdit`),
// whether a signature is being entered (`activeSignature`), the signature text a read-only order
// replays (`globsig`), and the signature pad's recorded points. The application holds one and hands
// it to every order screen and every pad it makes. UI thread only.
class OrderScreenSession : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application holds the one session")
    Q_PROPERTY(QString preventEdit READ preventEdit NOTIFY preventEditChanged)
    Q_PROPERTY(QString activeSignature READ activeSignature NOTIFY activeSignatureChanged)
    Q_PROPERTY(QString globsig READ globsig NOTIFY globsigChanged)
    Q_PROPERTY(bool locked READ isLocked NOTIFY preventEditChanged)
public:
    inline static const QString kYes = QStringLiteral("YES");
    inline static const QString kNo = QStringLiteral("NO");

    using QObject::QObject;

    // "" when a screen loads, "YES" while the screen is locked, "NO" after an unlock.
    QString preventEdit() const { return m_preventEdit; }
    void setPreventEdit(const QString &value);
    bool isLocked() const { return m_preventEdit == kYes; }

    // "YES" while a signature is being entered.
    QString activeSignature() const { return m_activeSignature; }
    void setActiveSignature(const QString &value);
    bool isSigning() const { return m_activeSignature == kYes; }

    // The signature point text the pad replays; empty (or null) for none.
    QString globsig() const { return m_globsig; }
    void setGlobsig(const QString &value);

    // What an order screen's load resets: the three texts above become "".
    void resetForLoad();

    // The pad's recorded points ("{x, y}" texts, "{0, 0}" after every stroke). The list does not
    // exist until a pad first draws; clearSignature empties and drops it.
    bool hasSignatureCoordinates() const { return m_coordinates.has_value(); }
    QStringList globsigCoordinates() const { return m_coordinates.value_or(QStringList()); }
    // Creates the empty list when there is none; false when one existed already.
    bool ensureSignatureCoordinates();
    void appendSignatureCoordinate(const QString &point);
    void clearSignature();

signals:
    void preventEditChanged();
    void activeSignatureChanged();
    void globsigChanged();
    void signatureCoordinatesChanged();

private:
    QString m_preventEdit;
    QString m_activeSignature;
    QString m_globsig;
    std::optional<QStringList> m_coordinates;
};
