#include "mediasoundplayer.h"

#include "common/trace.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

bool MediaSoundPlayer::play(const QString& path)
{
    // Qt's media backends crash the program where there is no audio output to play on (GStreamer
    // without its base plugins in the player's constructor, FFmpeg once the sound has started):
    // such a sound is not played, and the program hears so.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        nwtWarning().noquote() << "No audio output to play the sound on:" << path;
        return false;
    }
    auto* player = new QMediaPlayer(&m_players);
    auto* output = new QAudioOutput(player);
    output->setVolume(1.0);
    player->setAudioOutput(output);
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
    if (player->error() != QMediaPlayer::NoError) {
        delete player;
        return false;
    }
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, player, [player](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            player->deleteLater();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [player] { player->deleteLater(); });
    return true;
}
