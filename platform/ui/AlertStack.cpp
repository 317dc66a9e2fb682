#include "platform/ui/AlertStack.h"

int AlertStack::push(Entry entry)
{
    entry.id = m_nextId++;
    const int row = count();
    beginInsertRows({}, row, row);
    m_entries.append(std::move(entry));
    endInsertRows();
    emit countChanged();
    return m_entries.last().id;
}

bool AlertStack::take(int id, Entry *taken)
{
    for (int row = 0; row < count(); ++row) {
        if (m_entries.at(row).id != id)
            continue;
        beginRemoveRows({}, row, row);
        Entry entry = m_entries.takeAt(row);
        endRemoveRows();
        emit countChanged();
        if (taken)
            *taken = std::move(entry);
        return true;
    }
    return false;
}

void AlertStack::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    emit countChanged();
}

int AlertStack::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AlertStack::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case AlertIdRole:
        return entry.id;
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case MessageRole:
        return entry.message;
    case ActionsRole: {
        QVariantList actions;
        for (const Presenter::Action &action : entry.actions)
            actions.append(QVariantMap{{QStringLiteral("title"), action.title},
                                       {QStringLiteral("style"), Presenter::styleName(action.style)},
                                       {QStringLiteral("checked"), action.checked}});
        return actions;
    }
    case SheetRole:
        return entry.sheet;
    case AnchorRole:
        return entry.anchor;
    case TextFieldRole:
        return entry.textField;
    case PlaceholderRole:
        return entry.placeholder;
    case MaxLengthRole:
        return entry.maxLength;
    default:
        return {};
    }
}

QHash<int, QByteArray> AlertStack::roleNames() const
{
    return {{AlertIdRole, "alertId"},     {TitleRole, "title"},
            {MessageRole, "message"},     {ActionsRole, "actions"},
            {SheetRole, "isSheet"},       {AnchorRole, "anchor"},
            {TextFieldRole, "textField"}, {PlaceholderRole, "placeholder"},
            {MaxLengthRole, "maxLength"}};
}
