pragma Singleton
import QtQuick

// The one place of the look: named colour assets, sizes and the tablet metrics.
QtObject {
    id: root

    // Set once at start from the build's environment ("www" or "qa").
    property string environment: ""

    readonly property int defaultWidth: 1024
    readonly property int defaultHeight: 768

    // Named colour assets.
    readonly property color tavolaBlackberry: "#4a2545"
    readonly property color tavolaTrueteal: "#00827f"
    readonly property color tavolaRegalpurple: "#5b2c83"
    readonly property color tavolaVividplum: "#9b3d8f"
    readonly property color tavolaFreshcoral: "#f26b5b"
    readonly property color tavolaMorningmist: "#e3ecee"
    readonly property color blueBrenmoor: "#1f4e8c"
    readonly property color whiteUniversal: "#ffffff"
    readonly property color textUniversal: "#1c1c1e"
    readonly property color blackUniversal: "#000000"
    readonly property color grayUniversal: "#8e8e93"
    readonly property color lightGrayUniversal: "#d1d1d6"
    readonly property color darkGrayUniversal: "#48484a"
    readonly property color systemRed: "#ff3b30"
    readonly property color systemBrown: "#a2845e"
    readonly property color systemOrange: "#ff9500"
    // Placeholder text that still reads on a white field (5:1).
    readonly property color placeholderText: "#6e6e73"

    readonly property var colorAssets: ({
        "custom-tavola-blackberry": tavolaBlackberry,
        "custom-tavola-trueteal": tavolaTrueteal,
        "custom-tavola-regalpurple": tavolaRegalpurple,
        "custom-tavola-vividplum": tavolaVividplum,
        "custom-tavola-freshcoral": tavolaFreshcoral,
        "custom-tavola-morningmist": tavolaMorningmist,
        "custom-blue-brenmoor": blueBrenmoor,
        "custom-white-universal": whiteUniversal,
        "custom-white-uiversal": whiteUniversal,
        "custom-text-universal": textUniversal,
        "custom-black-universal": blackUniversal,
        "custom-gray-universal": grayUniversal,
        "custom-light-gray-universal": lightGrayUniversal,
        "custom-dark-gray-universal": darkGrayUniversal,
        // The platform's system colours, where a screen names one.
        "system-red": systemRed,
        "system-brown": systemBrown,
        "system-orange": systemOrange,
        // The order screen's bar once a signature is accepted.
        "signature-accepted": "#067ab5"
    })

    // The bars take the QA colour in the "qa" environment and the production colour otherwise.
    readonly property string barColorName: barColorNameFor(environment)
    readonly property color barColor: colorAsset(barColorName)

    // Offline toolbar colours.
    readonly property color offlineBarTint: Qt.rgba(0.92, 0.6, 0.6, 1)
    readonly property color offlineTint: Qt.rgba(0.4, 0, 0, 1)

    // The ring around the control that has the keyboard.
    readonly property color focusColor: accent
    readonly property color dimColor: Qt.rgba(0, 0, 0, 0.4)
    readonly property color surface: whiteUniversal
    readonly property color separator: lightGrayUniversal
    readonly property color destructive: "#ff3b30"
    readonly property color accent: "#007aff"
    readonly property color success: "#34c759"
    readonly property color info: tavolaTrueteal

    readonly property int touchSize: 44
    readonly property int spacing: 12
    readonly property int radius: 13
    readonly property int fontSize: 17
    readonly property int smallFontSize: 13
    readonly property int titleFontSize: 17
    readonly property int alertWidth: 300

    function barColorNameFor(environment: string): string {
        return environment.toLowerCase() === "qa" ? "custom-tavola-trueteal" : "custom-tavola-blackberry"
    }

    // Unknown names give transparent, so a missing asset shows as nothing rather than a wrong colour.
    function colorAsset(name: string): color {
        const value = colorAssets[name]
        return value === undefined ? "transparent" : value
    }

    // Image of the assets resource; a name without a suffix is a PNG.
    function image(name: string): string {
        if (name.length === 0 || name.indexOf("/") >= 0)
            return ""
        return "qrc:/assets/" + name + (name.toLowerCase().endsWith(".png") ? "" : ".png")
    }

    function bannerColor(type: string): color {
        return type === "error" ? destructive : type === "success" ? success : info
    }
}
