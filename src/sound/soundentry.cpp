// The one entry of the module: SoundModule (app/soundmodule.h) calls it once after loading the
// module, and from then on the desktop operations play their sounds through the player installed
// here.
#include "mediasoundplayer.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void nwtRegisterSound()
{
    static MediaSoundPlayer player;
    SoundPlayer::install(&player);
}
