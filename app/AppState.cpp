#include "app/AppState.h"

namespace StateFlag {

bool isOn(Rule rule, const QString &text)
{
    switch (rule) {
    case Rule::Text:
        return false;
    case Rule::Yes:
        return text == QLatin1String("YES");
    case Rule::One:
        return text == QLatin1String("1");
    case Rule::True:
        return text.toUpper() == QLatin1String("TRUE");
    }
    return false;
}

} // namespace StateFlag

namespace {

// Text fields compare nil and empty as different values, so setting nil over "" notifies.
template<typename T> bool sameValue(const T &a, const T &b)
{
    return a == b;
}
bool sameValue(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

} // namespace

// The typed reading is taken once, when the text is written.
#define PILLBAY_STATE_PARSE_Text(name)
#define PILLBAY_STATE_PARSE_Yes(name) m_##name##On = StateFlag::isOn(StateFlag::Rule::Yes, value);
#define PILLBAY_STATE_PARSE_One(name) m_##name##On = StateFlag::isOn(StateFlag::Rule::One, value);
#define PILLBAY_STATE_PARSE_True(name) m_##name##On = StateFlag::isOn(StateFlag::Rule::True, value);

#define PILLBAY_STATE_SETTER(Type, name, setter, rule) \
    void AppState::setter(const Type &value) \
    { \
        { \
            QMutexLocker lock(&m_mutex); \
            if (sameValue(m_##name, value)) \
                return; \
            m_##name = value; \
            PILLBAY_STATE_PARSE_##rule(name) \
        } \
        emit name##Changed(); \
    }

PILLBAY_STATE_FIELDS(PILLBAY_STATE_SETTER)
