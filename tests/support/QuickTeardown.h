#pragma once

// Qt Quick 6.4 keeps the textures, pixmaps and images of a window's items when the window is
// deleted while they are in it, or when it is deleted straight after them. A rig that showed a view
// deletes the view's items first, then calls this before the window goes (app/shell/Application
// tears the real window down the same way).

#include <QQuickWindow>

namespace testsupport {

inline void releaseWindowTextures(QQuickWindow &window)
{
    if (!window.isVisible())
        return;
    window.releaseResources(); // the pixmap cache lets go of the deleted items' images
    (void)window.grabWindow(); // and one more frame frees their textures
}

} // namespace testsupport
