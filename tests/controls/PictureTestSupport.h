#pragma once

#include "core/OVAppLog.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"
#include "platform/Picture.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "support/TestHome.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QStringList>
#include <memory>

namespace picturetest {

// Keeps the messages and levels of the log entries made while it lives.
class LogRecorder final : public OVLogEventHandler {
public:
    LogRecorder() : OVLogEventHandler(1) {}
    QStringList messages;
    QList<int> levels;

protected:
    QString myName() const override { return QStringLiteral("PictureTestRecorder"); }
    void report(const OVLogEntry& entry) override
    {
        messages.append(entry.message());
        levels.append(entry.level());
    }
};

// Debug mode on (lookup failures are debug entries) and a recorder of the entries; both
// undone at the end of the test.
class LoggedTest {
public:
    LoggedTest()
    {
        OVLog::log().entries.clear();
        OVLog::setDebugMode(true);
        OVLog::AddHandler(recorder);
    }
    ~LoggedTest()
    {
        OVLog::RemoveHandler(recorder->name());
        OVLog::setDebugMode(false);
    }
    std::shared_ptr<LogRecorder> recorder = std::make_shared<LogRecorder>();
};

// A picture file's bytes in the format named ("tiff", "png", "bmp").
inline QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot encode a %s test picture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// A picture of one colour, without alpha.
inline QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline void writePicture(const QString& path, const QImage& image, const char* format = "tiff")
{
    testsupport::writeFile(path, encode(image, format));
}

// The colour a picture shows where it is drawn over white.
inline QRgb shownOverWhite(const platform::Picture& picture, int x, int y)
{
    QImage canvas(picture.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter g(&canvas);
        picture.drawOn(g, 0, 0);
    }
    return canvas.pixel(x, y) & 0x00ffffffu;
}

inline int maskGrey(platform::Picture& picture, int x, int y)
{
    return qGray(picture.mask().pixel(x, y));
}

} // namespace picturetest

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace picturetest {

// A top-level window of a fixed size for controls under test, shown and painted.
class ControlWindow {
public:
    explicit ControlWindow(QSize size = QSize(600, 400)) { window.resize(size); }
    void show()
    {
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
};

// What a control shows, as an image of its own size.
inline QImage shown(QWidget& control)
{
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline void press(QWidget& control, QPoint at)
{
    QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, at);
}
inline void dragTo(QWidget& control, QPoint at)
{
    QTest::mouseMove(&control, at);
}
inline void release(QWidget& control, QPoint at)
{
    QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, at);
}

// A display preference as the controls read and write it.
inline QVariant stored(const QString& key)
{
    return OVModelGlobals::displayPrefsModel()->OVValue(key);
}

inline void store(const QString& key, const QVariant& value)
{
    OVModelGlobals::displayPrefsModel()->setOVValue(key, value);
}

} // namespace picturetest
