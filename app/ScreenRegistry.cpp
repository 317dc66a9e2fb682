/*
 * Takes the storyboard and returns with it unchanged, registering no screens.
 */
#include "app/ScreenRegistry.h"

#include "app/Storyboard.h"

void registerScreens(Storyboard &storyboard)
{
    Q_UNUSED(storyboard);
}
