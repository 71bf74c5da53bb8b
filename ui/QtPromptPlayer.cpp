#include "ui/QtPromptPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include "shell/RunTimeError.h"
#include "ui/QtText.h"

namespace vx {

namespace {
constexpr std::int64_t kNoAudioOutput = kUserErrorBase + 0x110;
constexpr std::int64_t kUnplayable = kUserErrorBase + 0x111;
} // namespace

QtPromptPlayer::QtPromptPlayer(std::function<bool()> audioOutputPresent, QObject* parent)
    : QObject(parent), audioOutputPresent_(std::move(audioOutputPresent)) {
    if (!audioOutputPresent_) audioOutputPresent_ = [] { return !QMediaDevices::audioOutputs().isEmpty(); };
}

void QtPromptPlayer::Start(const std::string& path) {
    Release();
    if (!audioOutputPresent_()) throw RunTimeError(kNoAudioOutput, "QMediaDevices", "No audio output device");

    path_ = path;
    failed_ = false;
    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(new QAudioOutput(QMediaDevices::defaultAudioOutput(), player_));
    connect(player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) { Fail("QMediaPlayer", text); });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia) Fail("QMediaPlayer", player_->errorString());
    });
    player_->setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)))); // a path is OS bytes
    if (!failed_) player_->play(); // some backends know at once that the file is no good
}

void QtPromptPlayer::Release() {
    if (!player_) return;
    player_->disconnect(this);
    player_->stop();
    // Later, not now: the release may come from inside one of the player's own signals.
    player_->deleteLater();
    player_ = nullptr;
}

void QtPromptPlayer::Fail(const std::string& source, const QString& description) {
    if (failed_) return; // an error and an invalid-media status often come together
    failed_ = true;
    ReportFailure(path_, RunTimeError(kUnplayable, source, FromQString(description)));
}

} // namespace vx
