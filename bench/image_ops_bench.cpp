// Operations on a photo-sized picture item (6000 x 4000): a region fill over most of the picture
// (the connected area of one colour, and a border fill up to an outline), and a 90-degree turn
// of the item with its sizes.
#include "graphic/ImageOps.h"

#include <QPainter>
#include <benchmark/benchmark.h>

using namespace tansy::graphic;

namespace {

constexpr int Width = 6000, Height = 4000;

// A white picture with a black frame and a few filled shapes the fills must go round.
QImage picture()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(10, 10, Width - 21, Height - 21);
    p.setBrush(Qt::blue);
    p.drawEllipse(500, 500, 1500, 1000);
    p.drawRect(3000, 2000, 2000, 1200);
    return image;
}

void SurfaceFill(benchmark::State &state)
{
    const QImage source = picture();
    QRgb colors[] = {qRgb(255, 0, 0), qRgb(255, 255, 255)};
    QImage image = source;
    int turn = 0;
    for (auto _ : state) {
        // Alternating colours: every round fills the whole white area again.
        benchmark::DoNotOptimize(surfaceFill(image, QPoint(100, 100), colors[turn++ % 2]));
    }
}
BENCHMARK(SurfaceFill)->Unit(benchmark::kMillisecond);

void BorderFill(benchmark::State &state)
{
    const QImage source = picture();
    for (auto _ : state) {
        state.PauseTiming();
        QImage image = source;
        image.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(borderFill(image, QPoint(100, 100), qRgb(0, 0, 0), qRgb(0, 255, 0)));
    }
}
BENCHMARK(BorderFill)->Unit(benchmark::kMillisecond);

void Turn90(benchmark::State &state)
{
    Drawing drawing(15);
    const int slot = drawing.addPicture(picture(), QSizeF(1e6, 1e6));
    bool clockwise = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(turn90(drawing, slot, clockwise));
        clockwise = !clockwise;
    }
}
BENCHMARK(Turn90)->Unit(benchmark::kMillisecond);

}  // namespace
