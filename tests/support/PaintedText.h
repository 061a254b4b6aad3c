/*
 * A paint device whose engine accepts every drawing call but keeps only text items, appending each
 * item's text to the device's string. The device owns its engine through a unique_ptr. The engine
 * holds a reference back to the device, so it never outlives the device it writes to. metric
 * reports a fixed 96 dpi, 32-bit device of the given pixel size, which gives a painter what it
 * needs to lay out text.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <QString>
#include <QTextItem>
#include <memory>

namespace testsupport {

// A paint device that keeps only the texts painted on it, as the painter hands them to its
// engine once they are laid out: whatever a paint laid out and drew, however far off the
// device, arrives here. Everything else painted is dropped.
class PaintedText final : public QPaintDevice {
public:
    // m_engine is declared after m_size and m_text, so it is built once both exist.
    explicit PaintedText(QSize size) : m_size(size), m_engine(std::make_unique<Engine>(*this)) {}
    ~PaintedText() override = default;
    PaintedText(const PaintedText&) = delete;
    PaintedText& operator=(const PaintedText&) = delete;

    QPaintEngine* paintEngine() const override { return m_engine.get(); }
    // The texts drawn, in order, one after the other.
    const QString& text() const { return m_text; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Millimetres from pixels at 96 dpi, which is 25.4 / 96 = 254 / 960 mm per pixel: 960
            // px gives 254 mm. Integer division truncates, so 100 px gives 26 rather than 26.46.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            // The largest int, standing for an unbounded number of colours.
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            // Any metric not handled above answers 0.
            return 0;
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        // The engine declares every feature, so the painter has no operation to emulate and hands
        // each one to this engine as it is.
        explicit Engine(PaintedText& device) : QPaintEngine(AllFeatures), m_device(device) {}
        // begin has no state to set up, and returning true lets painting start.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPoints(const QPointF*, int) override {}
        // Texts are joined with no separator, so the items "ab" and "cd" give "abcd".
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_device.m_text += item.text(); }
        Type type() const override { return User; }

    private:
        PaintedText& m_device;
    };

    QSize m_size;
    QString m_text;
    std::unique_ptr<Engine> m_engine;
};

} // namespace testsupport
