#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// What the order screen does for the units that run its rows' actions (notifications, repeat
// choices, signature capture, signature requests). The screen fills in what it supports; an
// empty entry is simply not called, so a unit can run without a screen in tests.
struct OrderScreenActions
{
    // Reloads a section, or some rows of it, without animation.
    std::function<void(int section)> reloadSection;
    std::function<void(int section, const QList<int> &rows)> reloadRows;
    // Reloads the signature section's rows (the screen knows which section that is).
    std::function<void()> reloadSignatureSection;
    // The screen's edit lock (`preventUserEdit`).
    std::function<void(bool lock)> preventUserEdit;
    // `scrollingToBottom`: the table scrolled to its end.
    std::function<void()> scrollingToBottom;
    std::function<void(const QString &title)> setTitle;
    // Table scrolling (and its vertical bounce) on or off.
    std::function<void(bool enabled)> setScrollEnabled;
    std::function<void(bool enabled)> setDoneEnabled;
    // Save Draft and the template menu, enabled or not (still shown).
    std::function<void(bool saveDraft, bool templateMenu)> enableBarButtons;
    // Save Draft and the template menu disabled, without images and of width 0.
    std::function<void()> hideBarButtons;
    // The navigation bar: the accepted look (red 6, green 122, blue 181, white title) or back to
    // the screen's normal colour for its mode and environment.
    enum class BarLook { Accepted, Normal };
    std::function<void(BarLook look)> setBarLook;
    // Whether the signature pad takes touches.
    std::function<void(bool takes)> setPadTakesTouches;

    template<typename F, typename... Args> static void call(const F &f, Args &&...args)
    {
        if (f)
            f(std::forward<Args>(args)...);
    }
};
