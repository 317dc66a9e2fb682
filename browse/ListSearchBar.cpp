/*
 * Holds the state of a search bar and calls the owner's rebuild when the filter is to apply. The
 * rebuild reads the text and scope back from here, so each handler stores its change before the
 * call. Without a rebuild the bar only keeps its state.
 */
#include "browse/ListSearchBar.h"

ListSearchBar::ListSearchBar(Rebuild rebuild, QObject *parent) : QObject(parent), m_rebuild(std::move(rebuild)) {}

QString ListSearchBar::tintOf(const QString &environment)
{
    return environment.toLower() == QLatin1String("qa") ? QStringLiteral("custom-tavola-trueteal")
                                                        : QStringLiteral("custom-tavola-blackberry");
}

void ListSearchBar::setScopeTitles(const QStringList &titles)
{
    m_scopeTitles = titles;
    emit changed();
}

void ListSearchBar::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

void ListSearchBar::setShown(bool scopeBar, bool cancelButton)
{
    m_showsScopeBar = scopeBar;
    m_showsCancelButton = cancelButton;
    emit changed();
}

void ListSearchBar::shouldBeginEditing()
{
    setShown(true, true);
}

void ListSearchBar::shouldEndEditing()
{
    setShown(false, false);
}

void ListSearchBar::textDidEndEditing()
{
    // The scope bar keeps its state, and changed is sent only if the button was showing.
    if (m_showsCancelButton)
        setShown(m_showsScopeBar, false);
}

void ListSearchBar::searchButtonClicked()
{
    if (m_rebuild)
        m_rebuild();
}

void ListSearchBar::cancelButtonClicked()
{
    // Emptied before the rebuild, which would otherwise filter by the old text.
    setText(QStringLiteral(""));
    setShown(m_showsScopeBar, false);
    if (m_rebuild)
        m_rebuild();
}

void ListSearchBar::selectedScopeButtonIndexDidChange(int index)
{
    if (index < 0 || index >= m_scopeTitles.size())
        return;
    // Choosing the current scope again sends no signal but still rebuilds, which applies text
    // typed since.
    if (m_scope != index) {
        m_scope = index;
        emit changed();
    }
    if (m_rebuild)
        m_rebuild();
}
