import QtQuick

// The base of every cell delegate: the row's values by view tag and their states.
// A cell finds its views' contents with value(tag) and reports a touched view with activate(tag).
Item {
    id: root

    property var values: ({})
    property var enabledTags: ({})
    property var hiddenTags: ({})
    property int section: -1
    property int row: -1
    // The screen whose table this is (the view's cellOwner), for cells that talk to it.
    property var owner: null
    // The view tag that Enter on the row stands for (null: the row itself).
    property var keyTag: null

    signal viewActivated(int tag)

    function value(tag: int): var {
        return values[tag] === undefined || values[tag] === null ? "" : values[tag];
    }
    // The value of a tag, or the fallback when the row has none (or an empty one).
    function valueOr(tag: int, fallback: var): var {
        return values[tag] === undefined || values[tag] === null || values[tag] === "" ? fallback : values[tag];
    }
    function isEnabled(tag: int): bool {
        return enabledTags[tag] !== false;
    }
    function isHidden(tag: int): bool {
        return hiddenTags[tag] === true;
    }
    function activate(tag: int) {
        if (isEnabled(tag))
            viewActivated(tag);
    }
}
