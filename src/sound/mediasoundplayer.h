#pragma once
// The sound player of the module "nwt_sound": one QMediaPlayer per sound, gone when it has played.
// GUI thread only.
#include "screen/soundplayer.h"

#include <QObject>

class MediaSoundPlayer final : public SoundPlayer {
public:
    bool play(const QString& path) override;

private:
    // Holds the players that still play, and takes them along when the program ends.
    QObject m_players;
};
