#pragma once
// Plays the sound files a program asks for (ui.nwt.playsound). QtMultimedia, with the sound
// server's libraries it maps, lives in the module "nwt_sound" beside the program and is loaded
// when the first sound is played (app/soundmodule.h): linked into the program it was mapped at
// every start by clients that never play one. The desktop operations reach it only through this
// interface; without a player every sound answers that it could not be played.
//
// GUI thread only.
#include <QString>

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // The player in use, or none.
    static SoundPlayer* installed();
    // Installed at start-up; the player must live as long as the program (nullptr removes it).
    static void install(SoundPlayer* player);

    // Starts playing the file (an existing local file); false when it cannot be played. The
    // sound plays on while the program goes on.
    virtual bool play(const QString& path) = 0;
};
