#pragma once

class Storyboard;

// Registers every screen this build has with the storyboard: tab screens and transition destinations.
void registerScreens(Storyboard &storyboard);
