#include "soundmodule.h"

#include "common/trace.h"
#include "programmodule.h"
#include "screen/soundplayer.h"

namespace {

const QString kModule = QStringLiteral("nwt_sound");

// Stands in for the player until the module installs the real one in its place.
class LoadingSoundPlayer final : public SoundPlayer {
public:
    bool play(const QString& path) override
    {
        if (!SoundModule::load())
            return false;
        SoundPlayer* player = SoundPlayer::installed();
        if (player == this || !player) {
            nwtWarning() << "The sound module installed no player";
            return false;
        }
        return player->play(path);
    }
};

} // namespace

void SoundModule::installLoader()
{
    static LoadingSoundPlayer player;
    SoundPlayer::install(&player);
}

bool SoundModule::load()
{
    return Nwt::loadProgramModule(kModule, "nwtRegisterSound", QStringLiteral("The sound player"));
}
