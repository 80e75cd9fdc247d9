/*
 * Holds the installed player in one unowned pointer, null until install.
 */
#include "soundplayer.h"

namespace {
SoundPlayer* g_player = nullptr;
} // namespace

SoundPlayer* SoundPlayer::installed()
{
    return g_player;
}

void SoundPlayer::install(SoundPlayer* player)
{
    g_player = player;
}
