#pragma once

#include "appwindows/TourMoviePlayer.h"

class QAudioOutput;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoWidget;

// The tour's movie player over the system's media framework: the picture, and under it a
// small control bar with play, pause, a step forward and the volume.
class TourMediaPlayer final : public TourMoviePlayer {
public:
    explicit TourMediaPlayer(QWidget* parent = nullptr);
    ~TourMediaPlayer() override;

    void playMovie(const QUrl& address) override;
    void clearMovie() override;

private:
    QToolButton* makeButton(const QString& text, QWidget* bar);
    void step();

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QVideoWidget* m_video = nullptr;
    QSlider* m_volume = nullptr;
};
