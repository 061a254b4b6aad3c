/*
 * Plays tour movies through Qt Multimedia: a media player sends sound to an audio output and
 * pictures to a video widget filling the area above a control bar. The bar's play and pause
 * buttons drive the player directly, the step button pauses and moves about a frame on, and the
 * slider sets the output's volume.
 */
#include "appwindows/TourMediaPlayer.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

// A step forward: about one frame of a 30-frame movie.
constexpr qint64 kStepMs = 33;

} // namespace

TourMediaPlayer::TourMediaPlayer(QWidget* parent) : TourMoviePlayer(parent)
{
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_video = new QVideoWidget(this);
    m_player->setVideoOutput(m_video);

    auto* bar = new QWidget(this);
    auto* controls = new QHBoxLayout(bar);
    controls->setContentsMargins(4, 2, 4, 2);
    QToolButton* play = makeButton(QStringLiteral("\u25B6"), bar);
    QToolButton* pause = makeButton(QStringLiteral("\u2016"), bar);
    QToolButton* forward = makeButton(QStringLiteral("\u25B6|"), bar);
    connect(play, &QToolButton::clicked, m_player, &QMediaPlayer::play);
    connect(pause, &QToolButton::clicked, m_player, &QMediaPlayer::pause);
    connect(forward, &QToolButton::clicked, this, [this] { step(); });
    m_volume = new QSlider(Qt::Horizontal, bar);
    m_volume->setRange(0, 100);
    m_volume->setValue(100);
    // QAudioOutput takes 0.0 to 1.0, so slider 50 gives 0.5; the slider starts at 100, full
    // volume.
    connect(m_volume, &QSlider::valueChanged, this,
            [this](int value) { m_audio->setVolume(value / 100.0f); });
    controls->addWidget(play);
    controls->addWidget(pause);
    controls->addWidget(forward);
    controls->addStretch();
    controls->addWidget(m_volume);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch factor 1 gives the video all the height the control bar does not take.
    layout->addWidget(m_video, 1);
    layout->addWidget(bar);
}

TourMediaPlayer::~TourMediaPlayer() = default;

QToolButton* TourMediaPlayer::makeButton(const QString& text, QWidget* bar)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

void TourMediaPlayer::playMovie(const QUrl& address)
{
    m_player->setSource(address);
    m_player->play();
}

void TourMediaPlayer::clearMovie()
{
    // This stops playback first, then drops the source, so nothing of the previous movie stays
    // loaded.
    m_player->stop();
    m_player->setSource(QUrl());
}

// Steps one frame on from where the movie stands, paused there.
void TourMediaPlayer::step()
{
    m_player->pause();
    // The step is clamped to the duration: at 9990 ms of a 10000 ms movie it lands on 10000, not
    // 10023.
    m_player->setPosition(std::min(m_player->duration(), m_player->position() + kStepMs));
}
