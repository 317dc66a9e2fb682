#pragma once

#include "platform/ui/Presenter.h"

#include <QAbstractListModel>

#include <QtQml/qqmlregistration.h>
#include <memory>

// The alerts and action sheets on screen, bottom first; the last one is drawn on top.
// Each entry keeps a unique id so that a late second tap on a closed alert finds nothing.
class AlertStack : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenter owns its alert stack")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles {
        AlertIdRole = Qt::UserRole + 1,
        TitleRole,
        MessageRole,
        ActionsRole,
        SheetRole,
        AnchorRole,
        TextFieldRole,
        PlaceholderRole,
        MaxLengthRole
    };

    struct Entry
    {
        int id = 0;
        QString title;
        QString message;
        QList<Presenter::Action> actions;
        bool sheet = false;
        QString anchor;
        bool textField = false; // an alert with a text field
        QString placeholder;
        std::shared_ptr<QString> fieldText; // what is typed in the field (textField only)
        int maxLength = 0;                  // the most characters the field holds; 0: no limit
    };

    using QAbstractListModel::QAbstractListModel;

    // Puts the entry on top and returns its id.
    int push(Entry entry);
    // Removes the entry with this id; false when it is no longer shown.
    bool take(int id, Entry *taken);
    void clear();

    int count() const { return int(m_entries.size()); }
    const QList<Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Entry> m_entries;
    int m_nextId = 1;
};
