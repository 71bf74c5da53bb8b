#pragma once
// Spoken prompts through Qt Multimedia: one QMediaPlayer per prompt, replaced by the next prompt.

#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "shell/PromptPlayer.h"

namespace vx {

class QtPromptPlayer final : public QObject, public PromptPlayer {
    Q_OBJECT
public:
    // audioOutputPresent tells whether a prompt can be heard at all; by default it asks
    // QMediaDevices. Without an output no player is made (some backends crash without one).
    explicit QtPromptPlayer(std::function<bool()> audioOutputPresent = {}, QObject* parent = nullptr);

    // Throws when there is no audio output; a file that cannot be decoded is reported through
    // ReportFailure, at once or once the backend finds out.
    void Start(const std::string& path) override;
    void Release() override;

    // The player of the current prompt, null when there is none.
    QMediaPlayer* Current() const { return player_; }

private:
    void Fail(const std::string& source, const QString& description);

    std::function<bool()> audioOutputPresent_;
    QPointer<QMediaPlayer> player_;
    std::string path_;
    bool failed_ = false;
};

} // namespace vx
