#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The search bar of a list screen with scope buttons (the order list, the HCP list): the text
// typed, the chosen scope and whether the scope bar and the cancel button show. The text filters
// only when the list is rebuilt (the search key, a scope change, cancel), never on each keystroke;
// the owner's rebuild drops its fetch and reloads with `text()` and `scope()`.
class ListSearchBar : public QObject
{
    Q_OBJECT

public:
    using Rebuild = std::function<void()>;

    explicit ListSearchBar(Rebuild rebuild, QObject *parent = nullptr);

    // The bar's colour asset: teal in the QA environment (letter case ignored), else blackberry.
    static QString tintOf(const QString &environment);

    void setScopeTitles(const QStringList &titles);
    QStringList scopeTitles() const { return m_scopeTitles; }
    int scope() const { return m_scope; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool showsScopeBar() const { return m_showsScopeBar; }
    bool showsCancelButton() const { return m_showsCancelButton; }

    void shouldBeginEditing();
    void shouldEndEditing();
    // The text stays, and so does its filter.
    void textDidEndEditing();
    void searchButtonClicked();
    // Empties the text and lists the chosen scope unfiltered.
    void cancelButtonClicked();
    // An index outside the scope buttons changes nothing.
    void selectedScopeButtonIndexDidChange(int index);

signals:
    // The scope titles, the scope, the scope bar or the cancel button.
    void changed();
    void textChanged();

private:
    void setShown(bool scopeBar, bool cancelButton);

    Rebuild m_rebuild;
    QStringList m_scopeTitles;
    QString m_text;
    int m_scope = 0;
    bool m_showsScopeBar = false;
    bool m_showsCancelButton = false;
};
