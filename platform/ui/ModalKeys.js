.pragma library

// Which action a key runs on an alert or a sheet, from the actions' styles.

// Escape: the cancel-style action, else the only one; -1 when there is none to run.
function cancelIndex(actions) {
    for (let i = 0; i < actions.length; ++i)
        if (actions[i].style === "cancel")
            return i
    return actions.length === 1 ? 0 : -1
}

// Enter: the only action that is not the cancel, else the first that is not; -1 when none.
function defaultIndex(actions) {
    for (let i = 0; i < actions.length; ++i)
        if (actions[i].style !== "cancel")
            return i
    return actions.length > 0 ? 0 : -1
}
