#pragma once
// The sound player lives in the module "nwt_sound" beside the program (screen/soundplayer.h).
// installLoader() puts a stand-in where the player goes; the first sound loads the module, whose
// entry installs the real player, and hands the sound on. When the module cannot be loaded the
// sound answers that it could not be played and the log says why; the next sound tries again.
//
// GUI thread only.
#include <QString>

class SoundModule {
public:
    // At start, before any program connects.
    static void installLoader();
    // Loads the module (once) and lets it install its player; false, logged, when it cannot.
    static bool load();
};
